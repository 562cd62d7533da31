// The classes as a late-bound host sees them: created by ProgID, called through IDispatch by
// name, and the earlier identities of _LogHandler.

#include "LoggingFixture.h"
#include "qzcom/Dispatch.h"
#include "qzcom/Module.h"

namespace lumvek::test {
namespace {

using qz::named;
using qz::Variant;

// These tests use the classes as a script would: objects come from a ProgID, and properties and
// methods are reached by name through IDispatch, with values passed as variants. The names are
// spelled in varying case on purpose, since lookup must ignore it.
class LateBindingTest : public LoggingFixture {
protected:
    qz::ComPtr<IDispatch> create(std::u16string_view progId) { return qz::createObject<IDispatch>(progId); }
};

TEST_F(LateBindingTest, ClassesAreCreatedByProgId) {
    // The last entry repeats the handler's ProgID in another case and must find the same class.
    for (std::u16string_view progId : {progIdLogHandler, progIdLogEnvironment, progIdLogParam,
                                       std::u16string_view(u"lumvekLOGGER.loghandler")}) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(qz::Bstr(progId).get(), &clsid), S_OK) << ansi(progId);
        EXPECT_TRUE(create(progId));
    }
    CLSID clsid{};
    CLSIDFromProgID(qz::Bstr(progIdLogHandler).get(), &clsid);
    EXPECT_EQ(clsid, CLSID_LogHandler);
    auto byClsid = qz::createObject<_LogHandler>(CLSID_LogHandler);
    EXPECT_TRUE(byClsid);
}

TEST_F(LateBindingTest, EarlierIdentitiesAnswerWithTheSameInterface) {
    for (const IID& iid : {IID_LogHandler___v0, IID_LogHandler___v1, IID_LogHandler___v2, IID__LogHandler}) {
        void* p = nullptr;
        ASSERT_EQ(handler->QueryInterface(iid, &p), S_OK);
        // The old identities have to return the very same pointer, so that a client built against
        // one of them calls through the same interface.
        EXPECT_EQ(p, static_cast<void*>(handler.get()));
        // A successful QueryInterface hands over a reference, which has to be given back or the
        // handler is never freed.
        static_cast<IUnknown*>(p)->Release();
    }
}

TEST_F(LateBindingTest, WriteEventByNameWithShowLeftOut) {
    qz::ComPtr<IDispatch> h = create(progIdLogHandler);
    qz::ComPtr<IDispatch> e = create(progIdLogEnvironment);
    qz::putProperty(e.get(), u"setFileLogPath", Variant::fromString(u"C:\\Log"));
    qz::putProperty(e.get(), u"SETFILELOG", Variant::fromString(u"a.log"));
    qz::putProperty(e.get(), u"setLogtype", Variant::fromInt16(1));
    qz::putProperty(e.get(), u"setLogLevel", Variant::fromInt16(3));
    qz::putProperty(e.get(), u"setAppendMode", Variant::fromBool(false));
    EXPECT_EQ(qz::getProperty(e.get(), u"getLoglevel").toString(), u"3");
    // The environment has to be assigned before LogInitialize, which otherwise fails as the next
    // test shows. It is an object, so it goes in by reference assignment.
    qz::putRefProperty(h.get(), u"setEnv", Variant::fromObject(e.get()));
    qz::callMethod(h.get(), u"LogInitialize");
    EXPECT_TRUE(qz::getProperty(h.get(), u"isInitialized").toBool());

    BSTR code = nullptr; // the caller's variable receives "N/A"
    // Passing the variable by reference lets the handler replace the caller's null string. A plain
    // value would have no way to carry "N/A" back.
    const Variant codeRef = Variant::refTo(&code);
    const Variant msg = Variant::fromString(u"per nome"), type = Variant::fromInt16(30);
    // Arguments are matched by name and not by position, and the method name is found in lower
    // case. show is not given, so its default applies.
    const Variant written =
        qz::callMethod(h.get(), u"writeevent",
                       {named(u"ERRORTYPE", type), named(u"msg", msg), named(u"errorcode", codeRef)});
    EXPECT_TRUE(written.toBool());
    EXPECT_EQ(qz::bstrView(code), u"N/A");
    // The string the handler stored now belongs to the caller, who has to free it.
    SysFreeString(code);
    EXPECT_EQ(logFile(), "Init File di Log: " + now + "\r\n" + errorBlock("N/A", "per nome"));
    EXPECT_TRUE(scripted.windows().shown.empty()); // show left out: False

    // lastError travels as a record
    const Variant last = qz::getProperty(h.get(), u"lastError");
    ASSERT_EQ(last.vt(), VT_RECORD);
    // The record description and the data are read straight out of last, so last has to live as
    // long as they are used.
    IRecordInfo* info = last.raw().record.pRecInfo;
    Variant field;
    ASSERT_EQ(info->GetField(last.raw().record.pvRecord, u"descrizione", field.out()), S_OK);
    EXPECT_EQ(field.toString(), u"per nome");
    ASSERT_EQ(info->GetField(last.raw().record.pvRecord, u"numero", field.out()), S_OK);
    // "N/A" has no leading number, so the numeric field is 0.
    EXPECT_EQ(field.toInt32(), 0);
}

TEST_F(LateBindingTest, FailureReachesALateBoundCallerAsItsError) {
    qz::ComPtr<IDispatch> h = create(progIdLogHandler);
    try {
        qz::callMethod(h.get(), u"LogInitialize");
        // Without this line the test would pass when the call raises no error at all.
        FAIL() << "no error";
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), qz::err::ObjectVariableNotSet);
        // The error comes from the component itself, so its number and source survive the trip
        // through IDispatch.
        EXPECT_EQ(e.source(), u"Lumvek");
    }
}

TEST_F(LateBindingTest, LogParamByName) {
    qz::ComPtr<IDispatch> p = create(progIdLogParam);
    EXPECT_EQ(qz::getProperty(p.get(), u"ERROR_TYPEFatal").toInt32(), 40);
    qz::putProperty(p.get(), u"log_levelverbose", Variant::fromInt16(9));
    // The value stored under one spelling is read back under another, which proves that both reach
    // the same property.
    EXPECT_EQ(qz::getProperty(p.get(), u"LOG_LEVELVerbose").toInt32(), 9);
}

} // namespace
} // namespace lumvek::test
