/*
 * Converts line ends in a single pass each way, building a new string and leaving other characters
 * as they are.
 */
#include "desktop/LineEnds.h"

namespace qz::host::desktop {

std::string withLineFeeds(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the LF of a pair, so CR LF gives one line end, while CR CR gives two.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

std::u16string withCarriageReturns(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not the output, so existing pairs stay whole.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            out += u'\r';
        }
        out += text[i];
    }
    return out;
}

} // namespace qz::host::desktop
