/*
 * Defines the special members and equality of Object, the equality of Value, and the words that
 * error messages use for value kinds.
 */
#include "tessaro/wire/Value.h"

namespace qz::tessaro::wire {

Object::Object() = default;
Object::Object(std::u16string typeName_, std::vector<Property> properties_)
    : typeName(std::move(typeName_))
    , properties(std::move(properties_)) {}
Object::Object(const Object& other) = default;
Object::Object(Object&& other) noexcept = default;
Object& Object::operator=(const Object& other) = default;
Object& Object::operator=(Object&& other) noexcept = default;
Object::~Object() = default;

// Type names are compared exactly, not through sameTypeName as fitsDeclaredType does. Properties
// must also agree in order: a, b differs from b, a.
bool Object::operator==(const Object& other) const {
    return typeName == other.typeName && properties == other.properties;
}

bool Value::operator==(const Value& other) const {
    return data_ == other.data_;
}

const char* kindName(Value::Kind kind) noexcept {
    switch (kind) {
    case Value::Kind::Empty:
        return "empty";
    case Value::Kind::Null:
        return "null";
    case Value::Kind::String:
        return "string";
    case Value::Kind::Long:
        return "long";
    case Value::Kind::Double:
        return "double";
    case Value::Kind::Bytes:
        return "bytes";
    case Value::Kind::Object:
        return "object";
    case Value::Kind::Array:
        return "array";
    }
    // Reached only by a kind without a case above. With no default label, a compiler can warn
    // about a newly added kind.
    return "?";
}

} // namespace qz::tessaro::wire
