// The test component, a shared object this program does not link: registered into a
// temporary store by qzregsvr, created by ProgID through the runtime, called through its
// vtable and through IDispatch.

#include "TempStore.h"
#include "TestSupport.h"
#include "component/Sample.h"
#include "qzcom/Registry.h"

#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <sys/wait.h>

using qz::Variant;

namespace {

// Runs the registration tool as a child process and checks its output and exit codes, then creates
// the registered component in this process and calls it. The fixture sets up a temporary store and
// registers the component before each test, so a test begins with the component registered, though
// perhaps already loaded by an earlier test. Two helpers ask the dynamic loader about the
// component without loading it, which lets tests tell registered from loaded and see when its last
// object has gone.
struct ToolRun {
    int exitCode;
    std::string out;
};

// Returns only standard output, as standard error is discarded. The shell splits args into words,
// so a path has to be a single word. An exit code of -1 means that the pipe could not be opened or
// that the command did not end by a normal exit.
ToolRun run(const std::string& args) {
    const std::string command = std::string(QZ_REGSVR) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string out;
    std::array<char, 4096> buf;
    // Reads to the end before pclose waits, so the tool cannot block on a full pipe while this
    // process waits for it.
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe))
        out.append(buf.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

const std::string component = QZ_TEST_COMPONENT;

bool componentLoaded() {
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so asking does
    // not load it. A handle that is returned counts as one more reference, which dlclose gives
    // back.
    void* handle = dlopen(component.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// E_FAIL covers a component that is not loaded and one without the entry point, so a test that
// expects S_OK or S_FALSE also proves that the function was reached. The handle is kept until the
// call has returned, which keeps the code mapped meanwhile.
HRESULT componentCanUnload() {
    void* handle = dlopen(component.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return E_FAIL;
    auto canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllCanUnloadNow"));
    const HRESULT hr = canUnload ? canUnload() : E_FAIL;
    dlclose(handle);
    return hr;
}

class ComponentTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
    // unregistered component.
    void SetUp() override { ASSERT_EQ(run(component).exitCode, 0); }
    // Constructed with the fixture and so before SetUp, which needs the temporary store in place
    // when it runs the tool.
    TempStore store;
};

TEST_F(ComponentTest, RegisteredByToolUnregisteredAgainNotCreated) {
    const ToolRun listed = run("--list");
    ASSERT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.out.find("class\t{F29EE800-CACC-4876-A505-6BC5743A8619}\tQzComTest.Sample\t"),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("interface\t{E4090A67-D2FE-4C26-9865-097E61518746}\tSample___v0\t"),
              std::string::npos);
    EXPECT_NE(listed.out.find("typelib\t{34F18767-C0DE-49C5-A4AA-6FA4130C5DD3}\tQzComTest\t1.0\t"),
              std::string::npos);

    ASSERT_EQ(run("-u " + component).exitCode, 0);
    EXPECT_TRUE(qz::registry::readStore().empty());
    // Classes of a loaded module are found without the store, so the "not registered" checks below
    // hold only while the component is not in this process.
    if (componentLoaded())
        GTEST_SKIP() << "the component was loaded by an earlier test of this process";
    qz::ComPtr<IUnknown> none;
    EXPECT_EQ(CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, none.putVoid()),
              REGDB_E_CLASSNOTREG);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"QzComTest.Sample", &clsid), CO_E_CLASSSTRING);
    try {
        // With a source given, the error carries that name and the platform's text instead of the
        // detailed reason.
        qz::createObject<_Sample>(u"QzComTest.Sample", u"Caller");
        FAIL();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), 429);
        EXPECT_EQ(e.source(), u"Caller");
        EXPECT_EQ(e.description(), u"ActiveX component can't create object");
    }
    // The refused creations must not have brought the library in by the way.
    EXPECT_FALSE(componentLoaded());

    // registered again, it is found and loaded
    ASSERT_EQ(run(component).exitCode, 0);
    // The same ProgID failed a moment ago in this process, so this also shows that a failed
    // look-up is not held against a later registration.
    ASSERT_EQ(CLSIDFromProgID(u"qzcomtest.SAMPLE", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Sample);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, none.putVoid()), S_OK);
    EXPECT_TRUE(componentLoaded());
    qz::ComPtr<IUnknown> aggregated;
    EXPECT_EQ(CoCreateInstance(clsid, none.get(), CLSCTX_INPROC_SERVER, IID_IUnknown, aggregated.putVoid()),
              CLASS_E_NOAGGREGATION);
}

