// A full invoke of a 6-parameter call through the delegate gate, as the stub makes it (new parameter
// objects and their array for every call; read them, encode, post, read the reply into its
// objects, report to the LogHandler) against a bare libcurl POST of the same bytes to the same
// loopback service, measured in one run.
//
// The ratio of the two comes from paired rounds (bench/support/PairedRounds.h). The Google Benchmark
// runs before them give the time per call of each path (repetitions interleaved at random, medians).
//   --paired_rounds=N --paired_batch=N  rounds, and calls of each path per round (51 and 250)
//   --client_cpu=N --service_cpu=M      the benchmark and the service on processors of their own
//   --pin_cpu=N  both on processor N (the service then works while the client waits)

#include "GateClasses.h"
#include "Loopback.h"
#include "PairedRounds.h"
#include "RepeatedRuns.h"
#include "lumvek/Lumvek.h"
#include "qzcom/Com.h"
#include "support/LogSettings.h"
#include "tessaro/Tessaro.h"
#include "tessaro/wire/Client.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <filesystem>
#include <string_view>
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
    return bench::responseReply("<array>" + records + "</array>");
}

bench::Loopback* loopback = nullptr;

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

// The parameter class as the stub keeps it: found by ProgID once, each object from its factory.
ComPtr<IClassFactory> parameterClass() {
    CLSID clsid{};
    ComPtr<IClassFactory> factory;
    check(CLSIDFromProgID(std::u16string(progIdParametro).c_str(), &clsid));
    check(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()));
    return factory;
}

// The host's objects: a record and five wrappers, made once, as the host keeps its variables.
struct HostObjects {
    ComPtr<tessaro::test::TestRecord> visit = make<tessaro::test::TestRecord>();
    ComPtr<IDispatch> values[6];

    HostObjects() {
        visit->codice = wrapper<wrappedString>(progIdWrappedString, u"V-000123");
        visit->eta = wrapper<wrappedLong>(progIdWrappedLong, LONG{31});
        visit->peso = wrapper<wrappedDouble>(progIdWrappedDouble, 74.5);
        visit->allegato = Variant::fromString(u"Nessuna limitazione & controllo tra 12 mesi");
        values[0] = ComPtr<IDispatch>(wrapper<wrappedString>(progIdWrappedString, u"mrossi").get());
        values[1] = ComPtr<IDispatch>(wrapper<wrappedLong>(progIdWrappedLong, LONG{987654}).get());
        values[2] = ComPtr<IDispatch>(visit->as<IDispatch>());
        values[3] = ComPtr<IDispatch>(wrapper<wrappedString>(progIdWrappedString, u"CALCIO").get());
        values[4] = ComPtr<IDispatch>(wrapper<wrappedDouble>(progIdWrappedDouble, 45.0).get());
        values[5] = ComPtr<IDispatch>(createObject<wrappedLong>(progIdWrappedLong).get());
    }
};

// The stub's side of one call: a new parameter object per slot, with its five settings, in a new
// array of 7 whose slot 0 stays empty.
struct SixParameters {
    SafeArray array = SafeArray::vector(VT_DISPATCH, 0, 7);

    SixParameters(IClassFactory& parameters, const HostObjects& host) {
        static const Bstr types[] = {Bstr(u"Tessaro.wrappedString"), Bstr(u"Tessaro.wrappedLong"),
                                     Bstr(u"QZ_VORTAK.TestRecord"),  Bstr(u"Tessaro.wrappedString"),
                                     Bstr(u"Tessaro.wrappedDouble"), Bstr(u"Tessaro.wrappedLong")};
        static const Bstr names[] = {Bstr(u"userId"),   Bstr(u"sessionId"), Bstr(u"visita"),
                                     Bstr(u"codSport"), Bstr(u"importo"),   Bstr(u"forzaInserimento")};
        static const Bstr empty(u"");
        for (LONG i = 0; i < 6; ++i) {
            ComPtr<_Parametro> p;
            check(parameters.CreateInstance(nullptr, _Parametro::iid, p.putVoid()));
            const Variant value = Variant::fromObject(host.values[i].get());
            check(p->put_TypeName(types[i].get()));
            check(p->put_WireName(names[i].get()));
            check(p->put_Value(value.raw()));
            check(p->put_AuxText(empty.get()));
            check(p->put_AuxNumber(0));
            array.put(i + 1, Variant::fromObject(p.get()));
        }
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
    HostObjects host;
    ComPtr<IClassFactory> parameters = parameterClass();

    GateCall() {
        ComPtr<_LogEnvironment> env = lumvek::createLogEnvironment();
        testsupport::applyLogSettings(*env, {fromUtf8(loopback->folder.string()), u"bench.log", 1, 1, false});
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
        SixParameters call(*parameters, host);
        Bstr operation(u"aggiornaVisita");
        SAFEARRAY* array = call.array.get();
        ComPtr<_Parametro> result;
        check(gate->invoke(operation.inOut(), &array, result.inOut()));
        Variant value;
        check(result->get_Value(value.out()));
        if (!value.isObject())
            throw std::runtime_error("no reply object");
        return value;
    }
};

// The same HTTP request as the gate sends (body and headers), on one kept-alive connection.
struct BarePostCall {
    bench::BarePost post{loopback->service->address(), wire::encodeRequest(sameRequest())};
    std::size_t operator()() { return post(); }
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
    perCall<BarePostCall>(state);
}
void fullInvoke(benchmark::State& state) {
    perCall<GateCall>(state);
}

BENCHMARK(wireOnly)->UseRealTime()->MinTime(0.5);
BENCHMARK(bareCurlPost)->UseRealTime()->MinTime(0.5);
BENCHMARK(fullInvoke)->UseRealTime()->MinTime(0.5);

void comparePaired(int rounds, int batch) {
    BarePostCall bare;
    GateCall full;
    const bench::PairedResult result = bench::runPaired(bare, full, rounds, batch, loopback->servicePid());
    bench::printPaired("full invoke", result, batch);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments = bench::withRepeatedRuns(argc, argv);
    const int rounds = std::max(1, bench::takeOption(arguments, "--paired_rounds", 51));
    const int batch = std::max(1, bench::takeOption(arguments, "--paired_batch", 250));
    const int cpu = bench::takeOption(arguments, "--pin_cpu", -1);
    const int clientCpu = bench::takeOption(arguments, "--client_cpu", cpu);
    const int serviceCpu = bench::takeOption(arguments, "--service_cpu", cpu);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    // The classes of Tessaro.so come from the build's registration store unless told otherwise.
    setenv("QZCOM_REGISTRY", QZ_BUILD_REGISTRY, 0);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    try {
        bench::Loopback service(serviceCpu, clientCpu);
        service.reply("aggiornaVisita", cannedReply());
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
