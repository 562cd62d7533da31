// The direct reader of replies (see DirectReply.h). It walks the document once, from the raw bytes
// that checkDocument has passed, and takes only the forms of the grammar below; at anything else it
// leaves (throws Leave), and the caller decodes the document with decodeReply.
//
//   document  ::= [<?xml version="1.0" encoding="UTF-8"?>] blank* reply blank*
//   reply     ::= <reply version="1" [requestId="..."]> blank* [fault blank*] [result blank*] </reply>
//   fault     ::= <fault>text</fault> | <fault/>
//   result    ::= <result> blank* value blank* </result>
//   value     ::= <empty/> | <null/> | <string>text</string> | <string/> | <long>text</long>
//               | <double>text</double> | <bytes>text</bytes> | <array> (blank* value)* blank* </array>
//               | <object type="..."> (blank* property)* blank* </object>
//   property  ::= <property name="..." type="..."> blank* value blank* </property>
//
// as pugixml reads them after parseSafely: a text holds no '<' and no carriage return (a line end
// that pugixml would change), an attribute value no '<', tab, line feed or carriage return; values
// nest at most MaxValueDepth deep, every property's value fits its declared type, and every object
// is of a served class.

#include "tessaro/wire/DirectReply.h"

#include "ByteScan.h"
#include "SafeXml.h"
#include "ValueXml.h"
#include "tessaro/wire/Base64.h"
#include "tessaro/wire/Envelope.h"

#include <array>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace qz::tessaro::wire {

