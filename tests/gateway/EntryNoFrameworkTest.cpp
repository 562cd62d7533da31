// The start-up where the gateway framework is not registered. Part of gateway_no_framework_test,
// whose registration store without Tessaro (NoFrameworkTest.cpp) is in place before anything loads.

#include "EntryFixture.h"

namespace qz::test {
namespace {

using EntryWithoutFramework = EntryFixture;

TEST_F(EntryWithoutFramework, AGateThatCannotBeCreatedIsLoggedAndShown) {
    addMarker();
    configure(u"/etc/qz", u"gateway.xml");
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);

    // the gate is the first thing made: no stub follows, and the start-up goes on
    const std::string routineBlock = setUpErrorBlock(429, "ActiveX component can't create object");
    EXPECT_EQ(logFile(), startOfLog() + routineBlock + startEvent());
    ASSERT_EQ(scripted.windows().shown.size(), 1u);
    EXPECT_EQ(utf8(scripted.windows().shown[0].textsAfterLoad.at(u"Text1")),
              routineBlock.substr(0, routineBlock.size() - 2));
    EXPECT_TRUE(scripted.messageBoxes().shown.empty());
    EXPECT_FALSE(stub());
}

} // namespace
} // namespace qz::test
