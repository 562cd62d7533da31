#include "EventBlock.h"

#include "LogTexts.h"
#include "lumvek/LogConstants.h"

#include <iterator>

namespace lumvek {

namespace {

struct EventKind {
    ErrorType errorType;
    LogLevel lowestLevel; // the lowest log level that writes it
    std::u16string_view title;
    std::u16string_view numberLine;
    std::u16string_view descriptionLine;
};

// One row per error type; the fatal block repeats the error block's second and third lines.
constexpr EventKind eventKinds[] = {
    {ErrorType::Error, LogLevel::Error, u"Tipo Evento: ERRORE - Data: ", u"Numero Errore: ",
     u"Descrizione errore: "},
    {ErrorType::Fatal, LogLevel::Error, u"Tipo Evento: ERRORE FATALE - Data: ", u"Numero Errore: ",
     u"Descrizione errore: "},
    {ErrorType::Warning, LogLevel::Warning, u"Tipo Evento: WARNING - Data: ", u"Numero Warning: ",
     u"Descrizione Warning: "},
    {ErrorType::Info, LogLevel::Verbose, u"Tipo Evento: INFO - Data: ", u"Numero Info: ",
     u"Descrizione Info: "},
};

// Levels rise from None to Verbose; one above Verbose writes nothing.
static_assert(valueOf(LogLevel::None) < valueOf(LogLevel::Error) &&
              valueOf(LogLevel::Error) < valueOf(LogLevel::Warning) &&
              valueOf(LogLevel::Warning) < valueOf(LogLevel::Verbose));

const EventKind* admittedKind(SHORT logLevel, SHORT errorType) {
    if (logLevel > valueOf(LogLevel::Verbose))
        return nullptr;
    for (const EventKind& kind : eventKinds)
        if (valueOf(kind.errorType) == errorType)
            return logLevel >= valueOf(kind.lowestLevel) ? &kind : nullptr;
    return nullptr;
}

} // namespace

bool levelAdmits(SHORT logLevel, SHORT errorType) {
    return admittedKind(logLevel, errorType) != nullptr;
}

std::u16string eventBlock(SHORT logLevel, SHORT errorType, std::u16string_view now,
                          std::u16string_view errorcode, std::u16string_view msg) {
    const EventKind* kind = admittedKind(logLevel, errorType);
    if (!kind)
        return {};
    std::u16string block;
    block.reserve(kind->title.size() + now.size() + kind->numberLine.size() + errorcode.size() +
                  kind->descriptionLine.size() + msg.size() + 3 * lineEnd.size() + blockRule.size());
    block.append(kind->title).append(now).append(lineEnd);
    block.append(kind->numberLine).append(errorcode).append(lineEnd);
    block.append(kind->descriptionLine).append(msg).append(lineEnd);
    block.append(blockRule);
    return block;
}

} // namespace lumvek
