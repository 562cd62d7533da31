#include "tessaro/wire/TypeNames.h"

#include <cstring>

namespace qz::tessaro::wire {

namespace {
char16_t lowerAscii(char16_t c) noexcept {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) noexcept {
    return text.size() >= prefix.size() && sameTypeName(text.substr(0, prefix.size()), prefix);
}
} // namespace

bool sameTypeName(std::u16string_view a, std::u16string_view b) noexcept {
    if (a.size() != b.size())
        return false;
    if (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0)
        return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

std::optional<Value::Kind> wrappedKind(std::u16string_view name) noexcept {
    if (sameTypeName(name, typeName::WrappedString))
        return Value::Kind::String;
    if (sameTypeName(name, typeName::WrappedLong))
        return Value::Kind::Long;
    if (sameTypeName(name, typeName::WrappedDouble))
        return Value::Kind::Double;
    return std::nullopt;
}

bool isVariantType(std::u16string_view name) noexcept {
    return sameTypeName(name, typeName::Variant);
}

bool isServedType(std::u16string_view name) noexcept {
    for (std::u16string_view prefix :
         {std::u16string_view(u"QZ_VORTAK."), std::u16string_view(u"Tessaro.")}) {
        if (name.size() > prefix.size() && startsWithIgnoringCase(name, prefix))
            return true;
    }
    return false;
}

bool isSecretName(std::u16string_view name) noexcept {
    constexpr std::u16string_view secret = u"password";
    for (std::size_t i = 0; i + secret.size() <= name.size(); ++i) {
        if (sameTypeName(name.substr(i, secret.size()), secret))
            return true;
    }
    return false;
}

bool fitsDeclaredType(std::u16string_view name, const Value& value) noexcept {
    if (isVariantType(name))
        return true;
    if (auto kind = wrappedKind(name))
        return value.isEmpty() || value.isNull() || value.kind() == *kind;
    return value.isEmpty() ||
           (value.kind() == Value::Kind::Object && sameTypeName(value.object().typeName, name));
}

} // namespace qz::tessaro::wire
