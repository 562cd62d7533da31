// LogParam's constants and LogEnvironment's settings.

#include "lumvek/Lumvek.h"
#include "qzcom/Bstr.h"

#include <gtest/gtest.h>

namespace {

using Getter = HRESULT (_LogParam::*)(SHORT*);

// The member pointer lets one loop call eleven getters that differ only in name. The name text
// serves the failure messages, so that a wrong constant can be told from the others.
struct ParamCase {
    const char* name;
    Getter get;
    SHORT value;
};

const ParamCase paramCases[] = {
    {"LOGTYPENormal", &_LogParam::get_LOGTYPENormal, 1},
    {"LOGTYPEUser", &_LogParam::get_LOGTYPEUser, 2},
    {"LOGTYPEEViewer", &_LogParam::get_LOGTYPEEViewer, 4},
    {"LOG_LEVELVerbose", &_LogParam::get_LOG_LEVELVerbose, 3},
    {"LOG_LEVELNone", &_LogParam::get_LOG_LEVELNone, 0},
    {"LOG_LEVELLogWarning", &_LogParam::get_LOG_LEVELLogWarning, 2},
    {"LOG_LEVELError", &_LogParam::get_LOG_LEVELError, 1},
    {"ERROR_TYPEError", &_LogParam::get_ERROR_TYPEError, 30},
    {"ERROR_TYPEFatal", &_LogParam::get_ERROR_TYPEFatal, 40},
    {"ERROR_TYPEInfo", &_LogParam::get_ERROR_TYPEInfo, 10},
    {"ERROR_TYPEWarning", &_LogParam::get_ERROR_TYPEWarning, 20},
};

TEST(LogParam, NewInstanceHoldsTheElevenConstants) {
    auto params = lumvek::createLogParam();
    for (const ParamCase& c : paramCases) {
        // -99 is not an expected value in the table, so a getter that returns S_OK without writing
        // its result fails the second check.
        SHORT value = -99;
        EXPECT_EQ(((*params).*c.get)(&value), S_OK) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(LogParam, AnOverwrittenValueBelongsToItsInstance) {
    auto first = lumvek::createLogParam();
    auto second = lumvek::createLogParam();
    ASSERT_EQ(first->put_LOGTYPENormal(7), S_OK);
    SHORT a = 0, b = 0;
    first->get_LOGTYPENormal(&a);
    second->get_LOGTYPENormal(&b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 1);
}

// The member pointer chooses which text getter to call. A failed call is recorded without ending
// the test, and the text is returned as a copy because the Bstr is released on return.
std::u16string text(_LogEnvironment& env, HRESULT (_LogEnvironment::*get)(BSTR*)) {
    qz::Bstr value;
    EXPECT_EQ((env.*get)(value.out()), S_OK);
    return value.str();
}

TEST(LogEnvironment, NewInstanceIsEmpty) {
    auto env = lumvek::createLogEnvironment();
    EXPECT_EQ(text(*env, &_LogEnvironment::get_getFileLog), u"");
    EXPECT_EQ(text(*env, &_LogEnvironment::get_getFileLogPath), u"");
    EXPECT_EQ(text(*env, &_LogEnvironment::get_getLoglevel), u"0");
    // Both start values differ from the expected defaults, so a getter that leaves its argument
    // untouched is noticed.
    SHORT type = -1;
    VARIANT_BOOL append = VARIANT_TRUE;
    env->get_getLogType(&type);
    env->get_getAppendMode(&append);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(append, VARIANT_FALSE);
}

TEST(LogEnvironment, SettersKeepTheirArgumentAndGettersGiveItBack) {
    auto env = lumvek::createLogEnvironment();
    // The name holds characters that Windows does not accept in a file name: the setter has to
    // store it unchecked and unchanged.
    qz::Bstr name(u"not:a*file?name"), path(u"C:\\Log");
    SHORT type = 3;
    VARIANT_BOOL appendMode = VARIANT_TRUE;
    ASSERT_EQ(env->put_setFileLog(name.inOut()), S_OK);
    ASSERT_EQ(env->put_setFileLogPath(path.inOut()), S_OK);
    ASSERT_EQ(env->put_setLogtype(&type), S_OK);
    ASSERT_EQ(env->put_setAppendMode(&appendMode), S_OK);
    // The setters receive pointers to the caller's variables, so the test also checks that they
    // did not write to them.
    EXPECT_EQ(name, u"not:a*file?name");
    EXPECT_EQ(type, 3);
    EXPECT_EQ(text(*env, &_LogEnvironment::get_getFileLog), u"not:a*file?name");
    EXPECT_EQ(text(*env, &_LogEnvironment::get_getFileLogPath), u"C:\\Log");
    SHORT gotType = 0;
    VARIANT_BOOL gotAppend = VARIANT_FALSE;
    env->get_getLogType(&gotType);
    env->get_getAppendMode(&gotAppend);
    EXPECT_EQ(gotType, 3);
    EXPECT_EQ(gotAppend, VARIANT_TRUE);
}

TEST(LogEnvironment, LevelIsGivenBackAsDecimalText) {
    auto env = lumvek::createLogEnvironment();
    // The level goes in as a SHORT and comes out as text. The cases cover a negative sign and both
    // ends of the 16-bit range.
    const std::pair<SHORT, std::u16string_view> cases[] = {
        {3, u"3"}, {-1, u"-1"}, {32767, u"32767"}, {-32768, u"-32768"}};
    for (auto [level, expected] : cases) {
        // The setter gets a copy, so that level still has the original number for the comparison
        // after the call.
        SHORT arg = level;
        ASSERT_EQ(env->put_setLogLevel(&arg), S_OK);
        EXPECT_EQ(arg, level);
        EXPECT_EQ(text(*env, &_LogEnvironment::get_getLoglevel), expected);
    }
}

} // namespace
