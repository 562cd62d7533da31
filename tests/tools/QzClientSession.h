#pragma once
// A folder with the loopback service, its canned replies and request file, the gateway
// configuration it wrote and a log folder; qzclient runs against them as a user runs it.

#include "Json.h"
#include "QzClientProcess.h"
#include "qztestservice/ServiceProcess.h"
#include "support/ClosedPort.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz::test {

class QzClientSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // qzclient --config <configuration> --log-dir <log folder> WORDS...
    QzClientRun qzclient(const std::vector<std::string>& words) const;
    // The same with another configuration file (one that may be missing).
    QzClientRun qzclient(const std::filesystem::path& configuration,
                         const std::vector<std::string>& words) const;

    void reply(const std::string& file, const std::string& content) const;
    void clearReplies() const;
    // Stops the service; its port stays closed until the test ends.
    void stopService();

    // Every request the service recorded, in order.
    std::vector<Json> requests() const;
    // The log file the library wrote (QZ_VORTAK.Log in the log folder).
    std::string logFile() const;

    std::filesystem::path folder;
    std::filesystem::path configuration; // written by the service, pointing at it

private:
    std::optional<testsupport::TempFolder> temp_;
    std::unique_ptr<testservice::ServiceProcess> service_;
    std::optional<testsupport::ClosedPort> stoppedPort_;
};

// The first property of a record class that holds a wrappedString, from its type information.
std::string firstTextProperty(const std::string& recordClass);

// A reply envelope as the loopback service sends it.
std::string replyEnvelope(const std::string& result);

} // namespace qz::test
