/*
 * Picks the language of the message-box buttons from locale settings and looks up each answer's
 * caption in a fixed table.
 */
#include "desktop/ButtonCaptions.h"

#include <cstdlib>
#include <string_view>

namespace qz::host::desktop {

namespace {

struct Captions {
    MessageAnswer answer;
    const char* english;
    const char* italian;
};

// Within each set the access keys differ: Interrompi and Ignora share their first letter.
constexpr Captions captions[] = {
    {MessageAnswer::Ok, "OK", "OK"},
    {MessageAnswer::Cancel, "Cancel", "Annulla"},
    {MessageAnswer::Abort, "&Abort", "&Interrompi"},
    {MessageAnswer::Retry, "&Retry", "&Riprova"},
    {MessageAnswer::Ignore, "&Ignore", "I&gnora"},
    {MessageAnswer::Yes, "&Yes", "&S\u00EC"},
    {MessageAnswer::No, "&No", "&No"},
};

} // namespace

// The first non-empty setting decides alone: with LC_ALL "C" and LANG "it_IT" the result is
// English. An empty string counts as unset. The character after "it" is checked too, so "ita" is
// not taken for Italian.
CaptionLanguage captionLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    std::string_view locale;
    for (const char* setting : {lcAll, lcMessages, lang}) {
        if (setting != nullptr && *setting != '\0') {
            locale = setting;
            break;
        }
    }
    // "it", "it_IT", "it_CH.UTF-8", "it_IT@euro": the language comes first.
    const bool italian = locale.substr(0, 2) == "it" &&
                         (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
    return italian ? CaptionLanguage::Italian : CaptionLanguage::English;
}

CaptionLanguage captionLanguage() {
    return captionLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

const char* buttonCaption(MessageAnswer answer, CaptionLanguage language) {
    for (const Captions& c : captions) {
        if (c.answer == answer) {
            return language == CaptionLanguage::Italian ? c.italian : c.english;
        }
    }
    // An answer without a row still gets a printable caption, so callers need no null check.
    return "?";
}

} // namespace qz::host::desktop
