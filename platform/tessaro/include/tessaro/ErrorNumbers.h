#pragma once
// The error numbers that Tessaro reports through its logger's lastError, one per kind of failure
// (listed with their meaning in platform/tessaro/README.md).

#include <cstdint>

namespace qz::tessaro::err {

inline constexpr std::int32_t ConfigMissing = 50001;    // configuration file not found
inline constexpr std::int32_t ConfigInvalid = 50002;    // configuration file unreadable or invalid
inline constexpr std::int32_t NotInitialised = 50003;   // gate used before initialise
inline constexpr std::int32_t UnknownName = 50004;      // unknown operation or type name in a request
inline constexpr std::int32_t ConnectionFailed = 50005; // no connection, or it broke during the exchange
inline constexpr std::int32_t TimedOut = 50006;         // connect or total timeout passed
inline constexpr std::int32_t TlsFailure = 50007;       // handshake or certificate verification failed
inline constexpr std::int32_t HttpStatus = 50008;       // the service answered with a status other than 2xx
inline constexpr std::int32_t ReplyMalformed = 50009;   // reply is not a valid, safe reply envelope
inline constexpr std::int32_t ReplyTooLarge = 50010;    // reply exceeds the configured size limit
inline constexpr std::int32_t ServiceFault = 50011;   // the service answered with a fault (detail in ObjErr)
inline constexpr std::int32_t UnexpectedType = 50012; // reply names a type Tessaro does not create

// Source of the runtime errors that Tessaro raises.
inline constexpr char16_t Source[] = u"Tessaro";

} // namespace qz::tessaro::err
