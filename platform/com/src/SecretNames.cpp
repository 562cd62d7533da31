#include "qzcom/SecretNames.h"

#include <array>

namespace qz {

namespace {

// The words that mark a name as a secret's, anywhere in it; lower case.
constexpr std::array<std::u16string_view, 5> secretWords{u"password", u"passwd", u"pwd", u"secret", u"token"};

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
}

bool contains(std::u16string_view name, std::u16string_view word) {
    for (std::size_t i = 0; i + word.size() <= name.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && lower(name[i + k]) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

} // namespace

bool isSecretName(std::u16string_view name) noexcept {
    for (std::u16string_view word : secretWords)
        if (contains(name, word))
            return true;
    return false;
}

} // namespace qz
