/*
 * Refuses XML that is not strict UTF-8, has characters or markup outside a narrow subset, or lacks
 * a single top element, and gives the rest to the caller as a pugixml tree. parseSafely runs
 * checkDocument first, so pugixml gets only bytes that passed both scans, and then inspects the
 * top-level nodes of the tree. referencedCharacter and appendReferenced rely on checkReference
 * having accepted the reference, while collectText and textOf read from the finished tree.
 */
#include "SafeXml.h"

#include "qzcom/Text.h"

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz::tessaro::wire::xml {

namespace {
bool isXmlChar(char32_t c) noexcept {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

XmlProblem problemAt(std::string_view text, std::size_t offset, const std::string& what) {
    return XmlProblem{"line " + std::to_string(lineOf(text, offset)) + ": " + what};
}

enum ByteClass : unsigned char { Plain, Control, Multibyte };

// Built at compile time, one entry per byte value. 0x7F stays Plain because XML 1.0 allows it;
// tab, line feed and carriage return are taken back out of Control.
constexpr std::array<ByteClass, 256> byteClasses() {
    std::array<ByteClass, 256> classes{};
    for (int b = 0; b < 256; ++b)
        classes[static_cast<std::size_t>(b)] = b < 0x20 ? Control : b >= 0x80 ? Multibyte : Plain;
    classes['\t'] = classes['\n'] = classes['\r'] = Plain;
    return classes;
}
constexpr auto ByteClasses = byteClasses();

ByteClass classOf(char c) noexcept {
    return ByteClasses[static_cast<unsigned char>(c)];
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) of XML characters only.
// Whether none of 8 bytes is a control character or outside ASCII (so all are allowed as they are).
bool allPlainAscii(std::string_view text, std::size_t at) noexcept {
    std::uint64_t bytes = 0;
    // memcpy reads at any alignment; the caller makes sure that 8 bytes are left.
    std::memcpy(&bytes, text.data() + at, sizeof bytes);
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    // A byte below 0x20 wraps when 0x20 is subtracted and gets its high bit set: 0x0A gives 0xEA,
    // and masking with ~0x0A leaves 0xE0. 0x41 gives 0x21, high bit clear. A borrow can spoil a
    // neighbouring byte only if some byte really is below 0x20, so the answer for the whole word
    // holds. Tab and line breaks fail here as well and are left to the byte loop.
    return ((bytes | ((bytes - ones * 0x20) & ~bytes)) & highBits) == 0;
}

// Whether the 16 bytes at `at` are all printable ASCII, tab, line feed or carriage return.
bool allPlainAscii16(std::string_view text, std::size_t at) noexcept {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    // Signed, a byte from 0x80 up is below 0x20 as well: one comparison finds both.
    const __m128i special = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
    if (_mm_movemask_epi8(special) == 0)
        return true;
    // Tab, line feed and carriage return are also below 0x20, so they are removed from the mask
    // before it is tested again.
    const __m128i blank = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    return _mm_movemask_epi8(_mm_andnot_si128(blank, special)) == 0;
#else
    return allPlainAscii(text, at) && allPlainAscii(text, at + 8);
#endif
}

std::optional<XmlProblem> checkCharacters(std::string_view text) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Widest step first: 16 bytes, then 8, then one character. The size tests are what keep
        // both block reads inside the text.
        if (i + 16 <= size && allPlainAscii16(text, i)) {
            i += 16;
            continue;
        }
        if (i + 8 <= size && allPlainAscii(text, i)) {
            i += 8;
            continue;
        }
        const ByteClass type = classOf(text[i]);
        if (type != Multibyte) {
            if (type == Control)
                return problemAt(text, i, "control character not allowed in XML");
            ++i;
            continue;
        }
        const auto b0 = static_cast<unsigned char>(text[i]);
        // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and up would pass U+10FFFF.
        // These and stray continuation bytes get length 0.
        const std::size_t length = b0 >= 0xC2 && b0 <= 0xDF   ? 2
                                   : b0 >= 0xE0 && b0 <= 0xEF ? 3
                                   : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                                              : 0;
        if (length == 0 || i + length > size)
            return problemAt(text, i, "invalid UTF-8");
        // The shift leaves just the payload bits of the lead byte, 0x0F for length 3. E2 82 AC
        // starts as 0x2, becomes 0x82 and ends as 0x20AC.
        char32_t c = b0 & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return problemAt(text, i, "invalid UTF-8");
            c = (c << 6) | (b & 0x3F);
        }
        // The smallest value that needs this length; E0 80 AF decodes to 0x2F, below 0x800, and is
        // refused as overlong.
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            return problemAt(text, i, "invalid UTF-8");
        // At this point only U+FFFE and U+FFFF can still fail.
        if (!isXmlChar(c))
            return problemAt(text, i, "character not allowed in XML");
        i += length;
    }
    return std::nullopt;
}

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) noexcept {
    return text.substr(at, prefix.size()) == prefix;
}

