#include "Screen.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QZCOM_REGISTRY", QZ_BUILD_REGISTRY, 0); // the build's own, unless one is named
    ::testing::AddGlobalTestEnvironment(new qz::desktoptest::VirtualDisplay);
    return RUN_ALL_TESTS();
}
