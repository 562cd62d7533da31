#pragma once
// What the loopback benchmarks share: a bare libcurl POST as the yardstick, processors of their
// own for the benchmark and the service, the processor time of both processes, and paired rounds.
//
// In each paired round a batch of bare POSTs and a batch of the path under test run back to
// back, in alternating order, so that both see the same load on a shared machine; a round gives
// the ratio of the two per call (wall time, and processor time of this process). The figures are
// the median of the rounds with their spread (quartiles and extremes), which leaves out the
// rounds that other work on the machine disturbed.
//   --paired_rounds=N --paired_batch=N  rounds, and calls of each path per round
//   --client_cpu=N --service_cpu=M      this process and the service on processors of their own

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
#include <time.h>
#include <vector>

namespace qz::bench {

// "--name=N" taken out of the arguments, or the fallback.
inline int takeOption(std::vector<char*>& arguments, std::string_view name, int fallback) {
    for (auto at = arguments.begin(); at != arguments.end(); ++at) {
        const std::string_view argument = *at;
        if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=') {
            const int value = std::atoi(argument.data() + name.size() + 1);
            arguments.erase(at);
            return value >= 0 ? value : fallback;
        }
    }
    return fallback;
}

// The four options of a benchmark that runs paired rounds alone, each with its default (the
// processors: none of their own); nothing, after the usage on standard error, when the command
// line holds anything else.
struct PairedOptions {
    int rounds, batch, clientCpu, serviceCpu;
};
inline std::optional<PairedOptions> pairedOptions(int argc, char** argv, int rounds, int batch) {
    std::vector<char*> arguments(argv, argv + argc);
    const PairedOptions options{std::max(1, takeOption(arguments, "--paired_rounds", rounds)),
                                takeOption(arguments, "--paired_batch", batch),
                                takeOption(arguments, "--client_cpu", -1),
                                takeOption(arguments, "--service_cpu", -1)};
    if (arguments.size() > 1) {
        std::fprintf(stderr,
                     "usage: %s [--paired_rounds=N] [--paired_batch=N] [--client_cpu=N] [--service_cpu=N]\n",
                     argv[0]);
        return std::nullopt;
    }
    return options;
}

// Keeps process `pid` (0: this one, with the threads it starts later) on processor `cpu`.
inline void pinTo(pid_t pid, int cpu, const char* who) {
    if (cpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(pid, sizeof set, &set) != 0)
        throw std::runtime_error(std::string("cannot run ") + who + " on processor " + std::to_string(cpu));
    std::printf("%s on processor %d\n", who, cpu);
}

// What start() makes (the service), started on processor `cpu` (its threads inherit it); this
// process returns to the processors it had.
template <class Start>
auto startOn(int cpu, const char* who, Start&& start) {
    cpu_set_t before;
    CPU_ZERO(&before);
    sched_getaffinity(0, sizeof before, &before);
    pinTo(0, cpu, who);
    auto started = start();
    sched_setaffinity(0, sizeof before, &before);
    return started;
}

// Processor time of this process so far (every thread, user and system), in nanoseconds.
inline double ownProcessorTime() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// User and system time of this process so far, in nanoseconds (split by the kernel's sampling:
// good over many calls, not for one).
inline std::pair<double, double> ownUserAndSystemTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_usec) * 1e3;
    };
    return {ns(usage.ru_utime), ns(usage.ru_stime)};
}

// Processor time of another process so far, summed over its threads, in nanoseconds (the
// scheduler's own count, exact to the nanosecond; a thread that ended is no longer counted).
inline double processorTimeOf(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr)
        return 0;
    double total = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double running = 0;
        if (stat >> running)
            total += running;
    }
    closedir(folder);
    return total;
}

// The same HTTP request as Tessaro sends (body and headers), on one kept-alive connection.
class BarePost {
public:
    BarePost(std::string address, std::string body)
        : address_(std::move(address))
        , body_(std::move(body)) {
        for (const char* header :
             {"Content-Type: application/xml; charset=utf-8", "Accept: application/xml", "Expect:"})
            headers_ = curl_slist_append(headers_, header);
        curl_easy_setopt(curl_, CURLOPT_URL, address_.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(curl_, CURLOPT_USERAGENT, "Tessaro/1");
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body_.data());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply_);
        curl_easy_setopt(curl_, CURLOPT_PROXY, "");
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        (*this)(); // opens the connection
    }
    ~BarePost() {
        curl_easy_cleanup(curl_);
        curl_slist_free_all(headers_);
    }
    BarePost(const BarePost&) = delete;
    BarePost& operator=(const BarePost&) = delete;

    // The reply's size; the reply itself is kept until the next call, as a caller would hold it.
    std::size_t operator()() {
        reply_ = std::string();
        if (curl_easy_perform(curl_) != CURLE_OK)
            throw std::runtime_error("POST failed");
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200)
            throw std::runtime_error("POST answered HTTP " + std::to_string(status));
        return reply_.size();
    }
    const std::string& reply() const noexcept { return reply_; }

