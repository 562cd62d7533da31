/*
 * Matches declared type names against values and classes. fitsDeclaredType tries isVariantType
 * first, then wrappedKind, and takes any name left over as the class an object must carry.
 * ServedTypes stands apart: it holds its own copies of class-name prefixes and tells whether a
 * class falls under one of them.
 */
#include "tessaro/wire/TypeNames.h"

namespace qz::tessaro::wire {

namespace {
bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) noexcept {
    return text.size() >= prefix.size() && sameTypeName(text.substr(0, prefix.size()), prefix);
}
} // namespace

std::optional<Value::Kind> wrappedKind(std::u16string_view name) noexcept {
    // The three names differ in length or in the letter after "Tessaro.wrapped": one comparison.
    constexpr std::size_t letter = std::u16string_view(u"Tessaro.wrapped").size();
    // Keeps name[letter] in range: letter is 15, so a name needs at least 16 units.
    if (name.size() <= letter)
        return std::nullopt;
    // The letter only picks a candidate; sameTypeName on the whole name decides, so a stray match
    // here is harmless.
    const auto c = static_cast<char16_t>(name[letter] | 0x20); // lower case for an ASCII letter
    if (c == u's' && sameTypeName(name, typeName::WrappedString))
        return Value::Kind::String;
    if (c == u'l' && sameTypeName(name, typeName::WrappedLong))
        return Value::Kind::Long;
    if (c == u'd' && sameTypeName(name, typeName::WrappedDouble))
        return Value::Kind::Double;
    return std::nullopt;
}

bool isVariantType(std::u16string_view name) noexcept {
    return sameTypeName(name, typeName::Variant);
}

ServedTypes::ServedTypes(std::span<const std::u16string_view> prefixes)
    : prefixes_(prefixes.begin(), prefixes.end()) {}

bool ServedTypes::admits(std::u16string_view name) const noexcept {
    for (const std::u16string& prefix : prefixes_) {
        // A name equal to the prefix is not admitted, and with no prefixes nothing is.
        if (name.size() > prefix.size() && startsWithIgnoringCase(name, prefix))
            return true;
    }
    return false;
}

bool fitsDeclaredType(std::u16string_view name, const Value& value) noexcept {
    if (isVariantType(name))
        return true;
    if (auto kind = wrappedKind(name))
        return value.isEmpty() || value.isNull() || value.kind() == *kind;
    // Empty fits every declared type, but Null does not fit an object class.
    return value.isEmpty() ||
           (value.kind() == Value::Kind::Object && sameTypeName(value.object().typeName, name));
}

} // namespace qz::tessaro::wire
