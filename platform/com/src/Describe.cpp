/*
 * Holds the run-time descriptions of interfaces, members and parameters, writes them as text, and
 * finds members by name or identifier. Name comparison and hashing share one case folding, which
 * the lookup tables depend on. The InterfaceDesc constructor builds both tables once from the
 * finished member list, and they store indices into members, so that list must not be reordered or
 * renamed afterwards. Dispatch calls then use these lookups instead of scanning the members.
 */
#include "qzcom/Describe.h"

#include "HashTable.h"
#include "qzcom/Members.h"
#include "qzcom/Text.h"

#include <stdexcept>

namespace qz {

namespace {

// Folds A to Z and the Latin-1 capitals by adding 32, so U+00C4 matches U+00E4. U+00D7 is the
// multiplication sign, not a letter, and is left out. Other scripts are compared exactly.
inline char16_t fold(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char16_t>(c + 32);
    return c;
}

constexpr std::uint32_t fnvBasis = 2166136261u;
// Folding before mixing gives names that differ only in case the same hash. If sameName folded
// differently, lookups would miss.
inline std::uint32_t fnvStep(std::uint32_t h, char16_t c) {
    return (h ^ fold(c)) * 16777619u;
}

} // namespace

bool sameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

std::uint32_t nameHash(std::u16string_view name) {
    std::uint32_t h = fnvBasis;
    for (char16_t c : name)
        h = fnvStep(h, c);
    return h;
}

std::u16string TypeDesc::text() const {
    // The mask removes the array and by-reference bits. The array bit comes back below as a
    // wrapper, as in SAFEARRAY(VARIANT), while a reference isn't shown.
    const VARTYPE base = static_cast<VARTYPE>(vt & VT_TYPEMASK);
    std::u16string name;
    switch (base) {
#define QZ_AUTOMATION_TYPE(code, CppType, member, byRefMember, listingName)                                  \
    case code:                                                                                               \
        name = listingName;                                                                                  \
        break;
#define QZ_OBJECT_TYPE(code, CppType, member, byRefMember, listingName)                                      \
    case code:                                                                                               \
        name = interfaceName.empty() ? std::u16string(listingName) : std::u16string(interfaceName) + u"*";   \
        break;
#include "qzcom/AutomationTypes.def"
    case VT_EMPTY:
        name = u"EMPTY";
        break;
    case VT_VARIANT:
        name = u"VARIANT";
        break;
    case VT_RECORD:
        name = record ? record().name : u"record";
        break;
    case VT_VOID:
        name = u"void";
        break;
    default:
        name = u"vt" + decimalText(base);
        break;
    }
    return (vt & VT_ARRAY) ? u"SAFEARRAY(" + name + u")" : name;
}

namespace {
std::u16string defaultText(const Variant& v) {
    switch (v.vt()) {
    case VT_BSTR:
        return u"\"" + std::u16string(bstrView(v.raw().bstrVal)) + u"\"";
    case VT_EMPTY:
        return u"Empty";
    case VT_NULL:
        return u"Null";
#define QZ_NUMBER_TYPE(code, CppType, member, byRefMember, listingName) case code:
#include "qzcom/AutomationTypes.def"
        return v.toString(); // as the conversion to text writes it, booleans as True and False
    default:
        return u"?";
    }
}
} // namespace

std::u16string ParamDesc::text() const {
    std::u16string t = name + u":" + type.text() + u":";
    // InOut serves as the mask for both direction bits. A parameter with neither bit set reads as
    // "in".
    const std::uint8_t dir = flags & ParamFlag::InOut;
    t += dir == ParamFlag::InOut ? u"inout" : dir == ParamFlag::Out ? u"out" : u"in";
    if (optional()) {
        t += u":optional";
        if (hasDefault)
            t += u"=" + defaultText(defaultValue);
    }
    return t;
}

std::u16string_view kindText(MemberKind kind) {
    switch (kind) {
    case MemberKind::Get:
        return u"get";
    case MemberKind::Let:
        return u"let";
    case MemberKind::Set:
        return u"set";
    case MemberKind::Method:
        return u"method";
    }
    return u"method";
}

namespace detail {
void finishMember(MemberDesc& m) {
    // invokeWithArguments in Dispatch.cpp keeps its arguments in arrays of 64 entries, so this
    // limit and those sizes must change together.
    if (m.params.size() > 64)
        throw std::logic_error("a member takes at most 64 parameters");
    // Counts only the required parameters before the first optional one. Required, optional,
    // required gives 1, so the count alone doesn't prove that a call is complete.
    m.requiredCount = 0;
    while (m.requiredCount < m.params.size() && !m.params[m.requiredCount].optional())
        ++m.requiredCount;
}
} // namespace detail

InterfaceDesc::InterfaceDesc(std::u16string_view interfaceName, const IID& interfaceIid,
                             std::vector<MemberDesc> list, InterfaceOptions options)
    : name(interfaceName)
    , iid(interfaceIid)
    , typeFlags(options.typeFlags)
    , version(options.version)
    , aliases(std::move(options.aliases))
    , members(std::move(list))
    , library(std::move(options.library)) {
    // The tables use linear probing with a mask, so tableSize must give a power of two and leave a
    // slot free, or a search for an absent name would never end.
    names_.assign(detail::tableSize(members.size()), NameSlot{0, -1});
    const std::size_t nameMask = names_.size() - 1;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // A get and its let may share a name. The first member keeps the slot, so findName gives
        // the lowest index, from which dispatchIdsOfNames starts its scan.
        if (findName(std::u16string_view(members[i].name)) >= 0)
            continue;
        const std::uint32_t h = nameHash(members[i].name);
        std::size_t slot = h & nameMask;
        while (names_[slot].member >= 0)
            slot = (slot + 1) & nameMask;
        names_[slot] = NameSlot{h, static_cast<std::int32_t>(i)};
    }
    // One slot serves an identifier, with an entry for each of the four kinds. The used flag is
    // needed because 0 is a valid identifier.
    ids_.assign(detail::tableSize(members.size()), IdSlot{0, {-1, -1, -1, -1}, false});
    const std::size_t idMask = ids_.size() - 1;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberDesc& m = members[i];
        std::size_t slot = idHash(m.dispid) & idMask;
        while (ids_[slot].used && ids_[slot].id != m.dispid)
            slot = (slot + 1) & idMask;
        IdSlot& s = ids_[slot];
        s.used = true;
        s.id = m.dispid;
        auto& entry = s.member[static_cast<int>(m.kind)];
        // Two members with the same identifier and kind would make a call ambiguous, so building
        // the description fails.
        if (entry >= 0)
            throw std::logic_error("two members share a dispatch identifier and kind");
        entry = static_cast<std::int16_t>(i);
    }
}