private:
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }

    std::string address_;
    std::string body_;
    std::string reply_;
    CURL* curl_ = curl_easy_init();
    curl_slist* headers_ = nullptr;
};

// One batch of calls of one path, per call: wall time, and processor time of this process and
// of the service, in nanoseconds.
struct Batch {
    double wall = 0;
    double cpu = 0;
    double serviceCpu = 0;
    double user = 0, system = 0; // the split of cpu
};

template <class Call>
Batch runBatch(Call& call, int calls, pid_t service) {
    const double serviceBefore = service > 0 ? processorTimeOf(service) : 0;
    const auto [userBefore, systemBefore] = ownUserAndSystemTime();
    const double cpuBefore = ownProcessorTime();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        call();
    const double wall =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ownProcessorTime() - cpuBefore;
    const auto [userAfter, systemAfter] = ownUserAndSystemTime();
    const double serviceCpu = service > 0 ? processorTimeOf(service) - serviceBefore : 0;
    return {wall / calls, cpu / calls, serviceCpu / calls, (userAfter - userBefore) / calls,
            (systemAfter - systemBefore) / calls};
}

inline double quantile(std::vector<double> values, double q) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

struct Spread {
    double median, lowQuartile, highQuartile, lowest, highest;
    explicit Spread(const std::vector<double>& values)
        : median(quantile(values, 0.5))
        , lowQuartile(quantile(values, 0.25))
        , highQuartile(quantile(values, 0.75))
        , lowest(quantile(values, 0))
        , highest(quantile(values, 1)) {}
};

struct PairedResult {
    std::vector<Batch> bare, full;
    std::vector<double> wallRatios, cpuRatios;

    static std::vector<double> field(const std::vector<Batch>& batches, double Batch::*member) {
        std::vector<double> values;
        for (const Batch& b : batches)
            values.push_back(b.*member);
        return values;
    }
};

// Warms both paths up with one batch each, then runs the rounds.
template <class Bare, class Full>
PairedResult runPaired(Bare& bare, Full& full, int rounds, int batch, pid_t service) {
    runBatch(bare, batch, 0);
    runBatch(full, batch, 0);
    PairedResult result;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            result.bare.push_back(runBatch(bare, batch, service));
            result.full.push_back(runBatch(full, batch, service));
        } else {
            result.full.push_back(runBatch(full, batch, service));
            result.bare.push_back(runBatch(bare, batch, service));
        }
        result.wallRatios.push_back(result.full.back().wall / result.bare.back().wall);
        result.cpuRatios.push_back(result.full.back().cpu / result.bare.back().cpu);
    }
    return result;
}

inline void printPath(const char* name, const std::vector<Batch>& batches) {
    const Spread wall(PairedResult::field(batches, &Batch::wall));
    const Spread cpu(PairedResult::field(batches, &Batch::cpu));
    const Spread service(PairedResult::field(batches, &Batch::serviceCpu));
    double user = 0, system = 0;
    for (const Batch& b : batches) {
        user += b.user / static_cast<double>(batches.size());
        system += b.system / static_cast<double>(batches.size());
    }
    std::printf("  %-22s %9.1f us per call (%.0f calls/s; rounds %.1f to %.1f us); processor per call: "
                "this process %.1f us (user %.1f, system %.1f), the service %.1f us\n",
                name, wall.median / 1000, 1e9 / wall.median, wall.lowest / 1000, wall.highest / 1000,
                cpu.median / 1000, user / 1000, system / 1000, service.median / 1000);
}

inline void printRatio(const char* what, const std::vector<double>& ratios) {
    const Spread s(ratios);
    std::printf("  %-36s %.3f (quartiles %.3f to %.3f, rounds %.3f to %.3f)\n", what, s.median, s.lowQuartile,
                s.highQuartile, s.lowest, s.highest);
}

// Figures of the rounds; every value a median of the rounds.
inline void printPaired(const char* fullName, const PairedResult& result, int batch) {
    std::printf("paired: %zu rounds of %d calls of each\n", result.wallRatios.size(), batch);
    printPath(fullName, result.full);
    printPath("bare libcurl POST", result.bare);
    printRatio("wall time, call / bare POST", result.wallRatios);
    printRatio("processor time of this process, ratio", result.cpuRatios);
}

inline const char* verdict(bool met) {
    return met ? "met" : "NOT met";
}

} // namespace qz::bench
