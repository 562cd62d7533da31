#pragma once
// Reply documents written by hand, for the tests of the decoder and of the direct reader.

#include <string>

namespace qz::tessaro::wire::test {

inline const std::string Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A reply whose result is `value` (XML).
inline std::string replyWith(const std::string& value) {
    return Head + "<reply version=\"1\"><result>" + value + "</result></reply>";
}

// `depth` arrays, one inside the other.
inline std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    return text;
}

} // namespace qz::tessaro::wire::test
