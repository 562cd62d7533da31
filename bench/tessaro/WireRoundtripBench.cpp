// A full exchange of a 6-parameter call (encode, post, decode) against a bare libcurl POST of the
// same bytes to the same loopback service, measured in one run; prints the ratio of the two.

#include "Loopback.h"
#include "RepeatedRuns.h"
#include "tessaro/Identities.h"
#include "tessaro/wire/Client.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>
#include <map>

namespace {

namespace wire = qz::tessaro::wire;

wire::Property text(std::u16string name, std::u16string value) {
    return wire::Property{std::move(name), u"Tessaro.wrappedString", std::move(value)};
}

// The digit comes from adding n to u'0', so visit(1) has the id V-1; n has to stay within 0 to 9
// to give a digit. The ampersand in the note has to be escaped in XML, and the last property
// carries a null, so both cases are part of the measured work.
wire::Object visit(int n) {
    return wire::Object{u"QZ_VORTAK.Visita",
                        {text(u"idVisita", u"V-" + std::u16string(1, static_cast<char16_t>(u'0' + n))),
                         text(u"idAtleta", u"A-000123"), text(u"dataVisita", u"2024-03-18"),
                         text(u"tipoVisita", u"AGONISTICA"), text(u"esito", u"IDONEO"),
                         text(u"medico", u"Dr. Bianchi"),
                         text(u"note", u"Nessuna limitazione & controllo tra 12 mesi"),
                         wire::Property{u"altezza", u"Tessaro.wrappedDouble", 1.82},
                         wire::Property{u"peso", u"Tessaro.wrappedDouble", 74.5},
                         wire::Property{u"scadenza", u"Tessaro.wrappedString", wire::Null{}}}};
}

// The request id is left empty here; the benchmarks that encode the body themselves fill it in
// before encoding.
wire::Request sixParameters() {
    return wire::Request{u"inserisciVisita",
                         "",
                         {{1, u"userId", u"Tessaro.wrappedString", u"mrossi"},
                          {2, u"sessionId", u"Tessaro.wrappedLong", std::int32_t{987654}},
                          {3, u"visita", u"QZ_VORTAK.Visita", visit(1)},
                          {4, u"codSport", u"Tessaro.wrappedString", u"CALCIO"},
                          {5, u"importo", u"Tessaro.wrappedDouble", 45.0},
                          {6, u"forzaInserimento", u"Tessaro.wrappedLong", wire::Null{}}}};
}

// Built with the wire layer's own encoder: error code 0 and an array of three records, V-1 to V-3,
// so decoding handles several objects per call.
std::string cannedReply() {
    return wire::encodeReply(wire::Reply{
        "", std::nullopt,
        wire::Object{
            u"QZ_VORTAK.VortakResponse",
            {wire::Property{u"ErrorCode", u"Tessaro.wrappedLong", std::int32_t{0}},
             wire::Property{u"ErrorDescr", u"Tessaro.wrappedString", u""},
             wire::Property{u"Result", u"Variant", wire::ValueArray{visit(1), visit(2), visit(3)}}}}});
}

// Points to the service that main owns. The benchmarks dereference it unchecked, so they may run
// only between its assignment and its reset there.
qz::bench::Loopback* loopback = nullptr;

void fullRoundTrip(benchmark::State& state) {
    wire::Configuration configuration;
    configuration.address = loopback->service->address();
    wire::Client client(configuration, wire::ServedTypes(servedProgIdPrefixes));
    const wire::Request request = sixParameters();
    client.call(request); // opens the connection
    for (auto _ : state) {
        // Declared inside the loop, so destroying the decoded reply is timed along with the call.
        wire::CallResult result = client.call(request);
        benchmark::DoNotOptimize(result);
    }
    // kIsRate divides the count by the elapsed time, here wall time: 5000 iterations in 0.5 s show
    // as 10000 calls/s.
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// libcurl may deliver one reply in several pieces, hence the append. Returning anything but the
// full byte count would make the transfer fail.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void bareCurlPost(benchmark::State& state) {
    wire::Request request = sixParameters();
    request.requestId = wire::newRequestId();
    // libcurl keeps only a pointer to the POST data, so this string must outlive the last
    // transfer.
    const std::string body = wire::encodeRequest(request);
    const std::string address = loopback->service->address();
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/xml; charset=utf-8");
    // An empty value removes the header, so libcurl never waits for a 100-continue answer before
    // sending the body.
    headers = curl_slist_append(headers, "Expect:");
    std::string reply;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    // An empty proxy string also overrides proxy settings from the environment, keeping the
    // request on the loopback.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_perform(curl); // opens the connection
    for (auto _ : state) {
        // collect appends, so without this the replies of all iterations would pile up.
        reply.clear();
        if (curl_easy_perform(curl) != CURLE_OK) {
            state.SkipWithError("POST failed");
            // SkipWithError does not leave the loop by itself. ReportRuns then passes over the
            // failed run.
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

// The transport alone posting ready bytes: what it adds to a bare libcurl POST.
void transportOnly(benchmark::State& state) {
    wire::Configuration configuration;
    configuration.address = loopback->service->address();
    wire::Transport transport(configuration);
    wire::Request request = sixParameters();
    request.requestId = wire::newRequestId();
    const std::string body = wire::encodeRequest(request);
    // One post before the loop keeps first-call costs out of the timing.
    transport.post(body);
    for (auto _ : state) {
        benchmark::DoNotOptimize(transport.post(body));
    }
}
// Wall time is what counts here: processor time would miss the waiting for the service.
BENCHMARK(transportOnly)->UseRealTime()->MinTime(0.5);
BENCHMARK(bareCurlPost)->UseRealTime()->MinTime(0.5);
BENCHMARK(fullRoundTrip)->UseRealTime()->MinTime(0.5);

// Keeps the time per call of each benchmark (the median when repeated), for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // With the default nine repetitions the median aggregate is kept; with
            // --benchmark_repetitions=1 there is no aggregate, so the single run is taken instead.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // The function name leaves out suffixes such as the minimum time, so main can look it
            // up by the plain name.
            if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
                perCall[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perCall;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments = qz::bench::withRepeatedRuns(argc, argv);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    curl_global_init(CURL_GLOBAL_DEFAULT);
    qz::bench::Loopback service(-1, -1);
    service.reply("inserisciVisita", cannedReply());
    loopback = &service;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark filter or a failed run can leave either time out; then no ratio is printed.
    if (reporter.perCall.count("bareCurlPost") != 0 && reporter.perCall.count("fullRoundTrip") != 0) {
        // Both times are in nanoseconds, the default unit: 130000 against 100000 gives 1.3, and
        // 1e9 / 100000 gives 10000 calls per second.
        const double ratio = reporter.perCall["fullRoundTrip"] / reporter.perCall["bareCurlPost"];
        std::printf("calls per second: full round trip %.0f, bare libcurl POST %.0f\n",
                    1e9 / reporter.perCall["fullRoundTrip"], 1e9 / reporter.perCall["bareCurlPost"]);
        std::printf("full round trip / bare libcurl POST = %.3f (target <= 1.3)\n", ratio);
    }
    loopback = nullptr;
    return 0;
}
