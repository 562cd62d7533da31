// The one rule of which values traces and logs never show.

#include "qzcom/SecretNames.h"

#include <gtest/gtest.h>

namespace {

TEST(SecretNames, ContainPasswordInAnyCase) {
    for (const char16_t* secret :
         {u"password", u"Password", u"userPASSWORD", u"passwordNew", u"oldPassword2", u"ppassword"})
        EXPECT_TRUE(qz::isSecretName(secret));
    for (const char16_t* plain : {u"passwd", u"pass", u"pwd", u"", u"userId", u"passwor", u"p\u00e1ssword"})
        EXPECT_FALSE(qz::isSecretName(plain));
}

} // namespace
