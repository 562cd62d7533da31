#pragma once
// The log types, log levels and error types as numbers the log handler compares with: the
// values a new LogParam holds (one table, LogParam.def). A handler never asks a LogParam.

#include "qzcom/Types.h"

namespace lumvek {

// Where the events go. Any other value (0, 3, ...) sends them nowhere.
enum class LogType : SHORT {
#define LUMVEK_LOG_TYPE(member, name, initial, dispid) name = initial,
#include "lumvek/LogParam.def"
};

// Which events are written. Any other value writes none.
enum class LogLevel : SHORT {
#define LUMVEK_LOG_LEVEL(member, name, initial, dispid) name = initial,
#include "lumvek/LogParam.def"
};

// What kind of event WriteEvent is given. Any other value is written under no level.
enum class ErrorType : SHORT {
#define LUMVEK_ERROR_TYPE(member, name, initial, dispid) name = initial,
#include "lumvek/LogParam.def"
};

// The number itself, as the interfaces pass it.
template <class Constant>
constexpr SHORT valueOf(Constant constant) noexcept {
    return static_cast<SHORT>(constant);
}

} // namespace lumvek
