#pragma once
// Type names that the wire layer knows, and the rules that depend on names.

#include "tessaro/wire/Value.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz::tessaro::wire {

namespace typeName {
inline constexpr std::u16string_view WrappedString = u"Tessaro.wrappedString";
inline constexpr std::u16string_view WrappedLong = u"Tessaro.wrappedLong";
inline constexpr std::u16string_view WrappedDouble = u"Tessaro.wrappedDouble";
inline constexpr std::u16string_view Variant = u"Variant";
} // namespace typeName

// Type names, like ProgIDs, match without regard to case (ASCII).
inline bool sameTypeName(std::u16string_view a, std::u16string_view b) noexcept {
    if (a.size() != b.size())
        return false;
    if (a == b) // the usual case, compared in one go
        return true;
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The kind of value a wrapper type holds (String, Long or Double); nothing for other type names.
std::optional<Value::Kind> wrappedKind(std::u16string_view typeName) noexcept;

bool isVariantType(std::u16string_view typeName) noexcept;

// The classes whose objects a reply may carry: ProgIDs that begin with one of the prefixes (case
// ignored) and go on past it. The wire layer names no class of its own accord: its client hands
// it the prefixes.
class ServedTypes {
public:
    explicit ServedTypes(std::span<const std::u16string_view> prefixes);

    bool admits(std::u16string_view typeName) const noexcept;

private:
    std::vector<std::u16string> prefixes_;
};

// Whether a value fits a declared type (see Value.h).
bool fitsDeclaredType(std::u16string_view typeName, const Value& value) noexcept;

} // namespace qz::tessaro::wire
