// Expands a list of record definitions (see frame/DeclareRecords.h, which must have declared the
// same list) into the record classes qz::records::<Class>: one member per property, each accessor
// one of the shared accessors of frame/RecordAccessors.h, and the class's identity for its
// registration. No include guard: include it once per list, with QZ_RECORD_LIST set.

#ifndef QZ_RECORD_LIST
#error "define QZ_RECORD_LIST before including frame/DefineRecords.h"
#endif

#include "frame/RecordAccessors.h"

#include <cstdint>
#include <string_view>

// Opens the namespace and the class and leaves both open, so the property lines that follow land
// in the class body until QZ_END_RECORD closes them. The base names ::_Class, which is why the
// same list has to be declared first. In className the empty u"" literal joins the stringized name
// and gives it the u prefix: Visita becomes u"" "Visita", that is u"Visita". The iidText argument
// goes unused here because the interface already carries its IID.
#define QZ_RECORD(Class, flags, clsidText, iidText, major, minor)                                            \
    namespace qz::records {                                                                                  \
    class Class final : public ::qz::Object<Class, ::_##Class> {                                             \
    public:                                                                                                  \
        static constexpr std::u16string_view className = u"" #Class;                                         \
        static constexpr CLSID clsid = ::qz::guid(clsidText);                                                \
        static constexpr std::uint32_t typeFlags = flags;                                                    \
        static constexpr ::qz::Version version{major, minor};
// Overrides the pair of pure virtuals that the declaring header made from the same line: a
// property named Foo gives get_Foo, putref_Foo and the member Foo_. The bodies may use Foo_ before
// its declaration because member function bodies are compiled as if the class were complete. The
// section returns to public at the end, so the accessors of the next property are public again.
// The dispid matters only to the description.
#define QZ_PROPERTY(name, Wrapper, dispid)                                                                   \
    HRESULT get_##name(::Wrapper** result) override {                                                        \
        return getObject(name##_, result);                                                                   \
    }                                                                                                        \
    HRESULT putref_##name(::Wrapper* value) override {                                                       \
        return setObject(name##_, value);                                                                    \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    ::qz::ComPtr<::Wrapper> name##_;                                                                         \
                                                                                                             \
public:
// The VARIANT passed to put still belongs to the caller, so letVariant copies it and leaves the
// argument alone. The member is an owning Variant, which frees its string or releases its object
// together with the record.
#define QZ_VARIANT_PROPERTY(name, dispid)                                                                    \
    HRESULT get_##name(VARIANT* result) override {                                                           \
        return getVariant(name##_, result);                                                                  \
    }                                                                                                        \
    HRESULT put_##name(VARIANT value) override {                                                             \
        return letVariant(name##_, value);                                                                   \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    ::qz::Variant name##_;                                                                                   \
                                                                                                             \
public:
// The put accessor receives a pointer to the caller's array pointer. letBytes takes it as
// SAFEARRAY* const*, so it can read the array but cannot replace the caller's pointer. The element
// type is not part of this signature: an array of something other than VT_UI1 is refused at run
// time, inside letBytes. An array obtained through get is a separate copy that the caller has to
// destroy.
#define QZ_BYTES_PROPERTY(name, dispid)                                                                      \
    HRESULT get_##name(SAFEARRAY** result) override {                                                        \
        return getBytes(name##_, result);                                                                    \
    }                                                                                                        \
    HRESULT put_##name(SAFEARRAY** value) override {                                                         \
        return letBytes(name##_, value);                                                                     \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    ::qz::SafeArray name##_;                                                                                 \
                                                                                                             \
public:
// An alias adds no code to the class, but the macro must exist: without it a QZ_ALIAS line of the
// list would stay in the class body as plain text and fail to compile.
#define QZ_ALIAS(name, iidText, major, minor)
// Closes what QZ_RECORD opened, in order: the class, its semicolon, then the namespace. A
// definition without this line would nest the next record inside its own class.
#define QZ_END_RECORD(Class)                                                                                 \
    }                                                                                                        \
    ;                                                                                                        \
    }
#include QZ_RECORD_LIST
#undef QZ_RECORD
#undef QZ_PROPERTY
#undef QZ_VARIANT_PROPERTY
#undef QZ_BYTES_PROPERTY
#undef QZ_ALIAS
#undef QZ_END_RECORD

#ifndef QZ_REGISTER_RECORD_CLASS
// Enters record class qz::records::Class in the library's class table (ProgID "QZ_VORTAK.Class"),
// with the version of its interface as the coclass version.
#define QZ_REGISTER_RECORD_CLASS(Class)                                                                      \
    static const ::qz::ClassRegistration<::qz::records::Class> Class##Registration{                          \
        ::qz::records::Class::className, ::qz::records::Class::clsid, ::qz::records::Class::typeFlags,       \
        ::qz::ClassOptions{{}, ::qz::records::Class::version}};
#endif
