/*
 * Checks how a module learns its own folder, name and handle, and how a thread learns its
 * identifier. Probe loads a second library and calls its exported probeFacts, so the same question
 * is asked from two modules of one process. The last test installs scripted services, and the
 * answers then reach the probe library too, so both modules must share one set of services.
 */
#include "qzcom/Text.h"
#include "qzhost/ScriptedServices.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using qz::host::LibraryFacts;
using qz::host::moduleNameOf;

// The probe library, loaded for one test.
class Probe {
public:
    Probe()
        : handle_(::dlopen(QZHOST_PROBE_PATH, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ != nullptr) {
            // If dlsym finds nothing, facts_ stays null, which is what loaded() reports.
            facts_ = reinterpret_cast<void (*)(LibraryFacts*)>(::dlsym(handle_, "probeFacts"));
        }
    }
    ~Probe() {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }
    // A copy would make two destructors close the same handle.
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool loaded() const { return facts_ != nullptr; }
    // Calls through facts_ unchecked, so loaded() must be true first.
    LibraryFacts facts() const {
        LibraryFacts out;
        facts_(&out);
        return out;
    }
    void* handle() const { return handle_; }

private:
    void* handle_;
    void (*facts_)(LibraryFacts*) = nullptr;
};

TEST(Application, FactsOfALibraryLoadedWithDlopen) {
    Probe probe;
    ASSERT_TRUE(probe.loaded()) << ::dlerror();
    const LibraryFacts facts = probe.facts();
    const std::filesystem::path file(QZHOST_PROBE_PATH);
    EXPECT_EQ(facts.folder, qz::fromUtf8(file.parent_path().string()));
    EXPECT_EQ(facts.moduleName, u"HostProbe");

    // dladdr gives the load address of the module that holds probeFacts. The instance handle must
    // equal that address, not the handle returned by dlopen.
    Dl_info info{};
    ASSERT_NE(::dladdr(::dlsym(probe.handle(), "probeFacts"), &info), 0);
    EXPECT_EQ(facts.instanceHandle, reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    EXPECT_EQ(probe.facts().instanceHandle, facts.instanceHandle); // stable

    // The test program is another module, with another handle.
    const LibraryFacts program = qz::host::thisLibrary();
    EXPECT_EQ(program.moduleName, u"qzhost_tests");
    EXPECT_NE(program.instanceHandle, facts.instanceHandle);
}

TEST(Application, ThreadIdentifierIsTheCallingThreads) {
    qz::host::LoaderApplication application;
    EXPECT_EQ(application.threadId(), ::gettid());
    std::int32_t other = 0;
    // join() ends the write to other before it is read below.
    std::thread([&] { other = application.threadId(); }).join();
    EXPECT_NE(other, 0);
    EXPECT_NE(other, application.threadId());
}

TEST(Application, ModuleNameIsTheFileNameWithoutExtension) {
    // One extension goes, so "a.b.c" gives "a.b", but version numbers after .so go with it:
    // "libqzhost.so.27.2" gives "libqzhost". A leading dot starts no extension.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"QZ_VORTAK.so", u"QZ_VORTAK"}, {u"Lumvek.so", u"Lumvek"},   {u"libqzhost.so.27.2", u"libqzhost"},
        {u"tool.bin", u"tool"},          {u"tool", u"tool"},          {u"a.b.c", u"a.b"},
        {u".hidden", u".hidden"},        {u"libsolo.so", u"libsolo"},
    };
    for (const auto& [file, module] : cases) {
        EXPECT_EQ(moduleNameOf(file), module) << qz::toUtf8(file);
    }
}

TEST(Application, ScriptedFactsAnswerAsTheTestSays) {
    qz::host::ScriptedServices scripted;
    scripted.install();
    scripted.application().facts = {u"/opt/qz", u"QZ_VORTAK", 1234};
    scripted.application().thread = 77;
    const LibraryFacts facts = qz::host::thisLibrary();
    EXPECT_EQ(facts.folder, u"/opt/qz");
    EXPECT_EQ(facts.instanceHandle, 1234u);
    EXPECT_EQ(qz::host::services().application().threadId(), 77);
    EXPECT_EQ(scripted.application().asked.size(), 1u);

    // Two libraries of one process told apart by their real module names.
    Probe probe;
    ASSERT_TRUE(probe.loaded());
    // The entry is looked up by the real name, HostProbe, and wins over the general facts. The
    // test program has no entry and still gets those.
    scripted.application().byModule[u"HostProbe"] = {u"/opt/lumvek", u"Lumvek", 99};
    EXPECT_EQ(probe.facts().moduleName, u"Lumvek");
    EXPECT_EQ(qz::host::thisLibrary().moduleName, u"QZ_VORTAK");
}

} // namespace
