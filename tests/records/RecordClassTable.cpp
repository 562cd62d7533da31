// The table of RecordClassTable.h as constant data, one block per definition file: the
// properties of each class with the calls through its slots, then its aliases.

#include "RecordClassTable.h"

#include <stdexcept>

namespace qz::test {

namespace {

// The record's interface I, without a reference of its own (the record holds one).
IUnknown* interfaceOf(IUnknown* record, const IID& iid) {
    // Stays null when the query fails, and the function then returns null.
    void* found = nullptr;
    if (FAILED(record->QueryInterface(iid, &found)) || !found)
        return nullptr;
    // Gives back the reference that QueryInterface added. The returned pointer is therefore
    // borrowed: it is valid while the caller keeps the record alive, and the caller must not
    // release it.
    static_cast<IUnknown*>(found)->Release();
    return static_cast<IUnknown*>(found);
}
template <class I>
I* slotsOf(IUnknown* record) {
    return static_cast<I*>(interfaceOf(record, I::iid));
}

} // namespace

// The properties of each class: qz::test::classes::<Class>::properties.
#define QZ_RECORD(Class, flags, clsidText, iidText, major, minor)                                            \
    namespace classes::Class {                                                                               \
    using Current = ::_##Class;                                                                              \
    constexpr DeclaredProperty properties[] = {
// Makes one table entry for an object property. The lambdas capture nothing, so they convert to
// the plain function pointers of DeclaredProperty, and Current is the interface of the class being
// expanded. A property cap of type wrappedString, for example, gets the name u"cap" and calls
// get_cap and putref_cap. Its two Variant accessors stay null.
#define QZ_PROPERTY(property, Wrapper, id)                                                                   \
    {.name = u"" #property,                                                                                  \
     .kind = PropertyKind::Object,                                                                           \
     .type = u"" #Wrapper,                                                                                   \
     .dispid = id,                                                                                           \
     .getObject =                                                                                            \
         [](IUnknown* record, IUnknown** result) {                                                           \
             ::Wrapper* held = nullptr;                                                                      \
             const HRESULT hr = slotsOf<Current>(record)->get_##property(&held);                             \
             *result = held;                                                                                 \
             return hr;                                                                                      \
         },                                                                                                  \
     .setObject =                                                                                            \
         [](IUnknown* record, IUnknown* value) {                                                             \
             const ComPtr<::Wrapper> wrapper = queryInterface<::Wrapper>(value);                             \
             return slotsOf<Current>(record)->putref_##property(wrapper.get());                              \
         }},
// Fills the Variant accessors and leaves the object ones null, so a reader has to look at kind
// before calling. The value goes through put_ here, not putref_ as for an object.
#define QZ_VARIANT_PROPERTY(property, id)                                                                    \
    {.name = u"" #property,                                                                                  \
     .kind = PropertyKind::Variant,                                                                          \
     .type = u"VARIANT",                                                                                     \
     .dispid = id,                                                                                           \
     .getVariant = [](IUnknown* record,                                                                      \
                      VARIANT* result) { return slotsOf<Current>(record)->get_##property(result); },         \
     .letVariant = [](IUnknown* record,                                                                      \
                      VARIANT value) { return slotsOf<Current>(record)->put_##property(value); }},
// The assertion takes effect only where the macro is expanded. A byte-array property in a
// definition file thus stops the build, where an empty macro would silently leave it out of the
// table.
#define QZ_BYTES_PROPERTY(name, dispid) static_assert(false, "no record class has a byte-array property");
// Expands to nothing in this pass, because the array being filled holds properties only; the
// second pass collects the aliases.
#define QZ_ALIAS(name, iidText, major, minor)
// Closes the array and then the namespace that QZ_RECORD opened, so each definition must end with
// this macro.
#define QZ_END_RECORD(Class)                                                                                 \
    }                                                                                                        \
    ;                                                                                                        \
    }
#include "RecordDefinitionFiles.inc"
#undef QZ_RECORD
#undef QZ_PROPERTY
#undef QZ_VARIANT_PROPERTY
#undef QZ_BYTES_PROPERTY
#undef QZ_ALIAS
#undef QZ_END_RECORD

// Then each class with its aliases.
#define QZ_RECORD(Class, flags, clsidText, iidText, major, minor)                                            \
    namespace classes::Class {                                                                               \
    DeclaredClass declared() {                                                                               \
        DeclaredClass c{u"" #Class, flags, ::qz::guid(clsidText), ::qz::guid(iidText), {major, minor},       \
                        {},         {}};                                                                     \
        c.properties.assign(std::begin(properties), std::end(properties));
// The properties are already in the array of the first pass and QZ_RECORD has copied them, so
// these macros are empty now. They must still be defined, since the definition files use the same
// names in both passes.
#define QZ_PROPERTY(property, Wrapper, id)
#define QZ_VARIANT_PROPERTY(property, id)
#define QZ_BYTES_PROPERTY(name, dispid)
// At this point the body of declared() is still open, so each alias becomes a statement that
// appends to c. The aliases keep the order of the definition file, and tests that use
// aliases.front() rely on it.
#define QZ_ALIAS(name, iidText, major, minor)                                                                \
    c.aliases.push_back({u"" #name, ::qz::guid(iidText), {major, minor}});
// Ends declared() and the namespace around it.
#define QZ_END_RECORD(Class)                                                                                 \
    return c;                                                                                                \
    }                                                                                                        \
    }
#include "RecordDefinitionFiles.inc"
#undef QZ_RECORD
#undef QZ_PROPERTY
#undef QZ_VARIANT_PROPERTY
#undef QZ_BYTES_PROPERTY
#undef QZ_ALIAS
#undef QZ_END_RECORD

// The list is built once, on the first call, and is not changed afterwards. Callers may therefore
// keep references and pointers to its classes and properties, as the tests do.
const std::vector<DeclaredClass>& declaredClasses() {
    static const std::vector<DeclaredClass> classes = [] {
        std::vector<DeclaredClass> list;
// Each line of the list becomes one push_back, so the table has the list's order. The family is
// not used here.
#define QZ_RECORD_CLASS(family, Class) list.push_back(classes::Class::declared());
#include "RecordClasses.def"
#undef QZ_RECORD_CLASS
        return list;
    }();
    return classes;
}

// Searches from the front for an exact match: "comune" does not find "Comune". The reference
// points into the static list and stays valid after the call.
const DeclaredClass& declaredClass(std::u16string_view name) {
    for (const DeclaredClass& c : declaredClasses())
        if (c.name == name)
            return c;
    throw std::out_of_range("no record class " + toUtf8(name));
}

} // namespace qz::test
