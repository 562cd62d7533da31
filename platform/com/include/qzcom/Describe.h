#pragma once
// Descriptions as data: interfaces (members in slot order, dispatch identifiers, parameters),
// records, coclasses and the type library of a component library. One description serves
// IDispatch, type information, registration and the type-library listing.

#include "qzcom/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

struct RecordDesc;
struct MemberDesc;

struct Version {
    std::uint16_t majorVersion = 1;
    std::uint16_t minorVersion = 0;
    friend bool operator==(const Version&, const Version&) = default;
};

// Declared automation type of a parameter, result or field.
struct TypeDesc {
    constexpr TypeDesc(VARTYPE type = VT_VOID, std::u16string_view declared = {},
                       const IID& declaredIid = IID{}, const RecordDesc& (*recordDesc)() = nullptr)
        : vt(type)
        , interfaceName(declared)
        , iid(declaredIid)
        , record(recordDesc) {}
    VARTYPE vt = VT_VOID;                    // VT_ARRAY | element type for arrays; VT_VOID: none
    std::u16string_view interfaceName;       // declared interface of an object, e.g. u"wrappedString"
    IID iid{};                               // its IID (IDispatch/IUnknown when not typed)
    const RecordDesc& (*record)() = nullptr; // for VT_RECORD

    bool isObject() const { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }
    // "BSTR", "short", "long", "double", "VARIANT_BOOL", "VARIANT", "IDispatch*",
    // "wrappedString*", "SAFEARRAY(unsigned char)", or a record's name.
    std::u16string text() const;
};

namespace ParamFlag {
inline constexpr std::uint8_t In = 0x1;
inline constexpr std::uint8_t Out = 0x2;
inline constexpr std::uint8_t InOut = In | Out;
inline constexpr std::uint8_t Optional = 0x4;
} // namespace ParamFlag
// Shorthands for qz::param(...).
inline constexpr std::uint8_t Optional = ParamFlag::Optional;

struct ParamDesc {
    std::u16string name;
    TypeDesc type;
    bool byRef = false;      // passed by reference: the callee may change the caller's variable
    std::uint8_t flags = 0;  // ParamFlag bits
    bool hasDefault = false; // an optional parameter with a value used when left out
    Variant defaultValue;

    bool optional() const { return (flags & ParamFlag::Optional) != 0; }
    // "name:type:in|out|inout[:optional[=default]]"
    std::u16string text() const;
};

enum class MemberKind : std::uint8_t { Get, Let, Set, Method };
std::u16string_view kindText(MemberKind kind); // get, let, set, method

// What Invoke hands a member's call thunk: one source VARIANT per parameter (null when left
// out) and where each came from in rgvarg, for puArgErr.
struct CallFrame {
    const VARIANT* const* args;
    const UINT* argPositions;
    VARIANT* result;
    UINT* argError;
};
struct CallOutcome {
    HRESULT hr;
    bool fromMember; // the member ran and returned hr (else the arguments failed)
};
// iface is the interface the description belongs to.
using CallThunk = CallOutcome (*)(IUnknown* iface, const MemberDesc& member, const CallFrame& frame);

struct MemberDesc {
    std::u16string name;
    DISPID dispid = 0;
    MemberKind kind = MemberKind::Method;
    std::vector<ParamDesc> params; // without the [out, retval] result
    TypeDesc result;               // VT_VOID when the member returns nothing
    CallThunk thunk = nullptr;
    const void* function = nullptr; // the member function the thunk calls (see Members.h)
    std::size_t requiredCount = 0;  // leading parameters that are not optional
};

struct AliasDesc {
    std::u16string name;
    IID iid{};
    Version version;
};

// qz::InterfaceOptions().withVersion({1, 2}).alias(u"Comune___v0", qz::guid("{...}"), {1, 0})
struct InterfaceOptions {
    std::uint32_t typeFlags = 0x11d0; // TypeFlags::DualInterface
    Version version;
    std::vector<AliasDesc> aliases; // earlier identities answered with this interface
    // The type library that declares the interface, when it is not the library that uses it
    // (an interface imported from another library is left out of this library's listing).
    std::u16string library;

    InterfaceOptions&& withFlags(std::uint32_t flags) && {
        typeFlags = flags;
        return std::move(*this);
    }
    InterfaceOptions&& withVersion(Version v) && {
        version = v;
        return std::move(*this);
    }
    InterfaceOptions&& alias(std::u16string_view name, const IID& iid, Version v = {}) && {
        aliases.push_back(AliasDesc{std::u16string(name), iid, v});
        return std::move(*this);
    }
    InterfaceOptions&& fromLibrary(std::u16string_view name) && {
        library = std::u16string(name);
        return std::move(*this);
    }
};

