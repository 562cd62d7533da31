// A host that outlives its display: the server goes away while the error form is shown, or
// between two forms. The call that showed the window fails, the host goes on, and later
// windows go headless until the display is back.

#include "DesktopFixture.h"

#include <gmock/gmock.h>

namespace qz::desktoptest {
namespace {

using ::testing::HasSubstr;

// Quick, as the helper that showed the window ends with its connection.
constexpr Seconds failurePatience{20};

class DisplayLossTest : public DesktopTest {};

TEST_F(DisplayLossTest, AServerKilledUnderTheFormFailsTheCallAndTheHostGoesOn) {
    auto host = startErrorEvent("Lo schermo se ne va", true);
    waitForWindow("Errore", host.get());
    VirtualDisplay::kill();
    ASSERT_TRUE(host->waitForOutput("holding", failurePatience)) << host->out() << host->err();
    EXPECT_THAT(host->out(), HasSubstr("error 57: Device I/O error: the X display " + VirtualDisplay::name() +
                                       " was lost\n"));
    EXPECT_TRUE(host->running()) << "the host goes on after the failed call";
    const Finished end = finished(*host);
    EXPECT_EQ(end.status, 1) << "the scenario's status for a failed call";
    EXPECT_THAT(loggedBlock(), HasSubstr("Descrizione errore: Lo schermo se ne va"))
        << "the event was written before the form appeared";
}

TEST_F(DisplayLossTest, BetweenTwoFormsTheSecondIsHeadlessAndTheThirdOpensOnTheDisplayAgain) {
    auto host = startScenario({"event", logs.str(), "Di nuovo", "--again"});
    waitForWindow("Errore", host.get()).closeBox();
    ASSERT_TRUE(host->waitForOutput("WriteEvent: True\n", windowPatience)) << host->out() << host->err();

    VirtualDisplay::kill();
    host->send("again");
    ASSERT_TRUE(host->waitForOutput("WriteEvent: True\nWriteEvent: True\n", failurePatience))
        << host->out() << host->err();
    EXPECT_THAT(host->err(), HasSubstr("qzhost: cannot open the X display " + VirtualDisplay::name() +
                                       ": headless\nqzhost: modal form \"FrmShowError\" \"Errore\""));
    EXPECT_THAT(host->err(), HasSubstr("closed without a click (headless: the cancel path)"));

    VirtualDisplay::restart();
    host->send("again");
    waitForWindow("Errore", host.get()).closeBox();
    const Finished end = finished(*host);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.out, "WriteEvent: True\nWriteEvent: True\nWriteEvent: True\n");
}

} // namespace
} // namespace qz::desktoptest
