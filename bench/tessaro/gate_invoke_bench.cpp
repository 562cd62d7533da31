// A full invoke of a 6-parameter call through the delegate gate (read the parameter objects,
// encode, post, decode, create and fill the reply objects, report to the LogHandler) against a
// bare libcurl POST of the same bytes to the same loopback service, measured in one run.
//
// The ratio of the two comes from paired rounds: in each a batch of bare POSTs and a batch of invokes
// run back to back, in alternating order, so that both see the same load on a shared machine; the
// figure is the median of the rounds' ratios. The Google Benchmark runs before it give the time per
// call of each path (repetitions interleaved at random, medians).
//   --paired_rounds=N --paired_batch=N  rounds, and calls of each path per round (51 and 250)
//   --pin_cpu=N  runs the benchmark and the service on processor N only (steadiest on a busy machine)

#include "gate_classes.h"
#include "lumvek/Lumvek.h"
#include "qzcom/Com.h"
#include "qztestservice/ServiceProcess.h"
#include "tessaro/Tessaro.h"
#include "tessaro/wire/Client.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sched.h>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace qz;
namespace wire = qz::tessaro::wire;

const char* const visitProperties =
    "<property name=\"codice\" type=\"Tessaro.wrappedString\"><string>V-000123</string></property>"
    "<property name=\"eta\" type=\"Tessaro.wrappedLong\"><long>31</long></property>"
    "<property name=\"peso\" type=\"Tessaro.wrappedDouble\"><double>74.5</double></property>"
    "<property name=\"password\" type=\"Tessaro.wrappedString\"><null/></property>"
    "<property name=\"allegato\" type=\"Variant\"><string>Nessuna limitazione &amp; controllo tra 12 "
    "mesi</string>"
    "</property>";

std::string cannedReply() {
    std::string records;
    for (int i = 0; i < 3; ++i)
        records += std::string("<object type=\"QZ_VORTAK.TestRecord\">") + visitProperties + "</object>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\"><result>"
           "<object type=\"QZ_VORTAK.VortakResponse\">"
           "<property name=\"ErrorCode\" type=\"Tessaro.wrappedLong\"><long>0</long></property>"
           "<property name=\"ErrorDescr\" type=\"Tessaro.wrappedString\"><string></string></property>"
           "<property name=\"Result\" type=\"Variant\"><array>" +
           records + "</array></property></object></result></reply>\n";
}

struct Loopback {
    std::filesystem::path folder;
    std::unique_ptr<testservice::ServiceProcess> service;

    Loopback() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        std::filesystem::create_directory(folder / "replies");
        std::ofstream(folder / "replies" / "aggiornaVisita.xml") << cannedReply();
        testservice::ServiceOptions options;
        options.replies = folder / "replies";
        options.requests = "/dev/null";
        options.writeConfig = folder / "gateway.xml";
        service = std::make_unique<testservice::ServiceProcess>(options);
    }
    ~Loopback() {
        service.reset();
        std::filesystem::remove_all(folder);
    }
};

Loopback* loopback = nullptr;

template <class W, class T>
ComPtr<W> wrapper(std::u16string_view progId, T value) {
    auto w = createObject<W>(progId);
    if constexpr (std::is_same_v<W, wrappedString>) {
        const Bstr text(value);
        check(w->put_Value(text.get()));
    } else {
        check(w->put_Value(value));
    }
    return w;
}

ComPtr<_Parametro> parameter(std::u16string_view typeName, std::u16string_view wireName, IDispatch* value) {
    auto p = createObject<_Parametro>(progIdParametro);
    const Bstr type(typeName), name(wireName), aux(u"");
    Variant v = Variant::fromObject(value);
    check(p->put_TypeName(type.get()));
    check(p->put_WireName(name.get()));
    check(p->put_Value(v.raw()));
    check(p->put_AuxText(aux.get()));
    check(p->put_AuxNumber(0));
    return p;
}

// The stub's side of the call: a record and five wrappers in slots 1 to 6.
struct SixParameters {
    ComPtr<tessaro::test::TestRecord> visit = make<tessaro::test::TestRecord>();
    SafeArray array = SafeArray::vector(VT_DISPATCH, 0, 7);

    SixParameters() {
        visit->codice = wrapper<wrappedString>(progIdWrappedString, u"V-000123");
        visit->eta = wrapper<wrappedLong>(progIdWrappedLong, LONG{31});
        visit->peso = wrapper<wrappedDouble>(progIdWrappedDouble, 74.5);
        visit->allegato = Variant::fromString(u"Nessuna limitazione & controllo tra 12 mesi");
        const ComPtr<_Parametro> slots[] = {
            parameter(u"Tessaro.wrappedString", u"userId",
                      wrapper<wrappedString>(progIdWrappedString, u"mrossi").get()),
            parameter(u"Tessaro.wrappedLong", u"sessionId",
                      wrapper<wrappedLong>(progIdWrappedLong, LONG{987654}).get()),
            parameter(u"QZ_VORTAK.TestRecord", u"visita", visit->as<IDispatch>()),
            parameter(u"Tessaro.wrappedString", u"codSport",
                      wrapper<wrappedString>(progIdWrappedString, u"CALCIO").get()),
            parameter(u"Tessaro.wrappedDouble", u"importo",
                      wrapper<wrappedDouble>(progIdWrappedDouble, 45.0).get()),
            parameter(u"Tessaro.wrappedLong", u"forzaInserimento",
                      createObject<wrappedLong>(progIdWrappedLong).get()),
        };
        for (LONG i = 0; i < 6; ++i)
            array.put(i + 1, Variant::fromObject(slots[i].get()));
    }
};

