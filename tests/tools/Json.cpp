#include "Json.h"

namespace qz::test {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text)
        : text_(text) {}

    Json document() {
        Json value = next();
        blanks();
        if (at_ != text_.size())
            fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::invalid_argument("JSON at " + std::to_string(at_) + ": " + what);
    }
    void blanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    char peek() {
        blanks();
        if (at_ >= text_.size())
            fail("unexpected end");
        return text_[at_];
    }
    void expect(char c) {
        if (peek() != c)
            fail(std::string("expected '") + c + "'");
        ++at_;
    }
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w)
            return false;
        at_ += w.size();
        return true;
    }

    Json next() {
        Json value;
        const char c = peek();
        if (c == '{') {
            value.kind = Json::Kind::Object;
            ++at_;
            if (peek() == '}') {
                ++at_;
                return value;
            }
            do {
                std::string name = string();
                expect(':');
                value.members.push_back({std::move(name), next()});
            } while (comma());
            expect('}');
        } else if (c == '[') {
            value.kind = Json::Kind::Array;
            ++at_;
            if (peek() == ']') {
                ++at_;
                return value;
            }
            do
                value.items.push_back(next());
            while (comma());
            expect(']');
        } else if (c == '"') {
            value.kind = Json::Kind::String;
            value.text = string();
        } else if (word("null")) {
        } else if (word("true")) {
            value.kind = Json::Kind::Bool;
            value.boolean = true;
        } else if (word("false")) {
            value.kind = Json::Kind::Bool;
        } else {
            value.kind = Json::Kind::Number;
            const std::size_t start = at_;
            while (at_ < text_.size() &&
                   std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
                ++at_;
            if (at_ == start)
                fail("no value");
            value.text = std::string(text_.substr(start, at_ - start));
        }
        return value;
    }
    bool comma() {
        if (peek() != ',')
            return false;
        ++at_;
        return true;
    }
    unsigned hex4() {
        if (at_ + 4 > text_.size())
            fail("short \\u escape");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            code = code * 16 + static_cast<unsigned>(h >= 'a'   ? h - 'a' + 10
                                                     : h >= 'A' ? h - 'A' + 10
                                                                : h - '0');
        }
        return code;
    }
    void utf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (at_ >= text_.size())
                fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                fail("unterminated escape");
            const char e = text_[at_++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                unsigned code = hex4();
                if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                    at_ += 2;
                    code = 0x10000 + ((code - 0xD800) << 10) + (hex4() - 0xDC00);
                }
                utf8(out, code);
                break;
            }
            default:
                out += e;
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

const Json* Json::find(std::string_view name) const {
    for (const auto& [key, value] : members)
        if (key == name)
            return &value;
    return nullptr;
}

const Json& Json::operator[](std::string_view name) const {
    if (const Json* value = find(name))
        return *value;
    throw std::out_of_range("no member " + std::string(name));
}

Json parseJson(std::string_view text) {
    return Reader(text).document();
}

} // namespace qz::test
