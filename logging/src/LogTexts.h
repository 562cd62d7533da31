/*
 * Keeps the texts as compile-time views of literals, so including them costs no construction at
 * run time. Values are appended directly to the labels, so a separating blank has to be part of
 * the label itself.
 */
#pragma once
// The fixed texts of the log handler.

#include <string_view>

namespace lumvek {

// The source of the runtime errors this library raises: its module name.
inline constexpr std::u16string_view errorSource = u"Lumvek";

inline constexpr std::u16string_view lineEnd = u"\r\n";
inline constexpr std::u16string_view blockRule =
    u"____________________________________________________________"; // 60
// One character longer than blockRule. The file sink writes it, lineEnd and sessionEndLine as one
// text.
inline constexpr std::u16string_view sessionRule =
    u"_____________________________________________________________"; // 61
// Stops the build when an edit changes either length, which is hard to see by eye.
static_assert(blockRule.size() == 60 && sessionRule.size() == 61);

inline constexpr std::u16string_view initLine = u"Init File di Log: ";
inline constexpr std::u16string_view closeLine = u"Close File Log... ";
inline constexpr std::u16string_view sessionEndLine = u"Sessione Terminata - Data di sistema :";
inline constexpr std::u16string_view notInitializedText = u"LOG NON INIZIALIZZATO";
inline constexpr std::u16string_view notInitializedTitle = u"ERROR";
inline constexpr std::u16string_view eventViewerFileName = u"EventViewer.log";

inline constexpr std::u16string_view envLevelLine = u"Log Level: ";
inline constexpr std::u16string_view envTypeLine = u"Log Type: ";
inline constexpr std::u16string_view envPathLine = u"Log Path: ";
inline constexpr std::u16string_view envFileLine = u"Log File: ";
inline constexpr std::u16string_view envAppendLine = u"Log File in Append: ";

} // namespace lumvek