TEST_F(ComponentTest, CalledThroughVtableAndDispatch) {
    {
        // The enclosing block ends the life of the smart pointers and strings before the last
        // check, which expects the component to have no objects left.
        qz::ComPtr<_Sample> sample = qz::createObject<_Sample>(u"QZCOMTEST.sample");
        // S_FALSE means "not yet": the sample just created keeps the component in use.
        EXPECT_EQ(componentCanUnload(), S_FALSE);

        // vtable
        qz::Bstr name(u"vtable");
        ASSERT_EQ(sample->put_Name(name.get()), S_OK);
        qz::Bstr got;
        ASSERT_EQ(sample->get_Name(got.out()), S_OK);
        EXPECT_EQ(got, u"vtable");

        // IDispatch by name: named arguments in any case, a by-reference argument changed by
        // the callee, an optional argument left out
        qz::ComPtr<IDispatch> disp = sample.as<IDispatch>();
        EXPECT_EQ(qz::getProperty(disp.get(), u"NAME").toString(), u"vtable");
        qz::Bstr who(u"ann");
        // The Variant points at the string pointer inside who, so the callee can replace the
        // string and who must outlive the call. The greeting still has the text as passed in,
        // "ann", while who ends as "ANN".
        const Variant whoRef = Variant::refTo(who.inOut());
        EXPECT_EQ(qz::callMethod(disp.get(), u"GREET", {qz::named(u"wHo", whoRef)}).toString(),
                  u"Hello, ann.");
        EXPECT_EQ(who, u"ANN");

        // an object of this program held by the component, released with it
        qz::ComPtr<_Sample> partner = qz::createObject<_Sample>(u"QzComTest.Sample");
        qz::putRefProperty(disp.get(), u"partner", Variant::fromObject(partner.as<IDispatch>().get()));
        qz::ComPtr<_Sample> back;
        ASSERT_EQ(sample->get_Partner(back.put()), S_OK);
        EXPECT_EQ(back.get(), partner.get());

        // the record comes back through Invoke
        qz::putProperty(disp.get(), u"Level", Variant::fromInt32(4));
        const Variant last = qz::getProperty(disp.get(), u"Last");
        // The record takes its number from the Level put just before, 4.
        EXPECT_EQ(qz::recordField(last.raw(), u"number").toInt32(), 4);
    }
    EXPECT_EQ(componentCanUnload(), S_OK); // every reference was released
}

TEST_F(ComponentTest, RuntimeErrorArrivesWithNumberSourceAndDescription) {
    qz::ComPtr<_Sample> sample = qz::createObject<_Sample>(u"QzComTest.Sample");
    qz::Bstr text(u"Non è stato trovato il file");
    const HRESULT hr = sample->Fail(50001, text.get());
    // The number sits in the low 16 bits below 0x800A: 50001 is 0xC351, which gives 0x800AC351.
    EXPECT_EQ(hr, static_cast<HRESULT>(0x800AC351u));
    try {
        // The HRESULT holds only the number; source and description come from the thread's error
        // information, so check has to follow the failing call before another one replaces it.
        qz::check(hr);
        FAIL();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), 50001);
        EXPECT_EQ(e.source(), u"QzComTest.Sample");
        EXPECT_EQ(e.description(), u"Non è stato trovato il file");
    }
    try {
        // The same error through Invoke: callMethod raises it itself, so there is no HRESULT to
        // check.
        qz::callMethod(sample.as<IDispatch>().get(), u"fail",
                       {Variant::fromInt32(91), Variant::fromString(u"gone")});
        FAIL();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), 91);
        EXPECT_EQ(e.source(), u"QzComTest.Sample");
        EXPECT_EQ(e.description(), u"gone");
    }
}