// The same request as the wire layer sees it.
wire::Request sameRequest() {
    const auto text = [](std::u16string name, std::u16string value) {
        return wire::Property{std::move(name), u"Tessaro.wrappedString", std::move(value)};
    };
    wire::Object visit{u"QZ_VORTAK.TestRecord",
                       {text(u"codice", u"V-000123"),
                        {u"eta", u"Tessaro.wrappedLong", std::int32_t{31}},
                        {u"peso", u"Tessaro.wrappedDouble", 74.5},
                        {u"password", u"Tessaro.wrappedString", wire::Value()},
                        {u"allegato", u"Variant", u"Nessuna limitazione & controllo tra 12 mesi"}}};
    wire::Request request{u"aggiornaVisita",
                          wire::newRequestId(),
                          {{1, u"userId", u"Tessaro.wrappedString", u"mrossi"},
                           {2, u"sessionId", u"Tessaro.wrappedLong", std::int32_t{987654}},
                           {3, u"visita", u"QZ_VORTAK.TestRecord", visit},
                           {4, u"codSport", u"Tessaro.wrappedString", u"CALCIO"},
                           {5, u"importo", u"Tessaro.wrappedDouble", 45.0},
                           {6, u"forzaInserimento", u"Tessaro.wrappedLong", wire::Null{}}}};
    return request;
}

// The gate as the main library calls it, with the logger as in production: error level, so the
// information events are not written.
struct GateCall {
    ComPtr<_LogHandler> logger = lumvek::createLogHandler();
    ComPtr<_PortaDelegata> gate;
    SixParameters parameters;
    Bstr operation{u"aggiornaVisita"};
    SAFEARRAY* array = parameters.array.get();

    GateCall() {
        ComPtr<_LogEnvironment> env = lumvek::createLogEnvironment();
        Bstr path(fromUtf8(loopback->folder.string())), name(u"bench.log");
        SHORT type = 1, level = 1;
        VARIANT_BOOL append = VARIANT_FALSE;
        check(env->put_setFileLogPath(path.inOut()));
        check(env->put_setFileLog(name.inOut()));
        check(env->put_setLogtype(&type));
        check(env->put_setLogLevel(&level));
        check(env->put_setAppendMode(&append));
        check(logger->putref_setEnv(env.get()));
        check(logger->LogInitialize());

        auto reader = createObject<_ConfigReader>(progIdConfigReader);
        check(reader->putref_LogHandler(logger.get()));
        Bstr config(fromUtf8((loopback->folder / "gateway.xml").string()));
        ComPtr<_PortDefinition> definition;
        check(reader->readDefinition(config.inOut(), definition.put()));
        gate = createObject<_PortaDelegata>(progIdPortaDelegata);
        check(queryInterface<norvelLoggerhandler>(gate.get())->putref_LogHandler(logger.get()));
        check(gate->initialise(definition.get()));
        (*this)(); // opens the connection
    }

    Variant operator()() {
        ComPtr<_Parametro> result;
        check(gate->invoke(operation.inOut(), &array, result.inOut()));
        Variant value;
        check(result->get_Value(value.out()));
        if (!value.isObject())
            throw std::runtime_error("no reply object");
        return value;
    }
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The same HTTP request as the gate sends (body and headers), on one kept-alive connection.
struct BarePost {
    std::string body = wire::encodeRequest(sameRequest());
    std::string address = loopback->service->address();
    std::string reply;
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;

    BarePost() {
        for (const char* header :
             {"Content-Type: application/xml; charset=utf-8", "Accept: application/xml", "Expect:"})
            headers = curl_slist_append(headers, header);
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tessaro/1");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        (*this)(); // opens the connection
    }
    ~BarePost() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    BarePost(const BarePost&) = delete;
    BarePost& operator=(const BarePost&) = delete;

