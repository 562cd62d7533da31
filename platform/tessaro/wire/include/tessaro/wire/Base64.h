#pragma once
// Base64 (RFC 4648, standard alphabet, with padding) for byte arrays on the wire.

#include "tessaro/wire/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace qz::tessaro::wire {

void appendBase64(std::string& out, const ByteArray& bytes);
std::string toBase64(const ByteArray& bytes);

// Strict: ASCII white space is skipped, anything else outside the alphabet, bad padding or
// non-zero trailing bits give nothing.
std::optional<ByteArray> fromBase64(std::string_view text);

} // namespace qz::tessaro::wire
