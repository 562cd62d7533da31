// A reply of 1,000 and of 10,000 Visita records (ten text properties each) through
// Interface_elencoVisiteAtleta, as a script host calls it (see HostSession.h), against the loopback
// service, paired with bare libcurl POSTs of the same request that receive the same reply bytes
// (see PairedRounds.h). A call includes releasing the previous call's reply, as a host's loop does.
//
// Memory: the peak of the heap that one such call adds, per byte of the reply, counted by the
// counting allocator (CountingAllocator.h): every block of the process, libcurl's and the
// parser's included, at the size the allocator reserved for it, from just before the call to
// its end, with the reply objects still held. Each figure comes from a process of its own (a
// child of this one) that has made one small call first (the connection open, the classes
// loaded), so that no room kept from an earlier large reply hides a part of it. The growth of
// the peak resident set over the call is shown beside it; it also counts pages the C library
// keeps or maps whole, so it is the rougher of the two.
//
// Beside them, the floor that the reply's objects set by themselves: the same records and wrappers
// made, filled through their own members and released, with no reply read at all. Where that alone
// takes as long as the bare POST, no reading of the reply can bring the call under twice the POST.
//
// Targets: call / bare POST at most 2.0 (wall time); memory at most 3 bytes per byte of reply.
//   large_reply_bench [--paired_rounds=15] [--paired_batch=N] [--client_cpu=N --service_cpu=M]

#include "CountingAllocator.h"
#include "HostSession.h"
#include "qzcom/DispatchProperty.h"
#include "qzcom/PropertyPut.h"
#include "tessaro/Identities.h"
#include "tessaro/Wrappers.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qz;
using namespace qz::bench;

const std::vector<NamedValue> Arguments = {
    {u"userId", u"mrossi"},
    {u"sessionId", LONG{987654}},
    {u"idAtleta", u"A-000987"},
    {u"idSede", u"S-12"},
};

std::string textProperty(const char* name, const std::string& value) {
    return std::string("<property name=\"") + name + "\" type=\"Tessaro.wrappedString\"><string>" + value +
           "</string></property>";
}

// A reply envelope holding `count` visits, ten text properties set in each.
std::string visitsReply(int count) {
    std::string records;
    char number[32];
    for (int i = 0; i < count; ++i) {
        records += "<object type=\"QZ_VORTAK.Visita\">";
        std::snprintf(number, sizeof number, "V-%07d", i);
        records += textProperty("idVisita", number);
        records += textProperty("idAtleta", "A-000987");
        records += textProperty("dataVisita", "2024-03-18");
        records += textProperty("idSede", "S-12");
        std::snprintf(number, sizeof number, "R-2024-%06d", i);
        records += textProperty("numeroReferto", number);
        records += textProperty("idSport", "CALCIO");
        records += textProperty("flgPrimaVisita", "S");
        records += textProperty("flgIdoneoInPassato", "N");
        records +=
            textProperty("testoIdoneoInPassato", "Idoneo senza limitazioni &amp; controllo tra 12 mesi");
        records += textProperty("idSocieta", "SOC-0042");
        records += "</object>";
    }
    return responseReply("<array>" + records + "</array>");
}

// The reply's objects without the reply: `count` Visita records of ten wrappers each, made through the
// class factories, each wrapper given its text through its own member and set through the record's
// (qz::PropertyPut), gathered in an array held as the reply holds them; the previous ones released.
class ObjectsAlone {
public:
    explicit ObjectsAlone(int count)
        : count_(count) {
        visits_ = factoryOf(u"QZ_VORTAK.Visita");
        texts_ = factoryOf(progIdWrappedString);
        const ComPtr<IDispatch> first = createFrom(*visits_);
        for (const char16_t* name : Names)
            puts_.push_back(
                *PropertyPut::find(first.get(), memberId(first.get(), name), DISPATCH_PROPERTYPUTREF, true));
        for (const char16_t* value : Values)
            values_.emplace_back(value);
    }

    void operator()() {
        held_ = Variant();
        SafeArray records = SafeArray::vector(VT_VARIANT, 0, static_cast<ULONG>(count_));
        void* data = nullptr;
        check(SafeArrayAccessData(records.get(), &data));
        auto* slots = static_cast<VARIANT*>(data);
        for (int i = 0; i < count_; ++i) {
            ComPtr<IDispatch> visit = createFrom(*visits_);
            for (std::size_t k = 0; k < puts_.size(); ++k) {
                ComPtr<wrappedString> text;
                check(texts_->CreateInstance(nullptr, wrappedString::iid, text.putVoid()));
                check(text->put_Value(values_[k].get()));
                VARIANT value;
                VariantInit(&value);
                value.vt = VT_DISPATCH;
                value.pdispVal = text.get();
                check(puts_[k](visit.get(), value));
            }
            slots[i].vt = VT_DISPATCH;
            slots[i].pdispVal = visit.detach();
        }
        SafeArrayUnaccessData(records.get());
        held_ = Variant::fromArray(records.release(), VT_VARIANT);
    }

private:
    static constexpr const char16_t* Names[] = {
        u"idVisita",       u"idAtleta",           u"dataVisita",
        u"idSede",         u"numeroReferto",      u"idSport",
        u"flgPrimaVisita", u"flgIdoneoInPassato", u"testoIdoneoInPassato",
        u"idSocieta"};
    static constexpr const char16_t* Values[] = {u"V-0000001",
                                                 u"A-000987",
                                                 u"2024-03-18",
                                                 u"S-12",
                                                 u"R-2024-000001",
                                                 u"CALCIO",
                                                 u"S",
                                                 u"N",
                                                 u"Idoneo senza limitazioni & controllo tra 12 mesi",
                                                 u"SOC-0042"};

