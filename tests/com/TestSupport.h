#pragma once
// Helpers shared by the runtime's tests.

#include "qzcom/Module.h"
#include "qzcom/Text.h"

#include <gtest/gtest.h>
#include <string>

// Every test ends with no object of this program alive: reference counts balanced.
class BalancedTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = qz::detail::liveObjects().load(); }
    void TearDown() override { EXPECT_EQ(qz::detail::liveObjects().load(), before_) << "objects leaked"; }

private:
    long before_ = 0;
};

// An object that reports its reference count, to check sharing and release.
struct ICounted : IUnknown {
    QZ_INTERFACE(ICounted, "{AE7D9F04-9E1F-484E-B709-8161A1C4B380}")
};
class Counted : public qz::Object<Counted, ICounted> {
public:
    ULONG refs() {
        AddRef();
        return Release();
    }
};

inline std::string utf8(std::u16string_view s) {
    return qz::toUtf8(s);
}