struct InterfaceDesc {
    InterfaceDesc(std::u16string_view name, const IID& iid, std::vector<MemberDesc> members,
                  InterfaceOptions options = {});
    InterfaceDesc(const InterfaceDesc&) = delete;
    InterfaceDesc& operator=(const InterfaceDesc&) = delete;

    std::u16string name;
    IID iid;
    std::uint32_t typeFlags;
    Version version;
    std::vector<AliasDesc> aliases;
    std::vector<MemberDesc> members; // slot order
    std::u16string library;

    bool answers(const IID& riid) const; // its IID or one of its aliases
    // Index of the first member of that name, case ignored; -1 when none.
    int findName(const char16_t* name) const;
    int findName(std::u16string_view name) const;
    // The member for a dispatch identifier and kind; null when none.
    const MemberDesc* find(DISPID id, MemberKind kind) const;
    bool hasDispid(DISPID id) const;

private:
    struct NameSlot {
        std::uint32_t hash;
        std::int32_t member; // -1: free
    };
    struct IdSlot {
        DISPID id;
        std::int16_t member[4]; // by MemberKind; -1: none
        bool used;
    };
    std::vector<NameSlot> names_;
    std::vector<IdSlot> ids_;
    static std::size_t idHash(DISPID id) { return (static_cast<std::uint32_t>(id) * 2654435761u) >> 7; }
    const IdSlot* idSlot(DISPID id) const {
        const std::size_t mask = ids_.size() - 1;
        for (std::size_t slot = idHash(id) & mask;; slot = (slot + 1) & mask) {
            const IdSlot& s = ids_[slot];
            if (!s.used)
                return nullptr;
            if (s.id == id)
                return &s;
        }
    }
};

inline const MemberDesc* InterfaceDesc::find(DISPID id, MemberKind kind) const {
    const IdSlot* s = idSlot(id);
    if (!s)
        return nullptr;
    const int index = s->member[static_cast<int>(kind)];
    return index >= 0 ? &members[static_cast<std::size_t>(index)] : nullptr;
}

struct FieldDesc {
    std::u16string name;
    TypeDesc type;
    void* (*address)(void* record); // where the field lives inside a record
};

struct RecordDesc {
    std::u16string name;
    GUID guid{};
    std::size_t size = 0;
    std::vector<FieldDesc> fields;
    Version version;

    const FieldDesc* findField(std::u16string_view fieldName) const; // case ignored
};

struct CoclassDesc {
    std::u16string name;
    CLSID clsid{};
    std::uint32_t typeFlags = 0;
    std::u16string progId;
    Version version;
    const InterfaceDesc* defaultInterface = nullptr;
    std::vector<const InterfaceDesc*> interfaces; // the default one first
};

struct TypeLibrary {
    std::u16string name;
    GUID libid{};
    Version version;
    std::vector<CoclassDesc> coclasses;
    std::vector<const InterfaceDesc*> interfaces;
    std::vector<const RecordDesc*> records;
};

// The type library as text, one item per line, fields separated by a tab:
//   library    name  {LIBID}  major.minor
//   coclass    Name  {CLSID}  0x<flags>  ProgID  default-interface
//   interface  Name  {IID}    0x<flags>  major.minor
//   member     interface  name  0x<dispid, 8 hex digits>  get|let|set|method  parameters
//   alias      Name  {IID}    of-interface  major.minor
//   record     Name  {GUID}
//   field      record  name  automation-type
// Coclasses, interfaces (each followed by its members in slot order), aliases, then records
// (each followed by its fields). Parameters, not counting the result, comma-separated, each
// "name:type:in|out|inout[:optional[=default]]"; empty when there are none.
std::string typeLibraryListing(const TypeLibrary& lib);

// A generic IRecordInfo for a described record (copy, clear, read and write fields by name).
ComPtr<IRecordInfo> recordInfoOf(const RecordDesc& desc);
// A field of a record held in a VARIANT (VT_RECORD, also by reference), as a copy;
// raises RuntimeError 13 when the value is no record or has no such field.
Variant recordField(const VARIANT& record, std::u16string_view fieldName);

// Case-insensitive comparison of names (ASCII and Latin-1 letters).
bool sameName(std::u16string_view a, std::u16string_view b);
std::uint32_t nameHash(std::u16string_view name);

} // namespace qz
