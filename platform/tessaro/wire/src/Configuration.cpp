/*
 * Reads the gateway's XML configuration into a Configuration and writes one back as XML. Parsing
 * checks the root element, then hands each child to the entry of a settings table that bears its
 * name, which reads, checks and stores the value. A failure throws at once, so a half-filled
 * configuration does not reach the caller. Reading and writing agree on how white space at the
 * ends of a value is kept: written as a character reference it belongs to the value, written
 * plainly it is layout.
 */
#include "tessaro/wire/Configuration.h"

#include "Address.h"
#include "CertificateFile.h"
#include "SafeXml.h"
#include "WholeFile.h"
#include "XmlText.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <vector>

namespace qz::tessaro::wire {

namespace {
namespace fs = std::filesystem;

constexpr std::size_t MaxFileSize = 1024 * 1024;
// One day, 86,400,000 ms.
constexpr long long MaxTimeoutMs = 24LL * 60 * 60 * 1000;
// 2 GiB; the value 2147483648 itself is still accepted, and fits a 32-bit size_t.
constexpr long long MaxReplyLimit = 1LL << 31;

bool isWhiteSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void invalid(const fs::path& origin, const std::string& what) {
    throw RuntimeError(err::ConfigInvalid, err::Source,
                       fromUtf8("configuration file " + origin.string() + ": " + what));
}

// Reads values out of elements and reports errors with their place in the file. It only refers to
// the text and the path, so both must outlive it, and the text must be the one the nodes were
// parsed from, or the line numbers would be wrong.
class Reader {
public:
    Reader(std::string_view text, const fs::path& origin)
        : text_(text)
        , origin_(origin) {}

    [[noreturn]] void fail(const pugi::xml_node& at, const std::string& what) const {
        const std::ptrdiff_t offset = at.offset_debug();
        // A negative offset means that pugixml cannot tell the position; the message then goes
        // without a line.
        const std::string line =
            offset >= 0
                ? "line " + std::to_string(xml::lineOf(text_, static_cast<std::size_t>(offset))) + ": "
                : "";
        invalid(origin_, line + "<" + at.name() + "> " + what);
    }

    // The element's text without the white space written around it; white space written as a
    // reference (`&#32;`, `&#13;`, ...) is kept, so that any name reads back as it was written.
    std::string text(const pugi::xml_node& element) const {
        if (element.first_attribute())
            fail(element, "takes no attributes");
        std::string value;
        // The part of value to return is [keptFrom, keptTo). It spans from the first to the last
        // character that is not plain white space, so blanks inside a value survive.
        std::size_t keptFrom = std::string::npos;
        std::size_t keptTo = 0;
        // Called after something has been appended at `from`, since the new end is taken from the
        // size of value. With " a&#32;" and a line feed after it, value is 4 characters long and
        // the range ends as [1, 3): the "a" and the referenced space.
        const auto keep = [&](std::size_t from) {
            keptFrom = std::min(keptFrom, from);
            keptTo = value.size();
        };
        for (const pugi::xml_node& child : element.children()) {
            const pugi::xml_node_type type = child.type();
            if (type == pugi::node_comment || type == pugi::node_pi)
                continue;
            if (type != pugi::node_pcdata && type != pugi::node_cdata)
                fail(element, "holds elements where a value belongs");
            const std::string_view raw = child.value();
            for (std::size_t i = 0; i < raw.size(); ++i) {
                const std::size_t at = value.size();
                // The document was parsed with its references left as written, so they are
                // resolved here. In a CDATA section '&' is an ordinary character.
                if (raw[i] == '&' && type == pugi::node_pcdata) {
                    const std::size_t end = raw.find(';', i);
                    xml::appendReferenced(value, raw.substr(i, end - i + 1));
                    // Moves to the ';' and the loop goes on behind it; each reference must
                    // therefore be complete by the time it gets here.
                    i = end;
                    keep(at);
                } else {
                    value += raw[i];
                    if (!isWhiteSpace(raw[i]))
                        keep(at);
                }
            }
        }
        // Nothing was kept, so the element is empty or blank. No setting can thus be given an
        // empty value; to leave it unset, the element is left out.
        if (keptFrom == std::string::npos)
            fail(element, "is empty");
        return value.substr(keptFrom, keptTo - keptFrom);
    }

