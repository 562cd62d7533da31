#include "CannedReplies.h"

#include "qzcom/Text.h"
#include "tessaro/wire/Envelope.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

namespace qz::testservice {

namespace fs = std::filesystem;
namespace wire = tessaro::wire;

const char OversizeHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\"><result><string>";

namespace {
bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name == "default")
        return false;
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-' || c == '.';
        if (!allowed)
            return false;
    }
    return name.front() != '.';
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<long long> readNumber(const fs::path& path) {
    std::optional<std::string> text = readFile(path);
    if (!text)
        return std::nullopt;
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r' || text->back() == ' '))
        text->pop_back();
    long long number = 0;
    const auto result = std::from_chars(text->data(), text->data() + text->size(), number);
    if (result.ec != std::errc() || result.ptr != text->data() + text->size() || number < 0)
        return std::nullopt;
    return number;
}

std::string emptyResponse(const std::string& requestId) {
    wire::Reply reply;
    reply.requestId = requestId;
    reply.result = wire::Object{u"QZ_VORTAK.VortakResponse", {}};
    return wire::encodeReply(reply);
}
} // namespace

Answer CannedReplies::answerFor(const std::string& operation, const std::string& requestId) const {
    const auto file = [this](const std::string& name, const char* extension) {
        return folder_ / (name + extension);
    };
    const auto hasAnswer = [&](const std::string& name) {
        for (const char* extension : {".status", ".fault", ".oversize", ".xml"}) {
            if (fs::exists(file(name, extension)))
                return true;
        }
        return false;
    };
    const std::string own = isPlainName(operation) ? operation : std::string("default");
    const std::string name = hasAnswer(own) ? own : std::string("default");

    Answer answer;
    const std::string delayName = fs::exists(file(own, ".delay")) ? own : std::string("default");
    if (fs::exists(file(delayName, ".delay"))) {
        if (std::optional<long long> delay = readNumber(file(delayName, ".delay")))
            answer.delay = std::chrono::milliseconds(*delay);
        else
            answer.problem = delayName + ".delay holds no number of milliseconds";
    }

    if (fs::exists(file(name, ".status"))) {
        std::optional<long long> status = readNumber(file(name, ".status"));
        if (!status || *status < 100 || *status > 599) {
            answer.problem = name + ".status holds no HTTP status";
        } else {
            answer.kind = Answer::Kind::Status;
            answer.status = static_cast<int>(*status);
            answer.body = "canned HTTP status " + std::to_string(*status) + "\n";
        }
    } else if (fs::exists(file(name, ".fault"))) {
        std::string text = readFile(file(name, ".fault")).value_or("");
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        wire::Reply reply;
        reply.requestId = requestId;
        reply.fault = fromUtf8(text);
        answer.body = wire::encodeReply(reply);
    } else if (fs::exists(file(name, ".oversize"))) {
        if (std::optional<long long> size = readNumber(file(name, ".oversize"))) {
            answer.kind = Answer::Kind::Oversize;
            answer.oversize = static_cast<std::size_t>(*size);
        } else {
            answer.problem = name + ".oversize holds no number of bytes";
        }
    } else if (fs::exists(file(name, ".xml"))) {
        std::optional<std::string> body = readFile(file(name, ".xml"));
        if (body)
            answer.body = std::move(*body);
        else
            answer.problem = name + ".xml cannot be read";
    } else {
        answer.body = emptyResponse(requestId);
    }
    return answer;
}

} // namespace qz::testservice
