#pragma once
// Every record class of the library as its definition file declares it, expanded from the same
// list as the library (records/RecordClasses.def): what the tests expect of each class, and a
// way to call each property through its vtable slot. Nothing here repeats the tables.

#include "RecordInterfaces.h"
#include "qzcom/Com.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz::test {

enum class PropertyKind { Object, Variant };

struct DeclaredProperty {
    std::u16string_view name;
    PropertyKind kind;
    std::u16string_view type; // "wrappedString", "wrappedLong", "wrappedDouble" or "VARIANT"
    DISPID dispid;
    // The property's get and put through the record's default interface, by slot. getObject
    // returns the held wrapper with a reference for the caller; setObject queries the given
    // object for the declared wrapper interface.
    HRESULT (*getObject)(IUnknown* record, IUnknown** result) = nullptr;
    HRESULT (*setObject)(IUnknown* record, IUnknown* value) = nullptr;
    HRESULT (*getVariant)(IUnknown* record, VARIANT* result) = nullptr;
    HRESULT (*letVariant)(IUnknown* record, VARIANT value) = nullptr;
};

struct DeclaredAlias {
    std::u16string_view name;
    IID iid;
    Version version;
};

struct DeclaredClass {
    std::u16string_view name;
    std::uint32_t typeFlags;
    CLSID clsid;
    IID iid;
    Version version;
    std::vector<DeclaredProperty> properties;
    std::vector<DeclaredAlias> aliases;

    std::u16string progId() const { return u"QZ_VORTAK." + std::u16string(name); }
    std::u16string interfaceName() const { return u"_" + std::u16string(name); }
    const DeclaredProperty* find(std::u16string_view propertyName) const {
        for (const DeclaredProperty& p : properties)
            if (p.name == propertyName)
                return &p;
        return nullptr;
    }
};

// Every class, in the order of records/RecordClasses.def (RecordClassTable.cpp).
const std::vector<DeclaredClass>& declaredClasses();
// The class of that name; std::out_of_range when there is none.
const DeclaredClass& declaredClass(std::u16string_view name);

} // namespace qz::test
