#pragma once
// A small reader for the JSON lines of the loopback service's request file: objects keep their
// members in order, numbers their text as written, strings are UTF-8.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::test {

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text; // a number as written, or a string
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    bool isNull() const { return kind == Kind::Null; }
    // The member of that name; std::out_of_range when there is none.
    const Json& operator[](std::string_view name) const;
    const Json* find(std::string_view name) const;
};

// Parses one JSON text; std::invalid_argument when it is not one.
Json parseJson(std::string_view text);

} // namespace qz::test
