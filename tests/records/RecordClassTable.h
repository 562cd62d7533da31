#pragma once
// Every record class of the library as its definition file declares it, expanded from the same
// list as the library (records/RecordClasses.def): what the tests expect of each class, and a
// way to call each property through its vtable slot. Nothing here repeats the tables.

#include "RecordInterfaces.h"
#include "qzcom/Com.h"

#include <cstdint>
#include <stdexcept>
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

inline const std::vector<DeclaredClass>& declaredClasses() {
    static const std::vector<DeclaredClass> classes = [] {
        std::vector<DeclaredClass> list;
        // Each definition opens a block in which Current names the class's interface.
#define QZ_RECORD(Class, flags, clsidText, iidText, major, minor)                                            \
    {                                                                                                        \
        using Current = ::_##Class;                                                                          \
        list.push_back(                                                                                      \
            {u"" #Class, flags, ::qz::guid(clsidText), ::qz::guid(iidText), {major, minor}, {}, {}});
#define QZ_PROPERTY(property, Wrapper, id)                                                                   \
    list.back().properties.push_back(                                                                        \
        {.name = u"" #property,                                                                              \
         .kind = PropertyKind::Object,                                                                       \
         .type = u"" #Wrapper,                                                                               \
         .dispid = id,                                                                                       \
         .getObject =                                                                                        \
             [](IUnknown* record, IUnknown** result) {                                                       \
                 ::Wrapper* held = nullptr;                                                                  \
                 const HRESULT hr = queryInterface<Current>(record)->get_##property(&held);                  \
                 *result = held;                                                                             \
                 return hr;                                                                                  \
             },                                                                                              \
         .setObject =                                                                                        \
             [](IUnknown* record, IUnknown* value) {                                                         \
                 const ComPtr<::Wrapper> wrapper = queryInterface<::Wrapper>(value);                         \
                 return queryInterface<Current>(record)->putref_##property(wrapper.get());                   \
             }});
#define QZ_VARIANT_PROPERTY(property, id)                                                                    \
    list.back().properties.push_back({.name = u"" #property,                                                 \
                                      .kind = PropertyKind::Variant,                                         \
                                      .type = u"VARIANT",                                                    \
                                      .dispid = id,                                                          \
                                      .getVariant =                                                          \
                                          [](IUnknown* record, VARIANT* result) {                            \
                                              return queryInterface<Current>(record)->get_##property(        \
                                                  result);                                                   \
                                          },                                                                 \
                                      .letVariant =                                                          \
                                          [](IUnknown* record, VARIANT value) {                              \
                                              return queryInterface<Current>(record)->put_##property(value); \
                                          }});
#define QZ_BYTES_PROPERTY(name, dispid) static_assert(false, "no record class has a byte-array property");
#define QZ_ALIAS(name, iidText, major, minor)                                                                \
    list.back().aliases.push_back({u"" #name, ::qz::guid(iidText), {major, minor}});
#define QZ_END_RECORD(Class) }
#include "RecordDefinitionFiles.inc"
#undef QZ_RECORD
#undef QZ_PROPERTY
#undef QZ_VARIANT_PROPERTY
#undef QZ_BYTES_PROPERTY
#undef QZ_ALIAS
#undef QZ_END_RECORD
        return list;
    }();
    return classes;
}

inline const DeclaredClass& declaredClass(std::u16string_view name) {
    for (const DeclaredClass& c : declaredClasses())
        if (c.name == name)
            return c;
    throw std::out_of_range("no record class " + toUtf8(name));
}

} // namespace qz::test
