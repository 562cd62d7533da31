// Interface_addRecord end to end, as a script host calls it (see HostSession.h), against the
// loopback service, paired with bare libcurl POSTs of the same request body on one kept-alive
// connection (see PairedRounds.h). Every call creates its six wrappers, the stub its six parameter
// objects and their array, the gate the reply objects, as in production.
//
// Targets: at least 10,000 calls a second; processor time of this process per call at most 1.3
// times that of the bare POST.
//   add_record_bench [--paired_rounds=31] [--paired_batch=400] [--client_cpu=N --service_cpu=M]

#include "HostSession.h"

#include <cstdio>

namespace {

using namespace qz;
using namespace qz::bench;

// One line of an upload file, as the host reads it.
const std::vector<NamedValue> Arguments = {
    {u"userId", u"mrossi"},
    {u"sessionId", LONG{987654}},
    {u"idUpload", LONG{4711}},
    {u"record", u"00012345;ROSSI;MARIO;1990-05-12;M;CALCIO;2024-03-18;IDONEO;Nessuna limitazione & "
                u"controllo tra 12 mesi;S-12"},
    {u"numRiga", LONG{12}},
    {u"nomeFile", u"visite_marzo_2024.csv"},
};

int run(const PairedOptions& options) {
    const int batch = std::max(1, options.batch);
    Loopback loopback(options.serviceCpu, options.clientCpu);
    loopback.reply("addRecord", responseReply("<long>1</long>")); // the line was taken
    HostSession session(loopback);
    ScriptCall addRecord(session.stub.get(), u"Interface_addRecord", Arguments);
    if (!addRecord().isObject())
        throw std::runtime_error("addRecord gave no reply object");
    BarePost bare(loopback.service->address(), sameRequest(u"addRecord", Arguments));

    const PairedResult result = runPaired(bare, addRecord, options.rounds, batch, loopback.servicePid());
    printPaired("Interface_addRecord", result, batch);
    const double callsPerSecond = 1e9 / Spread(PairedResult::field(result.full, &Batch::wall)).median;
    const double cpuRatio = Spread(result.cpuRatios).median;
    std::printf("target: at least 10,000 calls/s: %.0f calls/s, %s\n", callsPerSecond,
                verdict(callsPerSecond >= 10000));
    std::printf("target: processor time per call, stub / bare POST at most 1.3: %.3f, %s\n", cpuRatio,
                verdict(cpuRatio <= 1.3));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<PairedOptions> options = pairedOptions(argc, argv, 31, 400);
    if (!options)
        return 2;
    // The classes come from the build's registration store unless told otherwise.
    setenv("QZCOM_REGISTRY", QZ_BUILD_REGISTRY, 0);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CoInitialize(nullptr);
    try {
        return run(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "add_record_bench: %s\n", error.what());
        return 1;
    }
}