    static ComPtr<IClassFactory> factoryOf(std::u16string_view progId) {
        ComPtr<IClassFactory> factory;
        check(classFactoryByProgId(progId, factory.put()));
        return factory;
    }
    static ComPtr<IDispatch> createFrom(IClassFactory& factory) {
        ComPtr<IDispatch> object;
        check(factory.CreateInstance(nullptr, IID_IDispatch, object.putVoid()));
        return object;
    }

    int count_;
    ComPtr<IClassFactory> visits_, texts_;
    std::vector<PropertyPut> puts_;
    std::vector<Bstr> values_;
    Variant held_;
};

// A line "Name:   1234 kB" of /proc/self/status, in bytes.
long long statusBytes(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(name)) * 1024;
    }
    return 0;
}

struct Peak {
    long long heap = 0;     // counted by the counting allocator
    long long resident = 0; // growth of the peak resident set
};

template <class Call>
Peak peakOf(Call& call) {
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak resident set starts again from here
    const long long residentBefore = statusBytes("VmRSS:");
    startCounting();
    call();
    Peak peak;
    peak.heap = stopCounting();
    peak.resident = statusBytes("VmHWM:") - residentBefore;
    return peak;
}

// In a process of its own: the memory that one call with a reply of `count` records adds.
void measureMemory(int count, int clientCpu, int serviceCpu) {
    Loopback loopback(serviceCpu, clientCpu);
    loopback.reply("elencoVisiteAtleta", visitsReply(1));
    HostSession session(loopback);
    ScriptCall call(session.stub.get(), u"Interface_elencoVisiteAtleta", Arguments);
    BarePost bare(loopback.service->address(), sameRequest(u"elencoVisiteAtleta", Arguments));
    call();
    bare();

    const std::string reply = visitsReply(count);
    loopback.reply("elencoVisiteAtleta", reply);
    const auto bytes = static_cast<double>(reply.size());
    const Peak stub = peakOf(call);
    if (!call.result().isObject())
        throw std::runtime_error("no reply object");
    const Peak post = peakOf(bare);
    if (bare.reply() != reply)
        throw std::runtime_error("the bare POST did not get the reply");
    std::printf("%d records, reply of %.0f bytes: peak memory added per byte of reply: stub call %.2f "
                "(resident set %.2f), bare POST %.2f (resident set %.2f); target at most 3: %s\n",
                count, bytes, static_cast<double>(stub.heap) / bytes,
                static_cast<double>(stub.resident) / bytes, static_cast<double>(post.heap) / bytes,
                static_cast<double>(post.resident) / bytes,
                verdict(static_cast<double>(stub.heap) / bytes <= 3));
    std::fflush(stdout);
}

bool inChild(int count, int clientCpu, int serviceCpu) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        int status = 0;
        try {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            CoInitialize(nullptr);
            measureMemory(count, clientCpu, serviceCpu);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "large_reply_bench: %s\n", error.what());
            status = 1;
        }
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void measureTime(int rounds, int batchOption, int clientCpu, int serviceCpu) {
    Loopback loopback(serviceCpu, clientCpu);
    loopback.reply("elencoVisiteAtleta", visitsReply(1));
    HostSession session(loopback);
    ScriptCall call(session.stub.get(), u"Interface_elencoVisiteAtleta", Arguments);
    BarePost bare(loopback.service->address(), sameRequest(u"elencoVisiteAtleta", Arguments));
    for (const int count : {1000, 10000}) {
        const std::string reply = visitsReply(count);
        loopback.reply("elencoVisiteAtleta", reply);
        bare();
        if (bare.reply() != reply)
            throw std::runtime_error("the bare POST did not get the reply");
        const int batch = batchOption > 0 ? batchOption : count >= 10000 ? 3 : 20;
        std::printf("\n%d records, reply of %zu bytes\n", count, reply.size());
        const PairedResult result = runPaired(bare, call, rounds, batch, loopback.servicePid());
        printPaired("Interface_elencoVisite", result, batch);
        const double ratio = Spread(result.wallRatios).median;
        std::printf("target: call / bare POST at most 2.0: %.3f, %s\n", ratio, verdict(ratio <= 2.0));
        // The floor, paired with the same POSTs.
        ObjectsAlone objects(count);
        const PairedResult floor = runPaired(bare, objects, rounds, batch, 0);
        const double bareWall = Spread(PairedResult::field(floor.bare, &Batch::wall)).median;
        const double objectsWall = Spread(PairedResult::field(floor.full, &Batch::wall)).median;
        std::printf(
            "  the reply's objects alone, made and released without a reply: %.1f us per call, %.3f of "
            "the bare POST (rounds %.3f to %.3f): the call can come no nearer the POST than %.3f\n",
            objectsWall / 1000, Spread(floor.wallRatios).median, Spread(floor.wallRatios).lowest,
            Spread(floor.wallRatios).highest, (bareWall + objectsWall) / bareWall);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<PairedOptions> options = pairedOptions(argc, argv, 15, 0);
    if (!options)
        return 2;
    setenv("QZCOM_REGISTRY", QZ_BUILD_REGISTRY, 0);
    bool measured = true;
    for (const int count : {1000, 10000})
        measured = inChild(count, options->clientCpu, options->serviceCpu) && measured;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CoInitialize(nullptr);
    try {
        measureTime(options->rounds, options->batch, options->clientCpu, options->serviceCpu);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "large_reply_bench: %s\n", error.what());
        return 1;
    }
    return measured ? 0 : 1;
}
