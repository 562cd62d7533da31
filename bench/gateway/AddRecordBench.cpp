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

int run(int rounds, int batch, int clientCpu, int serviceCpu) {
    Loopback loopback(serviceCpu, clientCpu);
    loopback.reply("addRecord", responseReply("<long>1</long>")); // the line was taken
    HostSession session(loopback);
    ScriptCall addRecord(session.stub.get(), u"Interface_addRecord", Arguments);
    if (!addRecord().isObject())
        throw std::runtime_error("addRecord gave no reply object");
    BarePost bare(loopback.service->address(), sameRequest(u"addRecord", Arguments));

    const PairedResult result = runPaired(bare, addRecord, rounds, batch, loopback.servicePid());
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
    std::vector<char*> arguments(argv, argv + argc);
    const int rounds = std::max(1, takeOption(arguments, "--paired_rounds", 31));
    const int batch = std::max(1, takeOption(arguments, "--paired_batch", 400));
    const int clientCpu = takeOption(arguments, "--client_cpu", -1);
    const int serviceCpu = takeOption(arguments, "--service_cpu", -1);
    if (arguments.size() > 1) {
        std::fprintf(stderr,
                     "usage: %s [--paired_rounds=N] [--paired_batch=N] [--client_cpu=N] [--service_cpu=N]\n",
                     argv[0]);
        return 2;
    }
    // The classes come from the build's registration store unless told otherwise.
    setenv("QZCOM_REGISTRY", QZ_BUILD_REGISTRY, 0);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CoInitialize(nullptr);
    try {
        return run(rounds, batch, clientCpu, serviceCpu);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "add_record_bench: %s\n", error.what());
        return 1;
    }
}
