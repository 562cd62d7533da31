// Several handlers appending to one real log file, each on its own thread.

#include "lumvek/Lumvek.h"
#include "qzcom/Bstr.h"
#include "qzcom/Text.h"
#include "support/Files.h"
#include "support/LogSettings.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using qz::testsupport::TempFolder;

// Each thread builds its own environment and handler, so what the writers share here is the file.
// A failed ASSERT returns from this function alone; the thread then ends early and the test still
// joins it.
void logEvents(const std::string& folder, int writer, int events) {
    auto env = lumvek::createLogEnvironment();
    auto handler = lumvek::createLogHandler();
    qz::testsupport::applyLogSettings(*env, {qz::fromUtf8(folder), u"shared.log", 1, 3, true});
    handler->putref_setEnv(env.get());
    ASSERT_EQ(handler->LogInitialize(), S_OK);
    for (int i = 0; i < events; ++i) {
        qz::Bstr msg(qz::fromUtf8("writer " + std::to_string(writer) + " event " + std::to_string(i)));
        // The writer's number goes into the code as well as the message, so a block put together
        // from two writers' lines does not pass the test.
        qz::Bstr code(qz::fromUtf8(std::to_string(writer)));
        // 30 is the value of ERROR_TYPEError, which is why the test looks for blocks of the kind
        // ERRORE.
        SHORT errorType = 30;
        VARIANT_BOOL result = VARIANT_FALSE;
        ASSERT_EQ(handler->WriteEvent(msg.inOut(), code.inOut(), &errorType, nullptr, &result), S_OK);
        ASSERT_EQ(result, VARIANT_TRUE);
    }
}

TEST(SharedLogFile, HandlersOnSeveralThreadsInterleaveWholeBlocks) {
    TempFolder folder{"lumvek"};
    constexpr int writers = 4, events = 200;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back(logEvents, folder.path().string(), w, events);
    for (auto& t : threads)
        t.join();

    const std::filesystem::path file = folder.path() / "shared.log";
    const std::string content = qz::testsupport::readFile(file);
    // Split into CR LF lines; every block is four consecutive lines of one writer.
    std::vector<std::string> lines;
    // For "ab\r\ncd\r\n" the first end is 2 and at moves to 4, then end is 6 and at becomes 8, the
    // size, which ends the loop.
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t end = content.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line without its end";
        lines.push_back(content.substr(at, end - at));
        at = end + 2;
    }
    // A writer not seen before starts at 0. Blocks of different writers may come in any order, but
    // those of one writer must count up without a gap.
    std::map<int, int> nextEvent;
    int inits = 0;
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i].rfind("Init File di Log: ", 0) == 0) {
            ++inits;
            ++i;
            continue;
        }
        // The block reads lines[i] to lines[i + 3], so four lines must be left.
        ASSERT_LE(i + 4, lines.size());
        ASSERT_EQ(lines[i].rfind("Tipo Evento: ERRORE - Data: ", 0), 0u) << lines[i];
        ASSERT_EQ(lines[i + 1].rfind("Numero Errore: ", 0), 0u);
        // 15 is the length of "Numero Errore: ", so the conversion starts at the writer's number.
        const int writer = std::stoi(lines[i + 1].substr(15));
        EXPECT_EQ(lines[i + 2], "Descrizione errore: writer " + std::to_string(writer) + " event " +
                                    std::to_string(nextEvent[writer]++));
        EXPECT_EQ(lines[i + 3], std::string(60, '_'));
        i += 4;
    }
    EXPECT_EQ(inits, writers);
    for (int w = 0; w < writers; ++w)
        EXPECT_EQ(nextEvent[w], events) << w;
}

} // namespace
