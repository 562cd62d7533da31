// The request encoder: a request built from the fuzzer's bytes (any texts, including characters XML
// cannot carry, any doubles, nested arrays and records up to the decoder's depth) is encoded, and
// the decoder must give back the same request; encoding what was decoded gives the same text.

#include "FuzzInput.h"
#include "qzcom/RuntimeError.h"
#include "tessaro/wire/Envelope.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

namespace wire = qz::tessaro::wire;
using qz::fuzz::finding;
using qz::fuzz::FuzzInput;
using qz::fuzz::visible;

// Values nest at most this deep in an envelope (a parameter's value counts as the first).
constexpr int MaxDepth = 16;

// A type name written with the case of its letters chosen by the input: names match in any case.
std::u16string anyCase(FuzzInput& in, std::u16string_view name) {
    std::u16string out(name);
    const std::uint8_t pattern = in.byte();
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t c = out[i];
        const bool flip = (pattern >> (i % 8)) & 1;
        if (flip && c >= u'a' && c <= u'z')
            out[i] = static_cast<char16_t>(c - 0x20);
        else if (flip && c >= u'A' && c <= u'Z')
            out[i] = static_cast<char16_t>(c + 0x20);
    }
    return out;
}

bool sameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

constexpr std::array<std::u16string_view, 3> WrapperTypes = {u"Tessaro.wrappedString", u"Tessaro.wrappedLong",
                                                             u"Tessaro.wrappedDouble"};

// A record's class: any text but the names with a meaning of their own.
std::u16string className(FuzzInput& in) {
    std::u16string name = in.text();
    if (sameIgnoringCase(name, u"Variant"))
        return u"QZ_VORTAK.Variant";
    for (std::u16string_view wrapper : WrapperTypes)
        if (sameIgnoringCase(name, wrapper))
            return u"QZ_VORTAK.Wrapper";
    return name;
}

wire::Value value(FuzzInput& in, int depth);
wire::Object object(FuzzInput& in, int depth);

wire::Value scalar(FuzzInput& in, int kind) {
    switch (kind) {
    case 0:
        return wire::Value();
    case 1:
        return wire::Value(wire::Null{});
    case 2:
        return wire::Value(in.text());
    case 3:
        return wire::Value(in.number<std::int32_t>());
    case 4:
        return wire::Value(in.number<double>());
    default: {
        wire::ByteArray bytes(in.byte());
        for (std::uint8_t& b : bytes)
            b = in.byte();
        return wire::Value(std::move(bytes));
    }
    }
}

// A property whose value fits its declared type: a wrapper's kind, anything for Variant, a record of
// the declared class.
wire::Property property(FuzzInput& in, int depth) {
    wire::Property p;
    p.name = in.text();
    const std::uint8_t choice = in.byte();
    switch (choice % 3) {
    case 0: {
        const std::size_t wrapper = (choice / 3) % WrapperTypes.size();
        p.typeName = anyCase(in, WrapperTypes[wrapper]);
        const std::uint8_t kind = in.byte() % 3;
        p.value = kind < 2 ? scalar(in, kind) : scalar(in, static_cast<int>(2 + wrapper));
        break;
    }
    case 1:
        p.typeName = anyCase(in, u"Variant");
        p.value = value(in, depth);
        break;
    default:
        p.typeName = className(in);
        if (in.byte() % 2 == 0) {
            wire::Object record = object(in, depth);
            record.typeName = anyCase(in, p.typeName);
            p.value = wire::Value(std::move(record));
        }
    }
    return p;
}

// An object at `depth`: its properties are one deeper, so only an object short of the limit has any.
wire::Object object(FuzzInput& in, int depth) {
    wire::Object o;
    o.typeName = className(in);
    const std::size_t count = depth < MaxDepth ? in.byte() % 5 : 0;
    for (std::size_t i = 0; i < count && !in.empty(); ++i)
        o.properties.push_back(property(in, depth + 1));
    return o;
}

