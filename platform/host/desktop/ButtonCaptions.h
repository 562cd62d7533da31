#pragma once
// The captions of the message-box buttons, in the user's language as desktop programs find
// it: the first of LC_ALL, LC_MESSAGES and LANG that is set. Italian for an Italian locale,
// English otherwise; "&" marks each access key.

#include "qzhost/MessageBoxes.h"

namespace qz::host::desktop {

enum class CaptionLanguage { English, Italian };

// From the three settings, each null when unset.
CaptionLanguage captionLanguage(const char* lcAll, const char* lcMessages, const char* lang);
// From this process's environment.
CaptionLanguage captionLanguage();

const char* buttonCaption(MessageAnswer answer, CaptionLanguage language);

} // namespace qz::host::desktop
