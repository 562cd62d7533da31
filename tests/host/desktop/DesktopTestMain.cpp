#include "Screen.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::signal(SIGPIPE, SIG_IGN);                    // a host that has ended is seen in write()
    ::setenv("QZCOM_REGISTRY", QZ_BUILD_REGISTRY, 0); // the build's own, unless one is named
    ::testing::AddGlobalTestEnvironment(new qz::desktoptest::VirtualDisplay);
    return RUN_ALL_TESTS();
}