    long long number(const pugi::xml_node& element, long long maximum) const {
        const std::string value = text(element);
        long long n = 0;
        const auto result = std::from_chars(value.data(), value.data() + value.size(), n);
        // The whole text must be used up, so "10s" fails, as do "+5", a number too large for long
        // long, and anything below 1.
        if (result.ec != std::errc() || result.ptr != value.data() + value.size() || n < 1 || n > maximum)
            fail(element, "must be a whole number from 1 to " + std::to_string(maximum));
        return n;
    }

    // A relative name counts from the directory of the configuration file, not from the working
    // directory: "ca.pem" in /etc/gw/gateway.xml becomes /etc/gw/ca.pem. If the origin has no
    // directory part, the name stays as it is.
    std::string file(const pugi::xml_node& element) const {
        const fs::path name = fs::path(text(element));
        return (name.is_relative() && origin_.has_parent_path() ? origin_.parent_path() / name : name)
            .string();
    }

private:
    std::string_view text_;
    const fs::path& origin_;
};

using Setter = std::function<void(const Reader&, const pugi::xml_node&, Configuration&)>;

struct Setting {
    std::string_view element;
    Setter set;
};

// The elements that <gateway> may hold; a name not in this table is refused. A new setting also
// needs a line in configurationXml, or it would be lost when a configuration is written.
const Setting Settings[] = {
    {"address",
     [](const Reader& r, const pugi::xml_node& e, Configuration& c) {
         c.address = r.text(e);
         // The problem text completes the sentence that fail begins with the element's name.
         if (auto problem = addressProblem(c.address))
             r.fail(e, *problem);
     }},
    {"connectTimeoutMs",
     [](const Reader& r, const pugi::xml_node& e, Configuration& c) {
         c.connectTimeout = std::chrono::milliseconds(r.number(e, MaxTimeoutMs));
     }},
    {"totalTimeoutMs",
     [](const Reader& r, const pugi::xml_node& e, Configuration& c) {
         c.totalTimeout = std::chrono::milliseconds(r.number(e, MaxTimeoutMs));
     }},
    {"verifyTls",
     [](const Reader& r, const pugi::xml_node& e, Configuration& c) {
         const std::string value = r.text(e);
         // Only these two spellings are taken; "1" or "True" is an error and does not silently
         // mean false.
         if (value != "true" && value != "false")
             r.fail(e, "must be true or false");
         c.verifyTls = value == "true";
     }},
    {"caFile",
     [](const Reader& r, const pugi::xml_node& e, Configuration& c) {
         c.caFile = r.file(e);
         if (auto problem = certificateFileProblem(c.caFile))
             r.fail(e, *problem);
     }},
    {"proxy",
     [](const Reader& r, const pugi::xml_node& e, Configuration& c) {
         c.proxy = r.text(e);
         if (auto problem = proxyProblem(c.proxy))
             r.fail(e, *problem);
     }},
    {"replyLimitBytes",
     [](const Reader& r, const pugi::xml_node& e, Configuration& c) {
         c.replyLimit = static_cast<std::size_t>(r.number(e, MaxReplyLimit));
     }},
    {"traceFile",
     [](const Reader& r, const pugi::xml_node& e, Configuration& c) { c.traceFile = r.file(e); }},
};

bool isBlank(std::string_view text) noexcept {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// One setting, read back by Reader::text exactly as it stands here: escaped as the envelopes are
// (a carriage return as `&#13;`, which no parser turns into a line feed), and the white space at
// either end as references, which are not trimmed.
void appendElement(std::string& out, std::string_view name, const std::string& value) {
    const std::u16string text = fromUtf8(value);
    std::size_t first = 0;
    std::size_t last = text.size();
    // The test against 0x80 comes before the cast, which would otherwise cut U+0120 down to 0x20
    // and take it for a space. A value of nothing but blanks ends with first == last, and all of
    // it is written as leading references.
    while (first < last && text[first] < 0x80 && isWhiteSpace(static_cast<char>(text[first])))
        ++first;
    while (last > first && text[last - 1] < 0x80 && isWhiteSpace(static_cast<char>(text[last - 1])))
        --last;
    out += "  <";
    out += name;
    out += '>';
    // Decimal references, so a tab becomes "&#9;" and a value "a " is written as "a&#32;".
    const auto appendReferences = [&out](std::u16string_view blanks) {
        for (char16_t c : blanks)
            out += "&#" + std::to_string(static_cast<int>(c)) + ";";
    };
    appendReferences(std::u16string_view(text).substr(0, first));
    // Converting to UTF-16 and back must give the same bytes; a difference shows that the value
    // was not valid UTF-8.
    if (toUtf8(text) != value ||
        !xml::appendEscaped(out, std::u16string_view(text).substr(first, last - first), false))
        throw RuntimeError(err::ConfigInvalid, err::Source,
                           u"<" + fromUtf8(name) +
                               u"> cannot be written: it is not UTF-8 or holds a character XML cannot carry");
    appendReferences(std::u16string_view(text).substr(last));
    out += "</";
    out += name;
    out += ">\n";
}
} // namespace

Configuration parseConfiguration(std::string_view text, const fs::path& origin) {
    pugi::xml_document doc;
    // References are kept unresolved because Reader::text has to tell "&#32;" from a space typed
    // as layout.
    if (auto problem = xml::parseSafely(text, doc, nullptr, xml::References::Keep))
        invalid(origin, problem->message);
    const Reader reader(text, origin);
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "gateway") != 0)
        reader.fail(root, "found where <gateway> belongs");
    // A missing version is accepted; any other attribute or any other version is not.
    for (const pugi::xml_attribute& attribute : root.attributes()) {
        if (std::strcmp(attribute.name(), "version") != 0 || std::strcmp(attribute.value(), "1") != 0)
            reader.fail(root, "takes only the attribute version=\"1\"");
    }

