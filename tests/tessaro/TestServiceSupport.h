/*
 * Gives each test a service process of its own, with the replies folder and the request file
 * inside a temporary folder. SetUp creates the folder and starts the service with default options;
 * a test that needs others calls start again, which replaces the process. configuration() reads
 * the address of the service then running, so it has to be called after the last start.
 */
#pragma once
// A fixture that runs qz-test-service in a temporary folder for one test.

#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "qztestservice/ServiceProcess.h"
#include "tessaro/wire/Client.h"
#include "WireSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace qz::tessaro::wire::test {

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(replies);
        start({});
    }

    void start(testservice::ServiceOptions options) {
        // The old service is destroyed before the new one is made, so two of them never share the
        // request file.
        service.reset();
        options.replies = replies;
        options.requests = requests;
        service = std::make_unique<testservice::ServiceProcess>(options);
    }

    Configuration configuration() const {
        Configuration c;
        c.address = service->address();
        return c;
    }

    void reply(const std::string& file, const std::string& content) const {
        writeFile(replies / file, content);
    }

    // The error a call raises; fails the test when it raises none.
    static RuntimeError callError(Client& client, const Request& request) {
        try {
            client.call(request);
        } catch (const RuntimeError& error) {
            return error;
        }
        ADD_FAILURE() << "the call went through";
        return RuntimeError(0, u"", u"");
    }

    // Declared first because both paths are built from it. It is also destroyed last, after the
    // service that uses the folder.
    TempFolder folder;
    std::filesystem::path replies = folder / "replies";
    std::filesystem::path requests = folder / "requests.jsonl";
    std::unique_ptr<testservice::ServiceProcess> service;
};

} // namespace qz::tessaro::wire::test
