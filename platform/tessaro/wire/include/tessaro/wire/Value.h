#pragma once
// The neutral value model of what travels between the gateway and the service.
//
// Every place that carries a value (a request parameter, a property of an object) also carries a
// declared type name, which says how the component layer holds the value:
//   - a wrapper type ("Tessaro.wrappedString", ...): the value is what the wrapper holds, Null for a
//     wrapper holding null, Empty for no wrapper object at all;
//   - "Variant": the value itself, any kind;
//   - any other type name (a record's ProgID): an Object, or Empty for no object.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qz::tessaro::wire {

struct Property;
class Value;

struct Empty {
    bool operator==(const Empty&) const = default;
};
struct Null {
    bool operator==(const Null&) const = default;
};
using ByteArray = std::vector<std::uint8_t>;
using ValueArray = std::vector<Value>;

// An instance of a class, created by ProgID on the receiving side and filled through its properties.
// (Its members are defined where Property is complete, as the standard library requires.)
struct Object {
    std::u16string typeName;
    std::vector<Property> properties; // in the class's interface order

    Object();
    Object(std::u16string typeName, std::vector<Property> properties);
    Object(const Object& other);
    Object(Object&& other) noexcept;
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object();

    bool operator==(const Object& other) const;
};

class Value {
public:
    enum class Kind { Empty, Null, String, Long, Double, Bytes, Object, Array };
    using Storage =
        std::variant<Empty, Null, std::u16string, std::int32_t, double, ByteArray, Object, ValueArray>;

    Value() = default;
    Value(Null)
        : data_(Null{}) {}
    Value(std::u16string text)
        : data_(std::move(text)) {}
    Value(const char16_t* text)
        : data_(std::u16string(text)) {}
    Value(std::int32_t number)
        : data_(number) {}
    Value(double number)
        : data_(number) {}
    Value(ByteArray bytes)
        : data_(std::move(bytes)) {}
    Value(Object object)
        : data_(std::move(object)) {}
    Value(ValueArray elements)
        : data_(std::move(elements)) {}

    Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
    bool isEmpty() const noexcept { return kind() == Kind::Empty; }
    bool isNull() const noexcept { return kind() == Kind::Null; }

    // Typed access; std::bad_variant_access when the value holds another kind.
    const std::u16string& string() const { return std::get<std::u16string>(data_); }
    std::int32_t longValue() const { return std::get<std::int32_t>(data_); }
    double doubleValue() const { return std::get<double>(data_); }
    const ByteArray& bytes() const { return std::get<ByteArray>(data_); }
    const Object& object() const { return std::get<Object>(data_); }
    const ValueArray& array() const { return std::get<ValueArray>(data_); }

    const Storage& storage() const noexcept { return data_; }

    bool operator==(const Value& other) const;

private:
    Storage data_;
};

struct Property {
    std::u16string name;
    std::u16string typeName; // declared type, see the top of this file
    Value value;

    bool operator==(const Property&) const = default;
};

// Name of a kind for messages ("string", "long", ...).
const char* kindName(Value::Kind kind) noexcept;

} // namespace qz::tessaro::wire
