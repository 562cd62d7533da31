// Late binding against direct calls: Invoke of a property get by dispatch identifier (goal:
// at most 20 times the vtable call of the same get), and GetIDsOfNames on an interface of
// 100 members in any case (goal: median under 100 ns).

#include "component/SampleClass.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// One object seen through three pointers. Members are initialised in declaration order and both
// sample and disp are made from object, so object must stay first.
struct Fixture {
    qz::ComPtr<Sample> object = qz::make<Sample>();
    qz::ComPtr<_Sample> sample = qz::ComPtr<_Sample>(object.get());
    qz::ComPtr<IDispatch> disp = object.as<IDispatch>();
    Fixture() {
        sample->put_Level(7);
        qz::Bstr name(u"benchmark");
        sample->put_Name(name.get());
    }
};

void directGetShort(benchmark::State& state) {
    Fixture f;
    _Sample* s = f.sample.get();
    // Hides where the pointer came from, so the compiler cannot resolve the virtual call at build
    // time and the loop keeps timing a real vtable call.
    benchmark::DoNotOptimize(s);
    for (auto _ : state) {
        SHORT v = 0;
        s->get_Level(&v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(directGetShort);

void invokeGetShort(benchmark::State& state) {
    Fixture f;
    IDispatch* d = f.disp.get();
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    for (auto _ : state) {
        VARIANT r;
        // The identifier is a constant, so the loop times Invoke alone, with no name lookup in it.
        d->Invoke(0x68030002, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr);
        benchmark::DoNotOptimize(r.iVal);
    }
}
BENCHMARK(invokeGetShort);

void directGetString(benchmark::State& state) {
    Fixture f;
    _Sample* s = f.sample.get();
    benchmark::DoNotOptimize(s);
    for (auto _ : state) {
        BSTR v = nullptr;
        s->get_Name(&v);
        benchmark::DoNotOptimize(v);
        // The getter hands over a string that the caller must free, so the cost of freeing is part
        // of the measured time.
        SysFreeString(v);
    }
}
BENCHMARK(directGetString);

void invokeGetString(benchmark::State& state) {
    Fixture f;
    IDispatch* d = f.disp.get();
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    for (auto _ : state) {
        VARIANT r;
        d->Invoke(0x68030003, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr);
        benchmark::DoNotOptimize(r.bstrVal);
        // Frees the string held in r, the counterpart of SysFreeString in directGetString, so both
        // timings cover a get and a release.
        VariantClear(&r);
    }
}
BENCHMARK(invokeGetString);

// An interface of 100 members: the Level get described under 100 names.
const qz::InterfaceDesc& hundredMembers() {
    // Built once, on the first call. getIDsOfNames100 makes that call before its loop, which keeps
    // the construction out of the timing.
    static const qz::InterfaceDesc d = [] {
        std::vector<qz::MemberDesc> members;
        for (int i = 0; i < 100; ++i) {
            qz::MemberDesc m = qz::propGet<&_Sample::get_Level>(u"", 0x68030000 + i);
            // Gives propertyNumber0, propertyNumber1Value, propertyNumber2Value, propertyNumber3
            // and so on: the names share their first 14 characters, so a comparison has to read
            // far to tell them apart.
            const std::string n = "propertyNumber" + std::to_string(i) + (i % 3 ? "Value" : "");
            m.name = std::u16string(n.begin(), n.end());
            members.push_back(std::move(m));
        }
        return qz::InterfaceDesc(u"_Hundred", qz::guid("{A65A86C5-7258-451E-8733-F739A0F991F1}"),
                                 std::move(members));
    }();
    return d;
}

void getIDsOfNames100(benchmark::State& state) {
    const qz::InterfaceDesc& desc = hundredMembers();
    std::vector<std::u16string> names;
    for (const qz::MemberDesc& m : desc.members) {
        std::u16string mixed = m.name;
        // Raises the lower-case letters at even positions, so propertyNumber1Value becomes
        // PrOpErTyNuMbEr1VAlUe and the lookup has to ignore case to find it.
        for (std::size_t i = 0; i < mixed.size(); i += 2)
            if (mixed[i] >= u'a' && mixed[i] <= u'z')
                mixed[i] = static_cast<char16_t>(mixed[i] - 32);
        names.push_back(mixed);
    }
    std::size_t k = 0;
    for (auto _ : state) {
        LPOLESTR name = names[k].data();
        DISPID id = 0;
        qz::dispatchIdsOfNames(desc, &name, 1, &id);
        benchmark::DoNotOptimize(id);
        // Steps through the names and wraps from 99 to 0, so the time is spread over all members
        // and not tied to one position.
        k = (k + 1) % names.size();
    }
}
BENCHMARK(getIDsOfNames100)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
