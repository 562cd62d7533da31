#include "qzcom/SecretNames.h"

namespace qz {

bool isSecretName(std::u16string_view name) noexcept {
    constexpr std::u16string_view secret = u"password";
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
    };
    for (std::size_t i = 0; i + secret.size() <= name.size(); ++i) {
        std::size_t k = 0;
        while (k < secret.size() && lower(name[i + k]) == secret[k])
            ++k;
        if (k == secret.size())
            return true;
    }
    return false;
}

} // namespace qz
