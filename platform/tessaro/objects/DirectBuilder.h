#pragma once
// The reply objects built as the direct reader reads the reply (wire/DirectReply.h): the same
// objects, made in the same order and filled with the same values as buildReply makes them from a
// decoded reply, without the value tree. Each text is converted once, into its wrapper or BSTR; a
// property is put through the member that Invoke would call (qz::PropertyPut), looked up once per
// class. Whatever it cannot build so (a property the class lacks, a put that fails, a name written
// with a reference) it leaves to buildReply: it raises, and the reader leaves the document.

#include "ReplyBuilder.h"
#include "qzcom/Variant.h"
#include "tessaro/wire/DirectReply.h"

#include <optional>
#include <string>
#include <vector>

namespace qz::tessaro {

class DirectBuilder final : public wire::ReplyHandler {
public:
    explicit DirectBuilder(ClassCache& classes)
        : classes_(classes) {}

    // After a reading that went through: Empty, Null or the reply object, and the object's type
    // as the reply names it.
    Variant takeResult() { return std::move(result_); }
    const std::u16string& resultType() const noexcept { return resultType_; }

    void emptyValue() override;
    void nullValue() override;
    void textValue(const wire::DocumentText& text) override;
    void longValue(std::int32_t number) override;
    void doubleValue(double number) override;
    void bytesValue(wire::ByteArray bytes) override;
    void beginArray() override;
    void endArray() override;
    void beginObject(std::u16string_view typeName) override;
    void endObject() override;
    void beginProperty(const wire::DocumentText& name, const wire::DeclaredType& type) override;
    void endProperty() override;
    void abandon() override;

private:
    // An object being filled (with the property under way), or an array being gathered.
    struct Level {
        ClassCache::Class* type = nullptr; // null for an array
        ComPtr<IDispatch> object;
        std::string_view property; // UTF-8, as the reply spells it
        bool byLet = false;        // a Variant property (else set: a wrapper or a record)
        std::optional<wire::Value::Kind> wrapper;
        Variant value;
        std::vector<Variant> elements;
    };

    // Where a value goes: the result, the array's elements or the property under way.
    void deliver(Variant value);
    void deliverRaw(VARIANT& raw);
    // Whether the value under way is that of a wrapper-typed property (a wrapper is made for it).
    const Level* wrapperProperty() const noexcept;
    template <class W, class Fill>
    void deliverWrapper(Fill&& fill);

    ClassCache& classes_;
    std::vector<Level> levels_;
    Variant result_;
    std::u16string resultType_;
};

} // namespace qz::tessaro
