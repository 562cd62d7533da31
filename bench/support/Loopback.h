#pragma once
// The loopback service of the benchmarks: a folder of its own with the canned replies, the
// service on it, and the gateway configuration file it writes (gateway.xml in the folder).

#include "PairedRounds.h"
#include "qztestservice/ServiceProcess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qz::bench {

struct Loopback {
    std::filesystem::path folder;
    std::unique_ptr<testservice::ServiceProcess> service;

    // The service on processor `serviceCpu`, then this process on `clientCpu` (-1: where they are).
    Loopback(int serviceCpu, int clientCpu) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qz-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        std::filesystem::create_directory(folder / "replies");
        testservice::ServiceOptions options;
        options.replies = folder / "replies";
        options.requests = "/dev/null";
        options.writeConfig = folder / "gateway.xml";
        service = startOn(serviceCpu, "the service",
                          [&] { return std::make_unique<testservice::ServiceProcess>(options); });
        pinTo(0, clientCpu, "the benchmark");
    }
    ~Loopback() {
        service.reset();
        std::filesystem::remove_all(folder);
    }
    Loopback(const Loopback&) = delete;
    Loopback& operator=(const Loopback&) = delete;

    // The canned reply of an operation (the service reads it again when it changes).
    void reply(const std::string& operation, const std::string& body) const {
        std::ofstream(folder / "replies" / (operation + ".xml"), std::ios::binary | std::ios::trunc) << body;
    }
    pid_t servicePid() const { return service->pid(); }
};

// A reply envelope holding a QZ_VORTAK.VortakResponse with no error and `result` (the XML of a
// value) as its Result.
inline std::string responseReply(std::string_view result) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\"><result>"
           "<object type=\"QZ_VORTAK.VortakResponse\">"
           "<property name=\"ErrorCode\" type=\"Tessaro.wrappedLong\"><long>0</long></property>"
           "<property name=\"ErrorDescr\" type=\"Tessaro.wrappedString\"><string></string></property>"
           "<property name=\"Result\" type=\"Variant\">" +
           std::string(result) + "</property></object></result></reply>\n";
}

} // namespace qz::bench
