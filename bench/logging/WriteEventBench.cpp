// A WriteEvent that appends an error block to the log file against a bare fopen, append and
// fclose of the same bytes through the C library, measured in one run; prints the ratio.

#include "lumvek/Lumvek.h"
#include "qzcom/Bstr.h"
#include "qzcom/Text.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/Services.h"
#include "support/LogSettings.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Set by main before the benchmarks run; both benchmarks put their files here.
std::string folder;
const std::u16string message = u"Errore di comunicazione con il servizio remoto: timeout della richiesta";
const std::u16string code = u"50011";

// Builds the text of one error block, closed by a rule of 60 underscores. bareAppend calls it once
// before its loop, so formatting the date and converting the text are not part of the bare time.
std::string blockBytes() {
    const std::string now = qz::toUtf8(qz::host::generalDate(qz::host::services().clock().now()));
    return "Tipo Evento: ERRORE - Data: " + now + "\r\nNumero Errore: " + qz::toUtf8(code) +
           "\r\nDescrizione errore: " + qz::toUtf8(message) + "\r\n" + std::string(60, '_') + "\r\n";
}

void writeEvent(benchmark::State& state) {
    auto env = lumvek::createLogEnvironment();
    auto handler = lumvek::createLogHandler();
    // The settings go into the environment first, then the environment into the handler, and only
    // then is the handler initialised.
    qz::testsupport::applyLogSettings(*env, {qz::fromUtf8(folder), u"handler.log",
                                             lumvek::valueOf(lumvek::LogType::Normal),
                                             lumvek::valueOf(lumvek::LogLevel::Verbose), false});
    handler->putref_setEnv(env.get());
    // After an error reported here the loop below runs no iterations, so no explicit return is
    // needed.
    if (handler->LogInitialize() != S_OK)
        state.SkipWithError("LogInitialize failed");
    qz::Bstr msg(message), errorcode(code);
    SHORT errorType = lumvek::valueOf(lumvek::ErrorType::Error);
    VARIANT_BOOL show = VARIANT_FALSE, result = VARIANT_FALSE;
    for (auto _ : state) {
        if (handler->WriteEvent(msg.inOut(), errorcode.inOut(), &errorType, &show, &result) != S_OK)
            state.SkipWithError("WriteEvent failed");
    }
}

void bareAppend(benchmark::State& state) {
    const std::string path = folder + "/bare.log";
    // The library may call this function several times while it settles the iteration count; each
    // call starts with a new file.
    std::remove(path.c_str());
    const std::string bytes = blockBytes();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "ab");
        if (!f) {
            state.SkipWithError("fopen failed");
            // SkipWithError does not leave a range-based loop by itself; without the break, fwrite
            // would get a null file.
            break;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Wall time is used because file operations can spend time that the processor time of this thread
// does not show.
BENCHMARK(bareAppend)->UseRealTime()->MinTime(2.0);
BENCHMARK(writeEvent)->UseRealTime()->MinTime(2.0);

// Keeps the time per call of each benchmark, for the ratio printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps plain iteration runs only, leaving out aggregates and failed runs. The key is the bare
    // function name, without the suffixes that the time options add to the printed name, so main
    // can look it up as written in the source.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                perCall[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perCall;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::optional<qz::testsupport::TempFolder> temp;
    try {
        // The optional lets the folder be created inside the try block and still live until main
        // returns, after the benchmarks have used it.
        temp.emplace("lumvek-bench");
    } catch (const std::runtime_error&) {
        return 1;
    }
    folder = temp->str();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that was filtered out or failed has no entry, and then no ratio is printed. With
    // 3000 ns against 2000 ns the line shows 1.500.
    if (reporter.perCall.count("bareAppend") != 0 && reporter.perCall.count("writeEvent") != 0) {
        const double ratio = reporter.perCall["writeEvent"] / reporter.perCall["bareAppend"];
        std::printf("WriteEvent / bare fopen-append-fclose = %.3f (target <= 1.5)\n", ratio);
    }
    return 0;
}