bool InterfaceDesc::answers(const IID& riid) const {
    if (riid == iid)
        return true;
    for (const AliasDesc& a : aliases)
        if (a.iid == riid)
            return true;
    return false;
}

int InterfaceDesc::findName(const char16_t* text) const {
    if (!text)
        return -1;
    // Hashes and measures the text in one pass. The steps must stay the same as in nameHash, which
    // filled the table.
    std::uint32_t h = fnvBasis;
    std::size_t length = 0;
    for (const char16_t* c = text; *c; ++c, ++length)
        h = fnvStep(h, *c);
    const std::size_t mask = names_.size() - 1;
    for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const NameSlot& s = names_[slot];
        if (s.member < 0)
            return -1;
        // The stored hash is compared first, so names are compared in full only when the hashes
        // agree.
        if (s.hash == h &&
            sameName(members[static_cast<std::size_t>(s.member)].name, std::u16string_view(text, length)))
            return s.member;
    }
}

int InterfaceDesc::findName(std::u16string_view text) const {
    if (names_.empty())
        return -1;
    const std::uint32_t h = nameHash(text);
    const std::size_t mask = names_.size() - 1;
    for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
        const NameSlot& s = names_[slot];
        if (s.member < 0)
            return -1;
        if (s.hash == h && sameName(members[static_cast<std::size_t>(s.member)].name, text))
            return s.member;
    }
}

bool InterfaceDesc::hasDispid(DISPID id) const {
    return idSlot(id) != nullptr;
}

// Gives the first match, ignoring case. The pointer leads into fields and is valid only while that
// list is unchanged.
const FieldDesc* RecordDesc::findField(std::u16string_view fieldName) const {
    for (const FieldDesc& f : fields)
        if (sameName(f.name, fieldName))
            return &f;
    return nullptr;
}

} // namespace qz
