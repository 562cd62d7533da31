/*
 * Gives each test a temporary folder and a running loopback service, and runs qzclient against
 * both. Canned replies are written into a folder the service reads, and its requests come back
 * through a file of JSON lines. The configuration that qzclient gets is the one the service writes
 * at its start, so SetUp must finish before the first run.
 */
#include "QzClientSession.h"

#include "qzcom/Com.h"
#include "support/Files.h"

namespace qz::test {

namespace fs = std::filesystem;

using testsupport::readFile;

void QzClientSession::SetUp() {
    temp_.emplace("qzclient-test");
    folder = temp_->path();
    // The folders are made before the service starts, since it is given the replies folder on its
    // command line.
    fs::create_directory(folder / "replies");
    fs::create_directory(folder / "log");
    configuration = folder / "gateway.xml";
    service_ = std::make_unique<testservice::ServiceProcess>(
        testservice::ServiceOptions{folder / "replies", folder / "requests.jsonl", configuration, {}, {}});
}

void QzClientSession::TearDown() {
    // The service goes first because it still uses files in the temporary folder.
    service_.reset();
    stoppedPort_.reset();
    temp_.reset();
}

void QzClientSession::stopService() {
    // The port has to be read while the service object exists; only after it is gone can
    // ClosedPort take the number over.
    const int port = service_->port();
    service_.reset();
    stoppedPort_.emplace(port);
}

QzClientRun QzClientSession::qzclient(const std::vector<std::string>& words) const {
    return qzclient(configuration, words);
}

QzClientRun QzClientSession::qzclient(const fs::path& config, const std::vector<std::string>& words) const {
    // The options stand before the command, where qzclient expects them.
    std::vector<std::string> arguments{"--config", config.string(), "--log-dir", (folder / "log").string()};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return runQzClient(arguments);
}

void QzClientSession::reply(const std::string& file, const std::string& content) const {
    testsupport::writeFile(folder / "replies" / file, content);
}

void QzClientSession::clearReplies() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "replies"))
        fs::remove(entry.path());
}

std::vector<Json> QzClientSession::requests() const {
    std::vector<Json> list;
    const std::string all = readFile(folder / "requests.jsonl");
    std::size_t start = 0;
    // Only text ended by a line break is parsed, so a last line still being written is left out.
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        list.push_back(parseJson(std::string_view(all).substr(start, end - start)));
    return list;
}

std::string QzClientSession::logFile() const {
    return readFile(folder / "log" / "QZ_VORTAK.Log");
}

std::string firstTextProperty(const std::string& recordClass) {
    const ComPtr<IDispatch> record = createObject<IDispatch>(fromUtf8("QZ_VORTAK." + recordClass));
    const InterfaceDesc* desc = describeObject(record.get());
    if (desc)
        for (const MemberDesc& member : desc->members)
            if (member.kind == MemberKind::Get && member.result.interfaceName == u"wrappedString")
                return toUtf8(member.name);
    // A missing description and a class without such a property end here alike: the test is marked
    // as failed and gets an empty name.
    ADD_FAILURE() << recordClass << " has no wrappedString property";
    return {};
}

std::string replyEnvelope(const std::string& result) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\"><result>" + result +
           "</result></reply>\n";
}

} // namespace qz::test