    Configuration configuration;
    // The views point at the names in Settings, which outlive this function.
    std::vector<std::string_view> seen;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() == pugi::node_comment || child.type() == pugi::node_pi)
            continue;
        if (child.type() != pugi::node_element) {
            // Blank text between elements is indentation.
            if (child.type() == pugi::node_pcdata && isBlank(child.value()))
                continue;
            reader.fail(root, "holds text between its elements");
        }
        const Setting* setting = nullptr;
        for (const Setting& candidate : Settings) {
            if (candidate.element == child.name())
                setting = &candidate;
        }
        if (setting == nullptr)
            reader.fail(child, "is not a known setting");
        // A repeated setting is an error, so neither the first nor the last silently wins.
        if (std::find(seen.begin(), seen.end(), setting->element) != seen.end())
            reader.fail(child, "is given twice");
        seen.push_back(setting->element);
        setting->set(reader, child, configuration);
    }
    // An address that was given cannot be empty, so this means that the element is absent. Other
    // settings left out keep the values a new Configuration starts with.
    if (configuration.address.empty())
        reader.fail(root, "has no <address>");
    return configuration;
}

Configuration readConfigFile(const fs::path& path) {
    std::string text;
    if (auto problem = readWholeFile(path, MaxFileSize, text)) {
        // A missing file gets an error number of its own, so that callers can tell it from a file
        // that is there but unusable.
        if (problem->missing)
            throw RuntimeError(err::ConfigMissing, err::Source,
                               fromUtf8("configuration file not found: " + path.string()));
        invalid(path, problem->what);
    }
    return parseConfiguration(text, path);
}

// Settings that are empty are left out, because an empty element would be refused on reading.
std::string configurationXml(const Configuration& c) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gateway version=\"1\">\n";
    appendElement(out, "address", c.address);
    appendElement(out, "connectTimeoutMs", std::to_string(c.connectTimeout.count()));
    appendElement(out, "totalTimeoutMs", std::to_string(c.totalTimeout.count()));
    appendElement(out, "verifyTls", c.verifyTls ? "true" : "false");
    if (!c.caFile.empty())
        appendElement(out, "caFile", c.caFile);
    if (!c.proxy.empty())
        appendElement(out, "proxy", c.proxy);
    appendElement(out, "replyLimitBytes", std::to_string(c.replyLimit));
    if (!c.traceFile.empty())
        appendElement(out, "traceFile", c.traceFile);
    out += "</gateway>\n";
    return out;
}

// Turns backslashes into slashes, so "conf\gateway.xml" becomes "conf/gateway.xml"; nothing else,
// such as a drive letter, is changed.
fs::path pathFromSystem(std::u16string_view systemPath) {
    std::u16string text(systemPath);
    for (char16_t& c : text) {
        if (c == u'\\')
            c = u'/';
    }
    return fs::path(toUtf8(text));
}

} // namespace qz::tessaro::wire
