#pragma once
// Which values are never written to a trace or a log: those of parameters and properties whose
// names say they hold a secret. Every place that traces values asks this one rule.

#include <string_view>

namespace qz {

// Whether the name contains "password", "passwd", "pwd", "secret" or "token", in any case (ASCII).
bool isSecretName(std::u16string_view name) noexcept;

} // namespace qz