namespace {

// The document is one for decodeReply.
struct Leave {};
[[noreturn]] void leave() {
    throw Leave{};
}

constexpr std::uint64_t Ones = 0x0101010101010101ULL;
constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

// Whether none of the 8 bytes has its high bit set or is '&'.
bool plainEight(const char* at) noexcept {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    const std::uint64_t amp = bytes ^ (Ones * '&');
    return ((bytes | ((amp - Ones) & ~amp)) & HighBits) == 0;
}

// The character of the reference from '&' (at `at`) to ';' (before `end`), which checkDocument has
// passed; `at` moves past it.
char32_t referenced(const char*& at, const char* end) noexcept {
    const char* const semicolon =
        static_cast<const char*>(std::memchr(at, ';', static_cast<std::size_t>(end - at)));
    const std::string_view reference(at, static_cast<std::size_t>(semicolon + 1 - at));
    at = semicolon + 1;
    return xml::referencedCharacter(reference);
}

bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The ASCII characters of names (the reader leaves a name with any other).
constexpr std::array<bool, 256> nameCharacters() {
    std::array<bool, 256> name{};
    for (int c = 0; c < 256; ++c)
        name[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                            (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-' ||
                                            c == '.';
    return name;
}
constexpr auto NameCharacters = nameCharacters();
bool isNameCharacter(char c) noexcept {
    return NameCharacters[static_cast<unsigned char>(c)];
}

struct Attribute {
    std::string_view name;
    std::string_view value;
    bool references = false;
};

// What a property's value must be, from its declared type.
struct Fit {
    enum class Rule { Any, Wrapper, Record, Result } rule = Rule::Any;
    Value::Kind kind = Value::Kind::Empty; // Wrapper: the kind it holds
    std::u16string_view recordType;        // Record: the class
};

// A type name of a document, converted once, with what it declares.
struct TypeName {
    std::string raw; // as the document writes it, when it holds no reference
    std::u16string name;
    DeclaredType declared;
    Fit fit;

    void make(std::string_view text, bool references) {
        raw = references ? std::string() : std::string(text);
        name = DocumentText(text, references).utf16();
        declared.name = name;
        declared.isVariant = isVariantType(name);
        if (!declared.isVariant) {
            declared.wrapped = wrappedKind(name);
            fit = declared.wrapped ? Fit{Fit::Rule::Wrapper, *declared.wrapped, {}}
                                   : Fit{Fit::Rule::Record, {}, name};
        }
    }
};

} // namespace

struct TypeNameCache::Entry : TypeName {};
struct TypeNameCache::Entries {
    static constexpr std::size_t Most = 64;
    std::deque<Entry> entries; // an entry stays where it is as others are added
    const Entry* recent[2] = {nullptr, nullptr};
};

TypeNameCache::TypeNameCache()
    : entries_(std::make_unique<Entries>()) {}
TypeNameCache::~TypeNameCache() = default;

const TypeNameCache::Entry* TypeNameCache::find(std::string_view raw) {
    // A reply names one type after another in the same few ways: the two met last are tried first.
    for (const Entry* recent : entries_->recent) {
        if (recent && recent->raw == raw)
            return recent;
    }
    const Entry* found = nullptr;
    for (auto known = entries_->entries.rbegin(); known != entries_->entries.rend() && !found; ++known) {
        if (known->raw == raw)
            found = &*known;
    }
    if (!found && entries_->entries.size() < Entries::Most) {
        Entry& entry = entries_->entries.emplace_back();
        entry.make(raw, false);
        found = &entry;
    }
    entries_->recent[1] = entries_->recent[0];
    entries_->recent[0] = found;
    return found;
}

namespace {

class Reader {
public:
    Reader(std::string_view xml, const ServedTypes& served, ReplyHandler& handler, TypeNameCache* names)
        : at_(xml.data())
        , end_(xml.data() + xml.size())
        , served_(served)
        , handler_(handler)
        , names_(names) {}

    void document(std::string_view expectedRequestId, DirectReply& reply) {
        if (end_ - at_ >= 3 && std::memcmp(at_, "\xEF\xBB\xBF", 3) == 0)
            leave();
        if (end_ - at_ >= 6 && std::memcmp(at_, "<?xml", 5) == 0 && isBlank(at_[5]))
            declaration();
        skipBlanks();
        if (!startTag() || name_ != "reply" || selfClosing_)
            leave();
        onlyAttributes({"version", "requestId"});
        const Attribute* version = attribute("version");
        if (!version || version->references || version->value != "1")
            leave();
        if (const Attribute* id = attribute("requestId")) {
            if (id->references || !isValidRequestId(id->value))
                leave();
            reply.requestId = std::string(id->value);
        }
        if (!reply.requestId.empty() && !expectedRequestId.empty() && reply.requestId != expectedRequestId)
            leave();
        for (;;) {
            skipBlanks();
            if (!startTag())
                break;
            if (name_ == "fault" && !reply.fault && !reply.hasResult) {
                onlyAttributes({});
                reply.fault = selfClosing_ ? std::u16string() : textUntilEnd("fault").utf16();
            } else if (name_ == "result" && !reply.hasResult && !selfClosing_) {
                onlyAttributes({});
                skipBlanks();
                value(Fit{Fit::Rule::Result, {}, {}});
                skipBlanks();
                endTag("result");
                reply.hasResult = true;
            } else {
                leave();
            }
        }
        endTag("reply");
        skipBlanks();
        if (at_ != end_ || (!reply.fault && !reply.hasResult))
            leave();
    }

private:
    void skipBlanks() noexcept {
        while (at_ < end_ && isBlank(*at_))
            ++at_;
    }

    bool startsWith(std::string_view text) const noexcept {
        return static_cast<std::size_t>(end_ - at_) >= text.size() &&
               std::memcmp(at_, text.data(), text.size()) == 0;
    }

    std::string_view nameHere() {
        const char* const start = at_;
        while (at_ < end_ && isNameCharacter(*at_))
            ++at_;
        if (at_ == start || (*start >= '0' && *start <= '9') || *start == '-' || *start == '.')
            leave();
        return {start, static_cast<std::size_t>(at_ - start)};
    }

    // <?xml version="1.0" encoding="UTF-8" standalone="..."?> at the very start.
    void declaration() {
        at_ += 5;
        attributeList(true);
        onlyAttributes({"version", "encoding", "standalone"});
        for (std::size_t i = 0; i < attributeCount_; ++i) {
            const Attribute& a = attributes_[i];
            if (a.references || (a.name == "version" && a.value != "1.0") ||
                (a.name == "encoding" && !xml::isUtf8Name(a.value)))
                leave();
        }
    }

    // A start tag at `at_`: its name, attributes and whether it closes itself. False, with nothing
    // taken, at an end tag.
    bool startTag() {
        if (at_ == end_ || *at_ != '<')
            leave();
        if (at_ + 1 < end_ && at_[1] == '/')
            return false;
        ++at_;
        name_ = nameHere();
        attributeList(false);
        return true;
    }

    void attributeList(bool declaration) {
        attributeCount_ = 0;
        for (;;) {
            const char* const before = at_;
            skipBlanks();
            if (at_ == end_)
                leave();
            if (declaration) {
                if (startsWith("?>")) {
                    at_ += 2;
                    return;
                }
            } else if (*at_ == '>') {
                ++at_;
                selfClosing_ = false;
                return;
            } else if (startsWith("/>")) {
                at_ += 2;
                selfClosing_ = true;
                return;
            }
            if (at_ == before || attributeCount_ == MaxAttributes)
                leave();
            Attribute& a = attributes_[attributeCount_];
            a.name = nameHere();
            skipBlanks();
            if (at_ == end_ || *at_ != '=')
                leave();
            ++at_;
            skipBlanks();
            if (at_ == end_ || (*at_ != '"' && *at_ != '\''))
                leave();
            const char quote = *at_++;
            a.references = false;
            const char* close = at_;
            for (;;) {
                close = quote == '"' ? scan::findFirst<true, '"', '<', '&'>(close, end_)
                                     : scan::findFirst<true, '\'', '<', '&'>(close, end_);
                if (close == end_)
                    leave();
                const auto c = static_cast<unsigned char>(*close);
                if (c == static_cast<unsigned char>(quote))
                    break;
                if (c != '&' && c < 0x80)
                    leave(); // '<', or white space that pugixml turns into a blank
                a.references = a.references || c == '&';
                ++close;
            }
            a.value = std::string_view(at_, static_cast<std::size_t>(close - at_));
            at_ = close + 1;
            for (std::size_t i = 0; i < attributeCount_; ++i) {
                if (attributes_[i].name == a.name)
                    leave();
            }
            ++attributeCount_;
        }
    }

    const Attribute* attribute(std::string_view name) const noexcept {
        for (std::size_t i = 0; i < attributeCount_; ++i) {
            if (attributes_[i].name == name)
                return &attributes_[i];
        }
        return nullptr;
    }

    void onlyAttributes(std::initializer_list<std::string_view> allowed) const {
        for (std::size_t i = 0; i < attributeCount_; ++i) {
            bool known = false;
            for (std::string_view name : allowed)
                known = known || attributes_[i].name == name;
            if (!known)
                leave();
        }
    }

    // </name> with blanks allowed before '>'.
    void endTag(std::string_view name) {
        if (!startsWith("</"))
            leave();
        at_ += 2;
        if (!startsWith(name))
            leave();
        at_ += name.size();
        skipBlanks();
        if (at_ == end_ || *at_ != '>')
            leave();
        ++at_;
    }

    // The text of the element just opened, up to its end tag, which is taken too.
    DocumentText textUntilEnd(std::string_view name) {
        const char* const start = at_;
        bool references = false;
        const char* lt = start;
        for (;;) {
            lt = scan::findFirst<false, '<', '&', '\r'>(lt, end_);
            if (lt == end_ || *lt == '\r')
                leave(); // a carriage return pugixml would make a line feed
            if (*lt == '<')
                break;
            references = true;
            ++lt;
        }
        at_ = lt;
        endTag(name);
        return DocumentText(std::string_view(start, static_cast<std::size_t>(lt - start)), references);
    }

    // The text of a number or of bytes, which holds no reference.
    std::string_view plainUntilEnd(std::string_view name) {
        if (selfClosing_)
            return {};
        const DocumentText text = textUntilEnd(name);
        if (text.hasReferences())
            leave();
        return text.raw();
    }

    const TypeName& typeNameOf(const Attribute& a) {
        if (!a.references) {
            if (names_) {
                if (const TypeNameCache::Entry* known = names_->find(a.value))
                    return *known;
            }
            for (auto known = typeNames_.rbegin(); known != typeNames_.rend(); ++known) {
                if ((*known)->raw == a.value)
                    return **known;
            }
        }
        TypeName& type = *typeNames_.emplace_back(std::make_unique<TypeName>());
        type.make(a.value, a.references);
        return type;
    }

    void fits(const Fit& fit, Value::Kind kind, std::u16string_view objectType = {}) const {
        switch (fit.rule) {
        case Fit::Rule::Any:
            return;
        case Fit::Rule::Result:
            if (kind == Value::Kind::Empty || kind == Value::Kind::Null || kind == Value::Kind::Object)
                return;
            break;
        case Fit::Rule::Wrapper:
            if (kind == Value::Kind::Empty || kind == Value::Kind::Null || kind == fit.kind)
                return;
            break;
        case Fit::Rule::Record:
            if (kind == Value::Kind::Empty ||
                (kind == Value::Kind::Object && sameTypeName(objectType, fit.recordType)))
                return;
            break;
        }
        leave();
    }

    void value(const Fit& fit) {
        if (++depth_ > xml::MaxValueDepth)
            leave();
        if (!startTag())
            leave();
        const std::string_view name = name_;
        if (name == "string") {
            onlyAttributes({});
            fits(fit, Value::Kind::String);
            handler_.textValue(selfClosing_ ? DocumentText() : textUntilEnd("string"));
        } else if (name == "empty" || name == "null") {
            onlyAttributes({});
            const bool isNull = name == "null";
            fits(fit, isNull ? Value::Kind::Null : Value::Kind::Empty);
            if (!selfClosing_)
                endTag(name);
            if (isNull)
                handler_.nullValue();
            else
                handler_.emptyValue();
        } else if (name == "long") {
            onlyAttributes({});
            fits(fit, Value::Kind::Long);
            const std::optional<std::int32_t> number = xml::longOfText(plainUntilEnd("long"));
            if (!number)
                leave();
            handler_.longValue(*number);
        } else if (name == "double") {
            onlyAttributes({});
            fits(fit, Value::Kind::Double);
            const std::optional<double> number = xml::doubleOfText(plainUntilEnd("double"));
            if (!number)
                leave();
            handler_.doubleValue(*number);
        } else if (name == "bytes") {
            onlyAttributes({});
            fits(fit, Value::Kind::Bytes);
            std::optional<ByteArray> bytes = fromBase64(plainUntilEnd("bytes"));
            if (!bytes)
                leave();
            handler_.bytesValue(std::move(*bytes));
        } else if (name == "array") {
            onlyAttributes({});
            fits(fit, Value::Kind::Array);
            handler_.beginArray();
            if (!selfClosing_) {
                for (;;) {
                    skipBlanks();
                    if (startsWith("</"))
                        break;
                    value(Fit{});
                }
                endTag("array");
            }
            handler_.endArray();
        } else if (name == "object") {
            object(fit);
        } else {
            leave();
        }
        --depth_;
    }

    void object(const Fit& fit) {
        onlyAttributes({"type"});
        const Attribute* type = attribute("type");
        if (!type)
            leave();
        const std::u16string_view typeName = typeNameOf(*type).name;
        fits(fit, Value::Kind::Object, typeName);
        if (!served_.admits(typeName))
            leave();
        handler_.beginObject(typeName);
        if (!selfClosing_) {
            for (;;) {
                skipBlanks();
                if (!startTag())
                    break;
                property();
            }
            endTag("object");
        }
        handler_.endObject();
    }

    void property() {
        if (name_ != "property" || selfClosing_)
            leave();
        onlyAttributes({"name", "type"});
        const Attribute* name = attribute("name");
        const Attribute* type = attribute("type");
        if (!name || !type)
            leave();
        const DocumentText propertyName(name->value, name->references);
        const TypeName& declared = typeNameOf(*type);
        handler_.beginProperty(propertyName, declared.declared);
        skipBlanks();
        value(declared.fit);
        skipBlanks();
        endTag("property");
        handler_.endProperty();
    }

    static constexpr std::size_t MaxAttributes = 4;

    const char* at_;
    const char* const end_;
    const ServedTypes& served_;
    ReplyHandler& handler_;
    int depth_ = 0;
    std::string_view name_; // of the start tag read last
    bool selfClosing_ = false;
    Attribute attributes_[MaxAttributes];
    std::size_t attributeCount_ = 0;
    TypeNameCache* names_;                             // kept from reply to reply, when the caller keeps one
    std::vector<std::unique_ptr<TypeName>> typeNames_; // the others, where they stay as others come
};

} // namespace

std::size_t DocumentText::utf16Length() const noexcept {
    std::size_t length = 0;
    const char* at = raw_.data();
    const char* const end = at + raw_.size();
    while (at < end) {
        if (end - at >= 16 && scan::plainSixteen(at)) {
            at += 16;
            length += 16;
            continue;
        }
        if (end - at >= 8 && plainEight(at)) {
            at += 8;
            length += 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(*at);
        if (c == '&' && references_) {
            length += referenced(at, end) >= 0x10000 ? 2 : 1;
            continue;
        }
        // A lead byte starts a character; four bytes make two units.
        length += (c & 0xC0) == 0x80 ? 0 : c >= 0xF0 ? 2 : 1;
        ++at;
    }
    return length;
}

std::size_t DocumentText::writeUtf16(char16_t* out) const noexcept {
    char16_t* to = out;
    const char* at = raw_.data();
    const char* const end = at + raw_.size();
    const auto put = [&to](char32_t c) {
        if (c >= 0x10000) {
            *to++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(c);
        }
    };
    while (at < end) {
        // Texts are mostly ASCII: sixteen or eight bytes at a time while none is '&' or beyond ASCII.
        if (end - at >= 16 && scan::widenSixteen(at, to)) {
            to += 16;
            at += 16;
            continue;
        }
        if (end - at >= 8 && plainEight(at)) {
            for (int k = 0; k < 8; ++k)
                to[k] = static_cast<unsigned char>(at[k]);
            to += 8;
            at += 8;
            continue;
        }
        const auto b0 = static_cast<unsigned char>(*at);
        if (b0 < 0x80) {
            if (b0 == '&' && references_) {
                put(referenced(at, end));
                continue;
            }
            *to++ = b0;
            ++at;
            continue;
        }
        const std::ptrdiff_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
        char32_t c = b0 & (0x7Fu >> length);
        for (std::ptrdiff_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(at[k]) & 0x3Fu);
        at += length;
        put(c);
    }
    return static_cast<std::size_t>(to - out);
}

std::u16string DocumentText::utf16() const {
    std::u16string text(raw_.size(), u'\0');
    text.resize(writeUtf16(text.data()));
    return text;
}

namespace {
bool readDirectly(std::string_view xml, const ServedTypes& served, std::string_view expectedRequestId,
                  ReplyHandler& handler, DirectReply& reply, TypeNameCache* names) {
    reply = DirectReply{};
    try {
        if (xml::checkDocument(xml))
            leave();
        Reader(xml, served, handler, names).document(expectedRequestId, reply);
        return true;
    } catch (...) { // Leave, or whatever the handler raised: decodeReply gives the answer
        handler.abandon();
        reply = DirectReply{};
        return false;
    }
}
} // namespace

bool readReplyDirectly(std::string_view xml, const ServedTypes& served, std::string_view expectedRequestId,
                       ReplyHandler& handler, DirectReply& reply) {
    return readDirectly(xml, served, expectedRequestId, handler, reply, nullptr);
}

bool readReplyDirectly(std::string_view xml, const ServedTypes& served, std::string_view expectedRequestId,
                       ReplyHandler& handler, DirectReply& reply, TypeNameCache& names) {
    return readDirectly(xml, served, expectedRequestId, handler, reply, &names);
}

} // namespace qz::tessaro::wire
