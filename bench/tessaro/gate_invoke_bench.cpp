// A full invoke of a 6-parameter call through the delegate gate (read the parameter objects,
// encode, post, decode, create and fill the reply objects, report to the LogHandler) against a
// bare libcurl POST of the same bytes to the same loopback service, measured in one run.

#include "gate_classes.h"
#include "lumvek/Lumvek.h"
#include "qzcom/Com.h"
#include "qztestservice/ServiceProcess.h"
#include "tessaro/Tessaro.h"
#include "tessaro/wire/Client.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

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

void fullInvoke(benchmark::State& state) {
    // The logger as in production: error level, so the information events are not written.
    ComPtr<_LogEnvironment> env = lumvek::createLogEnvironment();
    ComPtr<_LogHandler> logger = lumvek::createLogHandler();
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
    auto gate = createObject<_PortaDelegata>(progIdPortaDelegata);
    check(queryInterface<norvelLoggerhandler>(gate.get())->putref_LogHandler(logger.get()));
    check(gate->initialise(definition.get()));

    SixParameters parameters;
    Bstr operation(u"aggiornaVisita");
    SAFEARRAY* array = parameters.array.get();
    const auto call = [&] {
        ComPtr<_Parametro> result;
        check(gate->invoke(operation.inOut(), &array, result.inOut()));
        Variant value;
        check(result->get_Value(value.out()));
        if (!value.isObject())
            throw std::runtime_error("no reply object");
        return value;
    };
    call(); // opens the connection
    for (auto _ : state)
        benchmark::DoNotOptimize(call());
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void bareCurlPost(benchmark::State& state) {
    const std::string body = wire::encodeRequest(sameRequest());
    const std::string address = loopback->service->address();
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/xml; charset=utf-8");
    headers = curl_slist_append(headers, "Expect:");
    std::string reply;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_perform(curl); // opens the connection
    for (auto _ : state) {
        reply.clear();
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("POST failed");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

// The wire layer alone with the same request and reply: what the component objects add to it.
void wireOnly(benchmark::State& state) {
    wire::Configuration configuration;
    configuration.address = loopback->service->address();
    wire::Client client(configuration);
    const wire::Request request = sameRequest();
    client.call(request);
    for (auto _ : state)
        benchmark::DoNotOptimize(client.call(request));
}

BENCHMARK(wireOnly)->UseRealTime()->MinTime(0.5);
BENCHMARK(bareCurlPost)->UseRealTime()->MinTime(0.5);
BENCHMARK(fullInvoke)->UseRealTime()->MinTime(0.5);

// Keeps the time per call of each benchmark (the median when repeated), for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
                perCall[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perCall;
};

} // namespace

int main(int argc, char** argv) {
    // Loopback timings shift with other work on the machine: the runs are repeated, interleaved at
    // random, and the medians compared. Flags given on the command line come later and win.
    std::vector<char*> arguments{argv[0]};
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.end(), {repetitions, interleaving, aggregatesOnly});
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Loopback service;
    loopback = &service;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.perCall.count("bareCurlPost") != 0 && reporter.perCall.count("fullInvoke") != 0) {
        const double ratio = reporter.perCall["fullInvoke"] / reporter.perCall["bareCurlPost"];
        std::printf("calls per second: full invoke %.0f, bare libcurl POST %.0f\n",
                    1e9 / reporter.perCall["fullInvoke"], 1e9 / reporter.perCall["bareCurlPost"]);
        std::printf("full invoke / bare libcurl POST = %.3f (target <= 1.3)\n", ratio);
    }
    loopback = nullptr;
    return 0;
}