// Only the text is folded to upper case, so prefix must be given in upper case. `at` must not
// exceed the size of the text, or the subtraction wraps.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) noexcept {
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
        char c = text[at + k];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[k])
            return false;
    }
    return true;
}

// Checks the reference that starts with '&' at `at`.
std::optional<XmlProblem> checkReference(std::string_view text, std::size_t at) {
    const std::size_t end = text.find(';', at);
    // "#x" and the seven digits accepted below put ';' at most 10 bytes after '&'.
    if (end == std::string_view::npos || end - at > 10)
        return problemAt(text, at, "'&' that does not start a reference");
    const std::string_view name = text.substr(at + 1, end - at - 1);
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
        return std::nullopt;
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        char32_t c = 0;
        // Seven hex digits fill 28 bits, so c cannot overflow; longer runs are refused even if
        // they are only leading zeros.
        bool valid = !digits.empty() && digits.size() <= 7;
        for (char d : digits) {
            int v = d >= '0' && d <= '9' ? d - '0' : -1;
            if (hex && v < 0)
                v = d >= 'a' && d <= 'f' ? d - 'a' + 10 : d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
            if (v < 0) {
                valid = false;
                break;
            }
            c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
        }
        if (valid && isXmlChar(c))
            return std::nullopt;
        return problemAt(text, at, "character reference to a character not allowed in XML");
    }
    return problemAt(text, at, "entity reference other than the predefined ones");
}

// Every "<!" must open a comment or a CDATA section (so there is no document type declaration and no
// entity can be declared), and every '&' must start a predefined entity or a reference to an allowed
// character. '&' inside comments and CDATA sections is held to the same rule, which costs nothing
// for what Tessaro itself writes.
std::optional<XmlProblem> checkMarkup(std::string_view text) {
    // Each "<!" is found by its '!' and a look back one byte, which avoids stopping at every tag.
    for (std::size_t bang = text.find('!'); bang != std::string_view::npos; bang = text.find('!', bang + 1)) {
        if (bang == 0 || text[bang - 1] != '<')
            continue;
        const std::size_t at = bang - 1;
        if (startsWithIgnoringCase(text, at, "<!DOCTYPE"))
            return problemAt(text, at, "document type declaration not allowed");
        if (!startsWith(text, at, "<!--") && !startsWith(text, at, "<![CDATA["))
            return problemAt(text, at, "markup declaration not allowed");
    }
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        if (auto problem = checkReference(text, at))
            return problem;
    }
    return std::nullopt;
}
} // namespace

bool isUtf8Name(std::string_view encoding) noexcept {
    const auto is = [encoding](std::string_view name) {
        return encoding.size() == name.size() && startsWithIgnoringCase(encoding, 0, name);
    };
    return is("UTF-8") || is("UTF8");
}

// A line feed counts for the line it ends, and an offset past the end gives the last line.
std::size_t lineOf(std::string_view text, std::size_t offset) noexcept {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++line;
    }
    return line;
}

std::optional<XmlProblem> checkDocument(std::string_view text) {
    if (auto problem = checkCharacters(text))
        return problem;
    return checkMarkup(text);
}

