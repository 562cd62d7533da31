#pragma once
// Service and proxy addresses: checking them, and showing them without credentials.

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

// Why the transport cannot use `proxy`; nothing when it can. A proxy is
// `[scheme://][user[:password]@]host[:port]` with a scheme of ProxySchemes (none: http), https
// only where libcurl supports an HTTPS proxy.
std::optional<std::string> proxyProblem(std::string_view proxy);

// Whether the proxy carries user information (sent to it as Basic authorisation).
bool proxyHasCredentials(std::string_view proxy);

// The proxy with its password replaced by "***".
std::string redactedProxy(std::string_view proxy);

inline constexpr std::string_view ProxySchemes[] = {"http",    "https",  "socks4",
                                                    "socks4a", "socks5", "socks5h"};

} // namespace qz::tessaro::wire