wire::Value value(FuzzInput& in, int depth) {
    const int kind = in.byte() % 8;
    if (kind < 6)
        return scalar(in, kind);
    if (kind == 7)
        return wire::Value(object(in, depth));
    wire::ValueArray elements;
    const std::size_t count = depth < MaxDepth ? in.byte() % 5 : 0;
    for (std::size_t i = 0; i < count && !in.empty(); ++i)
        elements.push_back(value(in, depth + 1));
    return wire::Value(std::move(elements));
}

wire::Request request(FuzzInput& in) {
    wire::Request r;
    r.operation = in.text();
    if (r.operation.empty())
        r.operation = u"op";
    constexpr std::string_view IdCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-";
    const std::size_t idLength = 1 + in.byte() % 64;
    for (std::size_t i = 0; i < idLength; ++i)
        r.requestId += IdCharacters[in.byte() % IdCharacters.size()];
    int slot = 0;
    while (!in.empty() && r.parameters.size() < 16) {
        slot += 1 + in.byte() % 4;
        wire::Parameter p;
        p.slot = slot;
        p.name = in.text();
        p.typeName = in.byte() % 2 == 0 ? anyCase(in, u"Variant") : in.text();
        p.value = value(in, 1);
        r.parameters.push_back(std::move(p));
    }
    return r;
}

// Doubles compare by their bits, so that -0 differs from 0, except that every NaN is the same
// ("NaN" on the wire).
bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameValue(const wire::Value& a, const wire::Value& b);

bool sameProperties(const wire::Object& a, const wire::Object& b) {
    if (a.typeName != b.typeName || a.properties.size() != b.properties.size())
        return false;
    for (std::size_t i = 0; i < a.properties.size(); ++i) {
        const wire::Property& p = a.properties[i];
        const wire::Property& q = b.properties[i];
        if (p.name != q.name || p.typeName != q.typeName || !sameValue(p.value, q.value))
            return false;
    }
    return true;
}

bool sameValue(const wire::Value& a, const wire::Value& b) {
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case wire::Value::Kind::Double:
        return sameDouble(a.doubleValue(), b.doubleValue());
    case wire::Value::Kind::Array:
        if (a.array().size() != b.array().size())
            return false;
        for (std::size_t i = 0; i < a.array().size(); ++i)
            if (!sameValue(a.array()[i], b.array()[i]))
                return false;
        return true;
    case wire::Value::Kind::Object:
        return sameProperties(a.object(), b.object());
    default:
        return a == b;
    }
}

// Where two requests first differ, or nothing.
std::string difference(const wire::Request& a, const wire::Request& b) {
    if (a.operation != b.operation)
        return "operation " + visible(a.operation) + " became " + visible(b.operation);
    if (a.requestId != b.requestId)
        return "requestId " + a.requestId + " became " + b.requestId;
    if (a.parameters.size() != b.parameters.size())
        return std::to_string(a.parameters.size()) + " parameters became " +
               std::to_string(b.parameters.size());
    for (std::size_t i = 0; i < a.parameters.size(); ++i) {
        const wire::Parameter& p = a.parameters[i];
        const wire::Parameter& q = b.parameters[i];
        if (p.slot != q.slot || p.name != q.name || p.typeName != q.typeName || !sameValue(p.value, q.value))
            return "parameter " + std::to_string(i + 1) + " (slot " + std::to_string(p.slot) + ", name " +
                   visible(p.name) + ") differs";
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const wire::Request original = request(in);
    const std::string encoded = wire::encodeRequest(original);
    wire::Request decoded;
    try {
        decoded = wire::decodeRequest(encoded);
    } catch (const qz::RuntimeError& error) {
        finding(std::string("an encoded request does not decode: ") + error.what() + "\n" + encoded);
    }
    if (const std::string what = difference(original, decoded); !what.empty())
        finding("a request decodes otherwise than it was encoded: " + what + "\n" + encoded);
    if (wire::encodeRequest(decoded) != encoded)
        finding("a decoded request encodes otherwise\n" + encoded);
    return 0;
}