std::optional<XmlProblem> parseSafely(std::string_view text, pugi::xml_document& doc, std::string* room,
                                      References references) {
    if (auto problem = checkDocument(text))
        return problem;

    // Declarations are kept for the checks below and CDATA nodes for collectText. Without
    // parse_escapes, references stay in the texts as written, ready for referencedCharacter.
    constexpr unsigned common = pugi::parse_eol | pugi::parse_wconv_attribute | pugi::parse_cdata |
                                pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    const unsigned options = references == References::Decode ? common | pugi::parse_escapes : common;
    pugi::xml_parse_result result;
    if (room) {
        // The parse rewrites this buffer and leaves nodes pointing into it, so the caller must
        // keep `room` unchanged while using `doc`. `text` stays intact for counting lines in a
        // problem.
        room->assign(text);
        result = doc.load_buffer_inplace(room->data(), room->size(), options, pugi::encoding_utf8);
    } else {
        result = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    }
    if (!result)
        return problemAt(text, static_cast<std::size_t>(result.offset),
                         std::string("not well-formed XML (") + result.description() + ")");

    // pugixml itself accepts several top-level elements, so they are counted here.
    int elements = 0;
    for (pugi::xml_node node : doc.children()) {
        switch (node.type()) {
        case pugi::node_element:
            ++elements;
            break;
        case pugi::node_declaration:
            if (std::strcmp(node.attribute("version").as_string("1.0"), "1.0") != 0)
                return XmlProblem{"XML version other than 1.0"};
            // The bytes were parsed as UTF-8 whatever the declaration says, so another name is
            // refused, not ignored. A missing encoding passes as UTF-8, as a missing version
            // passes as 1.0.
            if (!isUtf8Name(node.attribute("encoding").as_string("UTF-8")))
                return XmlProblem{"encoding other than UTF-8 declared"};
            break;
        case pugi::node_pi:
        case pugi::node_comment:
            break;
        default:
            return XmlProblem{"content outside the document element"};
        }
    }
    if (elements != 1)
        return XmlProblem{elements == 0 ? "no document element" : "more than one document element"};
    return std::nullopt;
}

// Nothing is validated here: a reference that checkReference did not accept gives a meaningless
// character, and one shorter than two bytes breaks the substr arithmetic. Of the predefined names,
// "apos" is the one left for the last branch.
char32_t referencedCharacter(std::string_view reference) noexcept {
    const std::string_view name = reference.substr(1, reference.size() - 2);
    if (name.empty() || name[0] != '#')
        return name == "amp" ? '&' : name == "lt" ? '<' : name == "gt" ? '>' : name == "quot" ? '"' : '\'';
    const bool hex = name.size() > 1 && name[1] == 'x';
    char32_t c = 0;
    // Setting bit 0x20 folds hex letters to lower case: "&#x4A;" gives 4, then 4 * 16 + 10 = 74,
    // which is 'J'.
    for (char d : name.substr(hex ? 2 : 1))
        c = c * (hex ? 16 : 10) + static_cast<char32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
    return c;
}

void appendReferenced(std::string& out, std::string_view reference) {
    qz::appendUtf8(out, referencedCharacter(reference));
}

// Appends to `out` without clearing it. On false, `out` may already hold the texts that came
// before the offending child.
bool collectText(const pugi::xml_node& element, std::string& out) {
    for (pugi::xml_node child : element.children()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata)
            out += child.value();
        else if (type != pugi::node_comment && type != pugi::node_pi)
            return false;
    }
    return true;
}

// The view points into the tree or into `storage`, so it lasts only while both stay unchanged. An
// element without children gives an empty view, which is different from nullopt.
std::optional<std::string_view> textOf(const pugi::xml_node& element, std::string& storage) {
    const pugi::xml_node first = element.first_child();
    if (!first)
        return std::string_view();
    const pugi::xml_node_type type = first.type();
    if (!first.next_sibling() && (type == pugi::node_pcdata || type == pugi::node_cdata))
        return std::string_view(first.value());
    storage.clear();
    if (!collectText(element, storage))
        return std::nullopt;
    return std::string_view(storage);
}

} // namespace qz::tessaro::wire::xml