TEST_F(ComponentTest, TypeLibraryListing) {
    const ToolRun r = run("--typelib " + component);
    ASSERT_EQ(r.exitCode, 0);
    // The whole output is compared, tabs and order included, so a change to the component's
    // interfaces has to be made here too. A property has one row for each accessor and both share
    // an id, as the get and let of Level do with 0x68030002.
    EXPECT_EQ(
        r.out,
        "library\tQzComTest\t{34F18767-C0DE-49C5-A4AA-6FA4130C5DD3}\t1.0\n"
        "coclass\tSample\t{F29EE800-CACC-4876-A505-6BC5743A8619}\t0x2\tQzComTest.Sample\t_Sample\n"
        "interface\t_Sample\t{CECFAEAE-05FA-476B-A4EE-248EF6D05D46}\t0x11d0\t1.0\n"
        "member\t_Sample\tName\t0x68030003\tget\t\n"
        "member\t_Sample\tName\t0x68030003\tlet\tRHS:BSTR:in\n"
        "member\t_Sample\tLevel\t0x68030002\tget\t\n"
        "member\t_Sample\tLevel\t0x68030002\tlet\tlevel:short:in\n"
        "member\t_Sample\tPartner\t0x68030001\tget\t\n"
        "member\t_Sample\tPartner\t0x68030001\tset\tRHS:_Sample*:in\n"
        "member\t_Sample\tValue\t0x68030000\tget\t\n"
        "member\t_Sample\tValue\t0x68030000\tlet\tRHS:VARIANT:in\n"
        "member\t_Sample\tGreet\t0x60030000\tmethod\twho:BSTR:inout,loud:VARIANT_BOOL:inout:optional=False\n"
        "member\t_Sample\tSwap\t0x60030001\tmethod\ta:long:inout,b:long:inout\n"
        "member\t_Sample\tTail\t0x60030002\tmethod\tfirst:long:in,extra:VARIANT:in:optional\n"
        "member\t_Sample\tFail\t0x60030003\tmethod\tnumber:long:in,description:BSTR:in\n"
        "member\t_Sample\tLast\t0x68030004\tget\t\n"
        "interface\t_SampleTotals\t{0DB33D4D-FC9B-4804-B76F-AB5035BB117E}\t0x11d0\t1.0\n"
        "member\t_SampleTotals\tTotal\t0x68030000\tget\t\n"
        "member\t_SampleTotals\tAdd\t0x60030000\tmethod\tamount:long:in\n"
        "alias\tSample___v0\t{E4090A67-D2FE-4C26-9865-097E61518746}\t_Sample\t1.0\n"
        "record\tSampleRecord\t{A85681E7-1CC6-4BDA-ACCF-32A1181B2DE4}\n"
        "field\tSampleRecord\ttext\tBSTR\n"
        "field\tSampleRecord\tnumber\tlong\n");
}

// qzregsvr says which store it wrote or read; a library in the store's folder goes in relative.
TEST_F(ComponentTest, ToolNamesTheStore) {
    // Removes the entry made by SetUp, so that the listing below can show only the copy registered
    // next.
    EXPECT_EQ(run("-u " + component).out, "unregistered " + component + " from " + store.path() + "\n");
    const std::string beside = store.folder() + "/store/QzComTest.so";
    std::filesystem::copy_file(component, beside);
    EXPECT_EQ(run(beside).out, "registered " + beside + " in " + store.path() + "\n");
    const ToolRun listed = run("--list");
    EXPECT_EQ(listed.exitCode, 0);
    // The tab right before QzComTest.so shows that the stored field is the bare file name,
    // although the tool's message gave the full path.
    EXPECT_NE(listed.out.find("\tQzComTest.Sample\tQzComTest.so\tApartment\n"), std::string::npos)
        << listed.out;
    EXPECT_EQ(run("--version").out, "qzregsvr 27.2\n");
}

TEST_F(ComponentTest, ListingAStoreThatCannotBeReadFails) {
    std::filesystem::remove(store.path());
    EXPECT_EQ(run("--list").exitCode, 0) << "no store: nothing registered";
    // A directory in the store's place exists but cannot be read as a store, unlike the absent
    // file above, which counts as empty.
    std::filesystem::create_directory(store.path());
    // Opens its own pipe because run() discards standard error, where the message is expected.
    const std::string command = std::string(QZ_REGSVR) + " --list 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    EXPECT_NE(WEXITSTATUS(pclose(pipe)), 0);
    EXPECT_TRUE(read);
    EXPECT_EQ(std::string(line), "qzregsvr: store " + store.path() + " is not a file\n");
}

TEST_F(ComponentTest, ToolExitCodes) {
    // Exit code 2 answers a command line that cannot be carried out as written: nothing to do,
    // --system alone, an unknown option. Code 1 answers a proper command whose library fails.
    EXPECT_EQ(run("").exitCode, 2);
    EXPECT_EQ(run("--help").exitCode, 0);
    EXPECT_EQ(run("--system").exitCode, 2);
    EXPECT_EQ(run("-x " + component).exitCode, 2);
    EXPECT_EQ(run("/no/such/library.so").exitCode, 1);
    EXPECT_EQ(run("--typelib /no/such/library.so").exitCode, 1);
    EXPECT_EQ(run(std::string("-u ") + QZCOM_LIBRARY).exitCode, 1); // loads, but is no component library
}

} // namespace
