#pragma once
// A reply envelope read straight into the caller's objects, without a value tree: one pass over the
// document tells a handler each value as it comes, and every text reaches the handler as it stands
// in the document, to be converted once, into the caller's own storage.
//
// The direct reader takes replies written as Tessaro and the services write them. A document with
// anything else in it -- comments, CDATA sections, processing instructions, white space that the
// parser would change (a carriage return in a text, a tab in an attribute), the utf16 form of a
// name, any fault of form, a value that does not fit its declared type, a class that the caller
// does not serve, a result that is neither Empty, Null nor an object -- it leaves part way:
// readReplyDirectly then says so, and the caller drops what its handler made and decodes the
// document with decodeReply, which gives the same values or the error. So the direct reader never
// reports an error of its own, and what it accepts, decodeReply accepts with the same values.

#include "tessaro/wire/TypeNames.h"
#include "tessaro/wire/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qz::tessaro::wire {

// A text of the document: valid UTF-8 of XML characters, with the references in it (&amp; &#13;
// ...) not yet replaced.
class DocumentText {
public:
    DocumentText() = default;
    DocumentText(std::string_view raw, bool hasReferences) noexcept
        : raw_(raw)
        , references_(hasReferences) {}

    // The text as it stands, and whether it holds a reference; without one it is its own UTF-8.
    std::string_view raw() const noexcept { return raw_; }
    bool hasReferences() const noexcept { return references_; }

    // Its length in UTF-16 units, at most raw().size().
    std::size_t utf16Length() const noexcept;
    // Writes its UTF-16 units at `out`, which has room for raw().size() of them; gives their count.
    std::size_t writeUtf16(char16_t* out) const noexcept;
    std::u16string utf16() const;

private:
    std::string_view raw_;
    bool references_ = false;
};

// A property's declared type, and how it holds its value (see Value.h).
struct DeclaredType {
    std::u16string_view name;
    bool isVariant = false;
    std::optional<Value::Kind> wrapped; // for a wrapper type: the kind of value it holds
};

// What the direct reader tells as it reads the result. Each value comes as one call, or as a
// begin and an end with the values inside between them: the elements of an array, the properties
// of an object (each a beginProperty, its value, an endProperty). A handler may raise anything:
// the reader then leaves the document as for anything it does not take.
class ReplyHandler {
public:
    virtual void emptyValue() = 0;
    virtual void nullValue() = 0;
    virtual void textValue(const DocumentText& text) = 0;
    virtual void longValue(std::int32_t number) = 0;
    virtual void doubleValue(double number) = 0;
    virtual void bytesValue(ByteArray bytes) = 0;
    virtual void beginArray() = 0;
    virtual void endArray() = 0;
    // typeName: the object's class, as the document names it.
    virtual void beginObject(std::u16string_view typeName) = 0;
    virtual void endObject() = 0;
    // The value that follows fits the declared type.
    virtual void beginProperty(const DocumentText& name, const DeclaredType& type) = 0;
    virtual void endProperty() = 0;
    // The reader has left the document: what the handler made so far is to be dropped.
    virtual void abandon() = 0;

protected:
    ~ReplyHandler() = default;
};

// What the reply says beside its result.
struct DirectReply {
    std::string requestId;
    std::optional<std::u16string> fault;
    bool hasResult = false; // else the result is Empty (a fault alone)
};

// The type names the direct reader has met, each converted once, kept by a caller that reads one
// reply after another (a few dozen at most; names beyond them are converted for each reply).
class TypeNameCache {
public:
    TypeNameCache();
    ~TypeNameCache();
    TypeNameCache(const TypeNameCache&) = delete;
    TypeNameCache& operator=(const TypeNameCache&) = delete;

    struct Entry;
    // The entry of a name (its text, without references), made now if there is room; null if not.
    const Entry* find(std::string_view raw);

private:
    struct Entries;
    std::unique_ptr<Entries> entries_;
};

// Reads `xml` as decodeReply would, giving the result to `handler`; false when the document is
// one to decode with decodeReply (see the top of this file), with handler.abandon() called.
bool readReplyDirectly(std::string_view xml, const ServedTypes& served, std::string_view expectedRequestId,
                       ReplyHandler& handler, DirectReply& reply);
bool readReplyDirectly(std::string_view xml, const ServedTypes& served, std::string_view expectedRequestId,
                       ReplyHandler& handler, DirectReply& reply, TypeNameCache& names);

} // namespace qz::tessaro::wire
