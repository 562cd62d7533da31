// The one rule of which values traces and logs never show.

#include "qzcom/SecretNames.h"

#include "qzcom/Text.h"

#include <gtest/gtest.h>

namespace {

// The word may sit at the start, middle or end of the name: passwordNew, userPASSWORD and
// oldPassword2 all match.
TEST(SecretNames, ContainASecretsWordInAnyCase) {
    for (const char16_t* secret :
         {u"password", u"Password", u"userPASSWORD", u"passwordNew", u"oldPassword2", u"ppassword", u"passwd",
          u"UserPasswd", u"pwd", u"PWD", u"newPwd", u"secret", u"clientSecret", u"SECRETKEY", u"token",
          u"accessToken", u"TOKENsessione"})
        EXPECT_TRUE(qz::isSecretName(secret)) << qz::toUtf8(secret);
    // Near misses stay visible: a word cut short, split by an underscore as in p_wd, or spelled
    // with an accented letter.
    for (const char16_t* plain : {u"pass", u"", u"userId", u"passwor", u"p\u00e1ssword", u"pw", u"p_wd",
                                  u"secre", u"segreto", u"toke", u"t\u00f6ken", u"sessionId"})
        EXPECT_FALSE(qz::isSecretName(plain)) << qz::toUtf8(plain);
}

} // namespace
