#pragma once
// Service addresses: checking them, and showing them without credentials.

#include <optional>
#include <string>
#include <string_view>

namespace qz::tessaro::wire {

// Why `address` is not an http(s) URL with a host; nothing when it is one.
std::optional<std::string> addressProblem(std::string_view address);

// Whether the address carries user information (sent as Basic authorisation).
bool hasCredentials(std::string_view address);

// The address with the password of any user information replaced by "***", for messages and traces.
std::string redactedAddress(std::string_view address);

} // namespace qz::tessaro::wire
