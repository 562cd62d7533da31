#pragma once
// A small reader for the JSON lines of the loopback service's request file: objects keep their
// members in order, numbers their text as written, strings are UTF-8.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qz::test {

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    struct Member;
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text; // a number as written, or a string
    std::vector<Json> items;
    std::vector<Member> members; // in order (not std::pair: Clang refuses a pair of a type being defined)

    bool isNull() const { return kind == Kind::Null; }
    // The member of that name; std::out_of_range when there is none.
    const Json& operator[](std::string_view name) const;
    const Json* find(std::string_view name) const;
};

struct Json::Member {
    std::string name;
    Json value;
};

// Parses one JSON text; std::invalid_argument when it is not one.
Json parseJson(std::string_view text);

} // namespace qz::test
