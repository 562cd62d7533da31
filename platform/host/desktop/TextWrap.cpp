/*
 * Breaks up words that are wider than a given width and copies all other text unchanged.
 * breakLongWords() walks from blank to blank and measures each word whole; one that is too wide
 * goes to brokenWord(), which cuts it between characters and joins the pieces with line feeds.
 */
#include "desktop/TextWrap.h"

namespace qz::host::desktop {

namespace {

bool isBreak(char c) {
    return c == ' ' || c == '\n';
}

// The length of the UTF-8 sequence that starts at `at`.
std::size_t characterLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    // Bytes of the form 10xxxxxx continue a character, so a cut does not fall inside one.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return end - at;
}

std::string brokenWord(std::string_view word, int width,
                       const std::function<int(std::string_view)>& measure) {
    std::string out;
    std::size_t start = 0;
    while (start < word.size()) {
        // The first character is taken unmeasured, so the loop advances even when the width is
        // below one character.
        std::size_t end = start + characterLength(word, start);
        while (end < word.size()) {
            const std::size_t next = end + characterLength(word, end);
            // With 10 per character and a width of 35, "abcdefgh" becomes "abc", "def" and "gh":
            // "abcd" would measure 40.
            if (measure(word.substr(start, next - start)) > width) {
                break;
            }
            end = next;
        }
        if (!out.empty()) {
            out += '\n';
        }
        out += word.substr(start, end - start);
        start = end;
    }
    return out;
}

} // namespace

std::string breakLongWords(const std::string& utf8, int width,
                           const std::function<int(std::string_view)>& measure) {
    std::string out;
    out.reserve(utf8.size());
    const std::string_view text = utf8;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isBreak(text[at])) {
            out += text[at++];
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !isBreak(text[end])) {
            ++end;
        }
        const std::string_view word = text.substr(at, end - at);
        if (measure(word) > width) {
            out += brokenWord(word, width, measure);
        } else {
            out += word;
        }
        at = end;
    }
    return out;
}

} // namespace qz::host::desktop
