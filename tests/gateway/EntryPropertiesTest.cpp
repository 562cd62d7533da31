// The entry class's members as a late-bound host sees them: the four settings and their
// defaults, the stub and the logging objects before and after the start-up, and code128.

#include "EntryFixture.h"

namespace qz::test {
namespace {

using EntryMembers = EntryFixture;

IDispatch* dispatchOf(const ComPtr<_C_QZ_VORTAK>& entry) {
    return entry.get();
}

TEST_F(EntryMembers, TheSettingsHaveTheirDefaultsAndKeepWhatTheHostSets) {
    IDispatch* e = dispatchOf(entry);
    EXPECT_EQ(utf8(getProperty(e, u"NomeFileLOG").toString()), "QZ_VORTAK.Log");
    EXPECT_EQ(utf8(getProperty(e, u"PercorsoLOG").toString()), "/opt/qz\\LOG");
    EXPECT_EQ(utf8(getProperty(e, u"NomeFileXML").toString()), "");
    EXPECT_EQ(utf8(getProperty(e, u"PercorsoXML").toString()), "");

    // names in any case; the texts kept as given, no check made
    for (const char16_t* name : {u"nomefilexml", u"PERCORSOXML", u"NomeFileLog", u"percorsolog"}) {
        const std::u16string value = std::u16string(u" \\\\x\\") + name + u"\\";
        putProperty(e, name, Variant::fromString(value));
        EXPECT_EQ(utf8(getProperty(e, name).toString()), utf8(value));
    }
}

TEST_F(EntryMembers, TheStubIsEmptyUntilTheStartUpMakesOne) {
    EXPECT_FALSE(getProperty(dispatchOf(entry), u"QZ_Stub").toObject());
    EXPECT_FALSE(stub());
}

TEST_F(EntryMembers, EachLoggingObjectIsMadeAtItsFirstReadAndKept) {
    IDispatch* e = dispatchOf(entry);
    for (const char16_t* name : {u"QZ_LogEnv", u"QZ_Logger", u"QZ_LogPar"}) {
        SCOPED_TRACE(utf8(name));
        const ComPtr<IDispatch> first = getProperty(e, name).toObject();
        ASSERT_TRUE(first);
        EXPECT_EQ(getProperty(e, name).toObject().get(), first.get());
    }

    // a logger read before the start-up is the one the start-up sets up
    const ComPtr<_LogHandler> early = logger();
    VARIANT_BOOL initialised = VARIANT_TRUE;
    ASSERT_EQ(early->get_isInitialized(&initialised), S_OK);
    EXPECT_EQ(initialised, VARIANT_FALSE);
    const TempFolder folder;
    configure(folder.text(), u"gateway.xml");
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    EXPECT_EQ(logger().get(), early.get());
    ASSERT_EQ(early->get_isInitialized(&initialised), S_OK);
    EXPECT_EQ(initialised, VARIANT_TRUE);
    ComPtr<_LogHandler> stubLogger;
    ASSERT_EQ(stub()->get_norvelLoggerhandler_LogHandler(stubLogger.put()), S_OK);
    EXPECT_EQ(stubLogger.get(), early.get());
}

TEST_F(EntryMembers, Code128ThroughIDispatchLeavesItsArgumentAsItWas) {
    Bstr text(u"AB1234");
    const Variant result = callMethod(dispatchOf(entry), u"CODE128", {Variant::refTo(text.inOut())});
    const std::u16string encoded = result.toString();
    EXPECT_EQ(std::vector<int>(encoded.begin(), encoded.end()),
              (std::vector<int>{209, 65, 66, 204, 44, 66, 207, 211}));
    EXPECT_EQ(text, u"AB1234");
    EXPECT_EQ(callMethod(dispatchOf(entry), u"code128", {Variant::fromString(u"A\tB")}).toString(), u"");
}

} // namespace
} // namespace qz::test