    std::size_t operator()() {
        reply.clear();
        if (curl_easy_perform(curl) != CURLE_OK)
            throw std::runtime_error("POST failed");
        return reply.size();
    }
};

template <class Call>
void perCall(benchmark::State& state) {
    Call call;
    for (auto _ : state)
        benchmark::DoNotOptimize(call());
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The wire layer alone with the same request and reply: what the component objects add to it.
wire::Configuration loopbackConfiguration() {
    wire::Configuration configuration;
    configuration.address = loopback->service->address();
    return configuration;
}
struct WireCall {
    wire::Client client{loopbackConfiguration(), wire::ServedTypes(servedProgIdPrefixes)};
    wire::Request request = sameRequest();
    wire::CallResult operator()() { return client.call(request); }
};

void wireOnly(benchmark::State& state) {
    perCall<WireCall>(state);
}
void bareCurlPost(benchmark::State& state) {
    perCall<BarePost>(state);
}
void fullInvoke(benchmark::State& state) {
    perCall<GateCall>(state);
}

BENCHMARK(wireOnly)->UseRealTime()->MinTime(0.5);
BENCHMARK(bareCurlPost)->UseRealTime()->MinTime(0.5);
BENCHMARK(fullInvoke)->UseRealTime()->MinTime(0.5);

// This process's processor time so far, user and system, in nanoseconds.
struct ProcessorTime {
    double user = 0, system = 0;
    static ProcessorTime now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto ns = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) * 1e9 + t.tv_usec * 1e3;
        };
        return {ns(usage.ru_utime), ns(usage.ru_stime)};
    }
};

struct Batches {
    std::vector<double> perCall; // elapsed per call, one entry per batch
    ProcessorTime processor;     // summed over all batches
    int calls = 0;
};

template <class Call>
double nanosecondsPerCall(Call& call, int calls, Batches* into = nullptr) {
    const ProcessorTime before = ProcessorTime::now();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        benchmark::DoNotOptimize(call());
    const double perCall =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
    if (into) {
        const ProcessorTime after = ProcessorTime::now();
        into->perCall.push_back(perCall);
        into->processor.user += after.user - before.user;
        into->processor.system += after.system - before.system;
        into->calls += calls;
    }
    return perCall;
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

// Rounds of a batch of bare POSTs and a batch of invokes back to back, in alternating order: both
// see the same load, each batch keeps its own path warm, and the median of the rounds' ratios leaves
// out the rounds that the machine's other work disturbed.
void comparePaired(int rounds, int batch) {
    BarePost bare;
    GateCall full;
    nanosecondsPerCall(bare, batch); // warm both paths up
    nanosecondsPerCall(full, batch);
    Batches bareRuns, fullRuns;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            nanosecondsPerCall(bare, batch, &bareRuns);
            nanosecondsPerCall(full, batch, &fullRuns);
        } else {
            nanosecondsPerCall(full, batch, &fullRuns);
            nanosecondsPerCall(bare, batch, &bareRuns);
        }
        ratios.push_back(fullRuns.perCall.back() / bareRuns.perCall.back());
    }
    const auto show = [](const char* name, const Batches& runs) {
        std::printf("  %-24s %7.1f us per call (median of the rounds); this process: user %5.1f us, "
                    "system %5.1f us\n",
                    name, quantile(runs.perCall, 0.5) / 1000, runs.processor.user / runs.calls / 1000,
                    runs.processor.system / runs.calls / 1000);
    };
    std::printf("paired: %d rounds of %d calls of each\n", rounds, batch);
    show("full invoke", fullRuns);
    show("bare libcurl POST", bareRuns);
    const double ratio = quantile(ratios, 0.5);
    std::printf("full invoke / bare libcurl POST = %.3f (median of the rounds, quartiles %.3f to %.3f); "
                "target <= 1.3: %s\n",
                ratio, quantile(ratios, 0.25), quantile(ratios, 0.75), ratio <= 1.3 ? "met" : "NOT met");
}

// "--name=N" taken out of the arguments, or the fallback.
int takeOption(std::vector<char*>& arguments, std::string_view name, int fallback) {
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

// Keeps this process, and the service it starts, on one processor: the service then works while
// the client waits and no wake-up crosses processors, the steadiest figure on a busy machine.
void pinTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        throw std::runtime_error("cannot run on processor " + std::to_string(cpu));
    std::printf("pinned to processor %d, with the service\n", cpu);
}

} // namespace

int main(int argc, char** argv) {
    // Loopback timings shift with other work on the machine: the runs are repeated, interleaved at
    // random, and the medians reported. Flags given on the command line come later and win.
    std::vector<char*> arguments{argv[0]};
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.end(), {repetitions, interleaving, aggregatesOnly});
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    const int rounds = std::max(1, takeOption(arguments, "--paired_rounds", 51));
    const int batch = std::max(1, takeOption(arguments, "--paired_batch", 250));
    const int cpu = takeOption(arguments, "--pin_cpu", -1);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    // The classes of Tessaro.so come from the build's registration store unless told otherwise.
    setenv("QZCOM_REGISTRY", QZ_BUILD_REGISTRY, 0);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    try {
        if (cpu >= 0)
            pinTo(cpu);
        Loopback service;
        loopback = &service;
        benchmark::RunSpecifiedBenchmarks();
        comparePaired(rounds, batch);
        loopback = nullptr;
    } catch (const std::exception& error) { // the service is stopped on the way out
        std::fprintf(stderr, "tessaro_gate_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
