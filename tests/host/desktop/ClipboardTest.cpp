// The desktop's clipboard through the host layer, apart from any window.

#include "DesktopFixture.h"

#include <algorithm>
#include <fstream>

namespace qz::desktoptest {
namespace {

class ClipboardTest : public DesktopTest {};

TEST_F(ClipboardTest, ClearLeavesNothingToPaste) {
    ASSERT_EQ(finished(*startScenario({"copy", "qualcosa"})).status, 0);
    ASSERT_EQ(finished(*startScenario({"clear"})).status, 0);
    EXPECT_EQ(pasteClipboard(), "");
    EXPECT_TRUE(waitForClipboardHelpers(0));
    EXPECT_EQ(finished(*startScenario({"paste"})).out, "pasted: \n");
}

TEST_F(ClipboardTest, ALargeTextIsPastedWhole) {
    std::string text;
    for (int line = 0; text.size() < 3'000'000; ++line) {
        text += "riga " + std::to_string(line) + " del messaggio molto lungo\n";
    }
    const std::filesystem::path file = logs / "large.txt";
    std::ofstream(file, std::ios::binary) << text;
    auto host = startScenario({"copy-file", file.string()});
    ASSERT_EQ(finished(*host).status, 0);
    EXPECT_TRUE(pasteClipboard() == text) << "(too long to show)";
    auto reader = startScenario({"paste"});
    const Finished pasted = finished(*reader);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(pasted.out.size(), std::string("pasted: \n").size() + text.size() + lines)
        << "the host reads it back whole, with CR LF";
}

// The helper that serves the clipboard outlives the host, but holds nothing of the host's: a
// reader of a pipe that the host held (as standard output and as descriptor 3) sees its end
// when the host ends.
TEST_F(ClipboardTest, TheServingHelperHoldsNoDescriptorOfTheHost) {
    const Finished pipeline =
        run({"sh", "-c", "\"$0\" copy servito 3>&1 | cat", QZ_SCENARIO_PATH}, Seconds(30));
    EXPECT_TRUE(pipeline.inTime) << "the pipe stayed open after the host ended";
    EXPECT_EQ(pipeline.out, "copied\n");
    EXPECT_TRUE(waitForClipboardHelpers(1)) << "the helper still serves";
    EXPECT_EQ(pasteClipboard(), "servito");
}

} // namespace
} // namespace qz::desktoptest
