/*
 * Chooses the answer to one request by looking for files named after the operation. The name is
 * settled first, own or default, then the delay, and then the first kind of file found fills the
 * answer. A file that cannot be used is reported in the answer's problem text instead of an
 * exception. Bodies are shared pointers to constant text, so a canned XML file is passed on
 * without a copy.
 */
#include "CannedReplies.h"

#include "qzcom/Text.h"
#include "tessaro/wire/Envelope.h"

#include <charconv>
#include <optional>

namespace qz::testservice {

namespace wire = tessaro::wire;

const char OversizeHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply version=\"1\"><result><string>";

namespace {
// The name comes from the request and becomes part of a file name. Without slashes or a leading
// dot it stays inside the replies folder. Bytes of non-ASCII UTF-8 characters are refused too.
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

std::optional<long long> readNumber(const ReplyFolder::View& folder, const std::string& name) {
    const std::shared_ptr<const std::string> content = folder.read(name);
    if (!content)
        return std::nullopt;
    std::optional<std::string> text = *content;
    // Editors and shells end a file with a line break, so "250\n" is read as 250.
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r' || text->back() == ' '))
        text->pop_back();
    long long number = 0;
    const auto result = std::from_chars(text->data(), text->data() + text->size(), number);
    // The whole text must be one number. "250 ms", " 250", "-1", an empty file and a value too
    // large for long long all give no number.
    if (result.ec != std::errc() || result.ptr != text->data() + text->size() || number < 0)
        return std::nullopt;
    return number;
}

std::shared_ptr<const std::string> text(std::string content) {
    return std::make_shared<const std::string>(std::move(content));
}

std::shared_ptr<const std::string> emptyResponse(const std::string& requestId) {
    wire::Reply reply;
    reply.requestId = requestId;
    reply.result = wire::Object{u"QZ_VORTAK.VortakResponse", {}};
    return text(wire::encodeReply(reply));
}
} // namespace

Answer CannedReplies::answerFor(const std::string& operation, const std::string& requestId) const {
    const ReplyFolder::View folder = folder_.view();
    const auto file = [](const std::string& name, const char* extension) { return name + extension; };
    const auto exists = [&](const std::string& name) { return folder.exists(name); };
    const auto hasAnswer = [&](const std::string& name) {
        // The delay is not in this list, so a folder with only OP.delay still answers from
        // default.*, after OP's own delay.
        for (const char* extension : {".status", ".fault", ".oversize", ".xml"}) {
            if (exists(file(name, extension)))
                return true;
        }
        return false;
    };
    const std::string own = isPlainName(operation) ? operation : std::string("default");
    // The choice is made once for all kinds: with OP.xml and default.status present, OP.xml is
    // used although a status file normally comes first.
    const std::string name = hasAnswer(own) ? own : std::string("default");

    Answer answer;
    const std::string delayName = exists(file(own, ".delay")) ? own : std::string("default");
    if (exists(file(delayName, ".delay"))) {
        // An unusable delay does not end the search. The rest of the answer is still filled in,
        // and a later problem replaces this text.
        if (std::optional<long long> delay = readNumber(folder, file(delayName, ".delay")))
            answer.delay = std::chrono::milliseconds(*delay);
        else
            answer.problem = delayName + ".delay holds no number of milliseconds";
    }

    if (exists(file(name, ".status"))) {
        std::optional<long long> status = readNumber(folder, file(name, ".status"));
        if (!status || *status < 100 || *status > 599) {
            answer.problem = name + ".status holds no HTTP status";
        } else {
            answer.kind = Answer::Kind::Status;
            answer.status = static_cast<int>(*status);
            answer.body = text("canned HTTP status " + std::to_string(*status) + "\n");
        }
    } else if (exists(file(name, ".fault"))) {
        const std::shared_ptr<const std::string> content = folder.read(file(name, ".fault"));
        std::string fault = content ? *content : std::string();
        // The line feed is removed before the carriage return, so "text\r\n" becomes "text", while
        // "text\n\n" keeps one line break.
        if (!fault.empty() && fault.back() == '\n')
            fault.pop_back();
        if (!fault.empty() && fault.back() == '\r')
            fault.pop_back();
        wire::Reply reply;
        // Generated envelopes carry the id of the request. A canned XML body goes out unchanged,
        // with whatever id it holds.
        reply.requestId = requestId;
        reply.fault = fromUtf8(fault);
        answer.body = text(wire::encodeReply(reply));
    } else if (exists(file(name, ".oversize"))) {
        if (std::optional<long long> size = readNumber(folder, file(name, ".oversize"))) {
            answer.kind = Answer::Kind::Oversize;
            answer.oversize = static_cast<std::size_t>(*size);
        } else {
            answer.problem = name + ".oversize holds no number of bytes";
        }
    } else if (exists(file(name, ".xml"))) {
        // The file may disappear between the check and the read, so an empty pointer is reported
        // as a problem.
        if (std::shared_ptr<const std::string> body = folder.read(file(name, ".xml")))
            answer.body = std::move(body);
        else
            answer.problem = name + ".xml cannot be read";
    } else {
        answer.body = emptyResponse(requestId);
    }
    return answer;
}

} // namespace qz::testservice
