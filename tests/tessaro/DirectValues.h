#pragma once
// The direct reader's account of a reply, gathered into the value tree that decodeReply gives, so
// that the two can be compared (the wire tests and the reply fuzz target).

#include "tessaro/wire/DirectReply.h"
#include "tessaro/wire/Envelope.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::tessaro::wire::test {

class ValueGatherer final : public ReplyHandler {
public:
    Value result;
    bool abandoned = false;

    void emptyValue() override { deliver(Value()); }
    void nullValue() override { deliver(Null{}); }
    void textValue(const DocumentText& text) override { deliver(text.utf16()); }
    void longValue(std::int32_t number) override { deliver(number); }
    void doubleValue(double number) override { deliver(number); }
    void bytesValue(ByteArray bytes) override { deliver(std::move(bytes)); }
    void beginArray() override { levels_.push_back(Level{Level::Array, {}, {}, {}}); }
    void endArray() override { deliver(take().elements); }
    void beginObject(std::u16string_view typeName) override {
        levels_.push_back(Level{Level::Object, {}, Object{std::u16string(typeName), {}}, {}});
    }
    void endObject() override { deliver(take().object); }
    void beginProperty(const DocumentText& name, const DeclaredType& type) override {
        levels_.push_back(
            Level{Level::Property, {}, {}, Property{name.utf16(), std::u16string(type.name), {}}});
    }
    void endProperty() override {
        Property property = std::move(take().property);
        levels_.back().object.properties.push_back(std::move(property));
    }
    void abandon() override {
        levels_.clear();
        result = Value();
        abandoned = true;
    }

private:
    struct Level {
        enum Kind { Array, Object, Property } kind;
        ValueArray elements;
        wire::Object object;
        wire::Property property;
    };
    Level take() {
        Level level = std::move(levels_.back());
        levels_.pop_back();
        return level;
    }
    // Not inlined: GCC 12 warns falsely (-Wmaybe-uninitialized) on a std::variant moved in there.
    [[gnu::noinline]] void deliver(Value&& value) {
        if (levels_.empty())
            result = std::move(value);
        else if (levels_.back().kind == Level::Array)
            levels_.back().elements.push_back(std::move(value));
        else
            levels_.back().property.value = std::move(value);
    }
    std::vector<Level> levels_;
};

// The reply as the direct reader reads it; nothing where it leaves the document.
inline std::optional<Reply> readDirectly(std::string_view xml, const ServedTypes& served,
                                         std::string_view expectedRequestId = {}) {
    ValueGatherer gatherer;
    DirectReply direct;
    if (!readReplyDirectly(xml, served, expectedRequestId, gatherer, direct))
        return std::nullopt;
    return Reply{std::move(direct.requestId), std::move(direct.fault), std::move(gatherer.result)};
}

} // namespace qz::tessaro::wire::test
