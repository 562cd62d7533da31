// The one builder of member descriptions: what Members.h generates per signature and per
// member becomes a MemberDesc here.

#include "qzcom/Members.h"

namespace qz {

namespace detail {

void finishMember(MemberDesc& m); // checks the description, computes requiredCount

// Joins the types that shape gives with the names, flags and defaults from specs. The shape's
// count decides: surplus specs are ignored. Specs are moved from, so a caller must refill them
// before the next call.
MemberDesc buildMember(MemberKind kind, std::u16string_view name, DISPID dispid, const MemberShape& shape,
                       const void* function, std::span<ParamSpec> specs, VARTYPE resultArray) {
    MemberDesc m;
    m.name = std::u16string(name);
    m.dispid = dispid;
    m.kind = kind;
    m.params.reserve(shape.count);
    for (std::size_t i = 0; i < shape.count; ++i) {
        // With two arguments and one spec, the second parameter is named RHS.
        ParamSpec spec = i < specs.size() ? std::move(specs[i]) : param(u"RHS");
        const ArgumentShape& argument = shape.arguments[i];
        ParamDesc p;
        p.name = std::u16string(spec.name);
        p.type = argument.type;
        if (spec.arrayElement && (p.type.vt & VT_ARRAY))
            p.type.vt = VT_ARRAY | spec.arrayElement;
        p.byRef = argument.byRef;
        // An explicit direction wins; otherwise a by-reference argument counts as in/out and any
        // other as in. Optional is carried over separately.
        const std::uint8_t direction = spec.flags & ParamFlag::InOut;
        p.flags = static_cast<std::uint8_t>((direction        ? direction
                                             : argument.byRef ? ParamFlag::InOut
                                                              : ParamFlag::In) |
                                            (spec.flags & ParamFlag::Optional));
        p.hasDefault = spec.hasDefault;
        p.defaultValue = std::move(spec.defaultValue);
        m.params.push_back(std::move(p));
    }
    m.result = shape.result;
    if (resultArray && (m.result.vt & VT_ARRAY))
        m.result.vt = VT_ARRAY | resultArray;
    m.thunk = shape.thunk;
    m.function = function;
    // Comes last because it checks the completed description.
    finishMember(m);
    return m;
}

} // namespace detail

std::vector<MemberDesc> membersOf(std::span<const MemberEntry> entries) {
    std::vector<MemberDesc> members;
    members.reserve(entries.size());
    std::vector<ParamSpec> specs;
    for (const MemberEntry& e : entries) {
        // The previous buildMember moved from these elements.
        specs.clear();
        for (std::u16string_view name : e.parameterNames)
            specs.push_back(param(name).arrayOf(e.arrayElement));
        // The value of a put gets its name only if the shape has an argument left: one index name
        // and a count of two make valueName the second.
        if (!e.valueName.empty() && (e.kind == MemberKind::Let || e.kind == MemberKind::Set) &&
            specs.size() < e.shape->count)
            specs.push_back(param(e.valueName).arrayOf(e.arrayElement));
        members.push_back(
            detail::buildMember(e.kind, e.name, e.dispid, *e.shape, e.function, specs, e.arrayElement));
    }
    return members;
}

} // namespace qz
