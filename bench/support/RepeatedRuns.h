#pragma once
// Loopback timings shift with other work on the machine: by default the Google Benchmark runs are
// repeated, interleaved at random, and only their aggregates (the medians) reported.

#include <vector>

namespace qz::bench {

// The command line for benchmark::Initialize: those defaults, then the arguments given, which
// come later and win.
inline std::vector<char*> withRepeatedRuns(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> arguments{argv[0], repetitions, interleaving, aggregatesOnly};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    return arguments;
}

} // namespace qz::bench
