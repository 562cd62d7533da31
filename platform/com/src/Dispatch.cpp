/*
 * Implements IDispatch calls from interface descriptions, and the client side that calls objects
 * by name. Incoming calls enter dispatchInvoke, which picks a member by identifier and flags,
 * sorts the arguments into parameter slots and runs the member's thunk; outcomeOf then turns a
 * member's failure into exception information. Outgoing calls go the other way: invokeByName
 * resolves the names, lays the arguments out in Automation order and calls Invoke. Both sides rely
 * on the same layout, with named arguments first and positional ones reversed. The helpers in
 * detail convert single arguments and write results back to references.
 */
#include "qzcom/Dispatch.h"

#include "ErrorDetails.h"
#include "MemberChoice.h"
#include "Variables.h"
#include "qzcom/DispatchProperty.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Members.h"
#include "qzcom/Object.h"

#include <array>
#include <string>
#include <vector>

namespace qz {

namespace detail {

// Overflow and lack of memory keep their own codes, and other failures become a type mismatch. out
// must be initialised, because the conversion clears it before storing.
HRESULT coerceArg(const VARIANT& src, VARTYPE vt, VARIANT& out) {
    const HRESULT hr = VariantChangeType(&out, &src, 0, vt);
    if (hr == DISP_E_OVERFLOW || hr == E_OUTOFMEMORY)
        return hr;
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

// Empty and a null object both succeed with a null pointer, so success doesn't promise an object.
// A non-null result carries a reference that the caller must release.
HRESULT queryArg(const VARIANT& src, const IID& iid, void** out) {
    *out = nullptr;
    const VARIANT d = derefView(src);
    if (d.vt == VT_EMPTY)
        return S_OK;
    if (d.vt != VT_DISPATCH && d.vt != VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    // punkVal can be read for both object types, because the pointers share storage and IDispatch
    // derives from IUnknown.
    if (!d.punkVal)
        return S_OK;
    return FAILED(d.punkVal->QueryInterface(iid, out)) ? DISP_E_TYPEMISMATCH : S_OK;
}

// Takes value over: it is cleared on the early failures and after a conversion, and otherwise
// passed on to storeVariable. The caller must not go on using its content.
HRESULT storeBack(const VARIANT& byRefArg, VARIANT& value) {
    const VARTYPE target = static_cast<VARTYPE>(byRefArg.vt & ~VT_BYREF);
    if (!byRefArg.byref) {
        VariantClear(&value);
        return E_INVALIDARG;
    }
    if (target == VT_VARIANT) {
        // a Variant that cannot be cleared (a locked array, an unknown type) keeps its value
        const HRESULT hr = VariantClear(byRefArg.pvarVal);
        if (FAILED(hr)) {
            VariantClear(&value);
            return hr;
        }
        storeVariable(target, byRefArg.byref, value);
        return S_OK;
    }
    // The conversion is done before the variable is touched, so a value that doesn't fit leaves
    // the old one in place. Unlike in coerceArg, an overflow is reported as a type mismatch here.
    VARIANT converted;
    VariantInit(&converted);
    const HRESULT hr = VariantChangeType(&converted, &value, 0, target);
    VariantClear(&value);
    if (FAILED(hr))
        return DISP_E_TYPEMISMATCH;
    return storeVariable(target, byRefArg.byref, converted) ? S_OK : DISP_E_TYPEMISMATCH;
}

// With both put flags set, a Set member is tried before a Let member. With only the by-reference
// flag there is no fall back to Let. Null means that no member fits.
const MemberDesc* choosePut(const InterfaceDesc& desc, DISPID id, WORD flags, bool valueHoldsObject) {
    const MemberDesc* m = nullptr;
    if (flags & DISPATCH_PROPERTYPUTREF)
        m = desc.find(id, MemberKind::Set);
    if (!m && (flags & DISPATCH_PROPERTYPUT)) {
        m = desc.find(id, MemberKind::Let);
        // a let of an object to an object property is taken as a set, as hosts expect
        if (!m && valueHoldsObject)
            m = desc.find(id, MemberKind::Set);
    }
    return m;
}
} // namespace detail

namespace {

// The type decides, not the pointer, so a null object counts as an object too.
bool holdsObject(const VARIANT* v) {
    if (!v)
        return false;
    const VARIANT d = derefView(*v);
    return d.vt == VT_DISPATCH || d.vt == VT_UNKNOWN;
}

// Put flags take precedence over the others. A caller may set the method and get flags together
// when it can't tell which applies; then a method is preferred.
const MemberDesc* chooseMember(const InterfaceDesc& desc, DISPID id, WORD flags, const VARIANT* putValue) {
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
        return detail::choosePut(desc, id, flags, holdsObject(putValue));
    const MemberDesc* m = nullptr;
    if (flags & DISPATCH_METHOD)
        m = desc.find(id, MemberKind::Method);
    if (!m && (flags & DISPATCH_PROPERTYGET))
        m = desc.find(id, MemberKind::Get);
    return m;
}

// Hands out the description it was made for. It keeps only a reference, so the description must
// outlive the object and the pointers it returns.
class TypeInfo : public Object<TypeInfo, ITypeInfo> {
public:
    explicit TypeInfo(const InterfaceDesc& desc)
        : d_(desc) {}
    HRESULT GetName(BSTR* name) override {
        if (!name)
            return E_POINTER;
        *name = SysAllocStringLen(d_.name.data(), static_cast<UINT>(d_.name.size()));
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetGuid(GUID* guid) override {
        if (!guid)
            return E_POINTER;
        *guid = d_.iid;
        return S_OK;
    }
    HRESULT GetInterfaceDesc(const InterfaceDesc** desc) override {
        if (!desc)
            return E_POINTER;
        *desc = &d_;
        return S_OK;
    }

private:
    const InterfaceDesc& d_;
};

} // namespace

// The first name is the member and the others are its parameters, whose identifiers are their
// positions from 0. For a member with parameters index and value, asking for its name and "value"
// gives its dispatch identifier and 1.
HRESULT dispatchIdsOfNames(const InterfaceDesc& desc, LPOLESTR* names, UINT count, DISPID* ids) {
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    const int first = desc.findName(names[0]);
    if (first < 0) {
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    const MemberDesc& member = desc.members[static_cast<std::size_t>(first)];
    ids[0] = member.dispid;
    HRESULT hr = S_OK;
    // An unknown parameter name doesn't stop the loop. The other identifiers are still filled in,
    // and idOf uses ids[0] to tell an unknown member from an unknown argument.
    for (UINT i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        const std::u16string_view wanted = names[i] ? std::u16string_view(names[i]) : std::u16string_view();
        // parameters of any member of that name (a get and its put may name them differently)
        for (std::size_t m = static_cast<std::size_t>(first);
             m < desc.members.size() && ids[i] == DISPID_UNKNOWN; ++m) {
            const MemberDesc& candidate = desc.members[m];
            if (candidate.dispid != member.dispid || !sameName(candidate.name, member.name))
                continue;
            for (std::size_t p = 0; p < candidate.params.size(); ++p)
                if (sameName(candidate.params[p].name, wanted)) {
                    ids[i] = static_cast<DISPID>(p);
                    break;
                }
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

namespace {

// A member that failed: with error information and an EXCEPINFO to fill, DISP_E_EXCEPTION.
HRESULT memberFailed(HRESULT hr, EXCEPINFO* exception) {
    if (!exception)
        return hr;
    std::u16string source, description;
    if (!detail::takeErrorDetails(hr, source, description))
        return hr;
    *exception = EXCEPINFO{};
    exception->scode = hr;
    // If memory runs out, the strings not yet allocated stay null and the failure is still
    // reported with its code in scode.
    try {
        exception->bstrSource = allocBstr(source);
        exception->bstrDescription = allocBstr(description);
    } catch (const std::bad_alloc&) {
    }
    return DISP_E_EXCEPTION;
}

inline HRESULT outcomeOf(const CallOutcome& outcome, EXCEPINFO* exception) {
    // Only failures of the member itself become exceptions. Others, which the thunk reports
    // without fromMember, go back as plain codes.
    if (!outcome.fromMember || SUCCEEDED(outcome.hr))
        return outcome.hr;
    return memberFailed(outcome.hr, exception);
}

HRESULT invokeWithArguments(const InterfaceDesc& desc, IUnknown* iface, DISPID id, WORD flags,
                            DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError);

} // namespace

HRESULT dispatchInvoke(const InterfaceDesc& desc, IUnknown* iface, DISPID id, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, UINT* argError) {
    // the common case first: a get or a method without arguments
    if ((!params || params->cArgs == 0) && !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))) {
        const MemberDesc* m = chooseMember(desc, id, flags, nullptr);
        if (!m)
            return DISP_E_MEMBERNOTFOUND;
        // requiredCount covers only the leading required parameters. If it is 0 but there are
        // parameters, the general path below checks each one and gives the thunk its empty slots.
        if (m->requiredCount > 0)
            return DISP_E_BADPARAMCOUNT;
        if (m->params.empty()) {
            if (result)
                VariantInit(result);
            return outcomeOf(m->thunk(iface, *m, CallFrame{nullptr, nullptr, result, argError}), exception);
        }
    }
    return invokeWithArguments(desc, iface, id, flags, params, result, exception, argError);
}

namespace {

// Arguments arrive with the named ones first and the positional ones in reverse. For f(a, b,
// z:=c), args holds c, b, a with cNamed 1. The checks come before the thunk, so a badly formed
// call never reaches the member.
HRESULT invokeWithArguments(const InterfaceDesc& desc, IUnknown* iface, DISPID id, WORD flags,
                            DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError) {
    const UINT cArgs = params ? params->cArgs : 0;
    const UINT cNamed = params ? params->cNamedArgs : 0;
    if ((cArgs && !params->rgvarg) || cNamed > cArgs || (cNamed && !params->rgdispidNamedArgs))
        return E_INVALIDARG;
    VARIANT* args = cArgs ? params->rgvarg : nullptr;
    const DISPID* namedIds = cNamed ? params->rgdispidNamedArgs : nullptr;

    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // The value of a put: the named DISPID_PROPERTYPUT argument, else the last positional one.
    int valueAt = -1;
    bool valueNamed = false;
    if (put) {
        for (UINT j = 0; j < cNamed; ++j)
            if (namedIds[j] == DISPID_PROPERTYPUT) {
                valueAt = static_cast<int>(j);
                valueNamed = true;
            }
        // Positional arguments are reversed, so the last one stands right after the named ones, at
        // index cNamed.
        if (!valueNamed && cArgs > cNamed)
            valueAt = static_cast<int>(cNamed);
    }
    const MemberDesc* m = chooseMember(desc, id, flags, valueAt >= 0 ? &args[valueAt] : nullptr);
    if (!m)
        return DISP_E_MEMBERNOTFOUND;

    const std::size_t nParams = m->params.size();
    // finishMember refuses members with more than 64 parameters, which keeps the indices below
    // within bounds.
    std::array<const VARIANT*, 64> slots; // only the first nParams are used
    std::array<UINT, 64> positions;
    for (std::size_t i = 0; i < nParams; ++i) {
        slots[i] = nullptr;
        positions[i] = 0;
    }
    std::size_t capacity = nParams;
    UINT nPositional = cArgs - cNamed;
    bool namedUsed = false;
    if (put) {
        if (nParams == 0 || valueAt < 0)
            return DISP_E_BADPARAMCOUNT;
        // The value of a put fills the last parameter, and the others are left for indices. For
        // x(5) = 9, args holds 9, 5; with two parameters, slot 1 gets the 9 and slot 0 the 5.
        capacity = nParams - 1;
        slots[capacity] = &args[valueAt];
        positions[capacity] = static_cast<UINT>(valueAt);
        if (!valueNamed)
            --nPositional; // the value came as the last positional argument
    }
    if (nPositional > capacity)
        return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < nPositional; ++i) {
        // The first positional argument is at the end of the array. With three arguments,
        // parameter 0 comes from index 2.
        const UINT at = cArgs - 1 - i;
        slots[i] = &args[at];
        positions[i] = at;
    }
    for (UINT j = 0; j < cNamed; ++j) {
        const DISPID p = namedIds[j];
        if (p == DISPID_PROPERTYPUT && put)
            continue;
        // A name is refused if its position is out of range, already filled, or the one kept for
        // the value of a put. argError tells the caller which argument it was.
        if (p < 0 || static_cast<std::size_t>(p) >= capacity || slots[static_cast<std::size_t>(p)]) {
            if (argError)
                *argError = j;
            return DISP_E_PARAMNOTFOUND;
        }
        slots[static_cast<std::size_t>(p)] = &args[j];
        positions[static_cast<std::size_t>(p)] = j;
        namedUsed = true;
    }
    // An argument passed as missing is treated as not given, so the thunk sees null for both.
    for (std::size_t i = 0; i < nParams; ++i) {
        if (slots[i] && detail::isMissing(*slots[i]))
            slots[i] = nullptr;
        if (!slots[i] && !m->params[i].optional())
            return !namedUsed && i >= nPositional ? DISP_E_BADPARAMCOUNT : DISP_E_PARAMNOTOPTIONAL;
    }

    // Only initialised, not cleared, so the caller must not pass a result that still owns
    // something. Calls refused above leave it untouched.
    if (result)
        VariantInit(result);
    const CallFrame frame{slots.data(), positions.data(), result, argError};
    return outcomeOf(m->thunk(iface, *m, frame), exception);
}

} // namespace

ComPtr<ITypeInfo> typeInfoOf(const InterfaceDesc& desc) {
    return make<TypeInfo>(desc);
}

HRESULT dispatchTypeInfo(const InterfaceDesc& desc, UINT index, ITypeInfo** info) {
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // An object has a single type description, at index 0.
    if (index != 0)
        return DISP_E_BADINDEX;
    return boundary([&] { *info = typeInfoOf(desc).detach(); });
}

// Gets the description back from an object through its type information, and gives null if there
// is none. The pointer stays usable after info is released, because TypeInfo refers to the
// description and doesn't own it.
const InterfaceDesc* describeObject(IDispatch* object) {
    if (!object)
        return nullptr;
    ComPtr<ITypeInfo> info;
    if (FAILED(object->GetTypeInfo(0, 0, info.put())) || !info)
        return nullptr;
    const InterfaceDesc* desc = nullptr;
    return SUCCEEDED(info->GetInterfaceDesc(&desc)) ? desc : nullptr;
}

namespace {

Variant invokeId(IDispatch* object, std::u16string_view name, DISPID id, WORD flags,
                 std::vector<VARIANT>& args, std::vector<DISPID>& namedIds) {
    // The array only borrows its values, so nothing in it is cleared after the call.
    DISPPARAMS dp{args.empty() ? nullptr : args.data(), namedIds.empty() ? nullptr : namedIds.data(),
                  static_cast<UINT>(args.size()), static_cast<UINT>(namedIds.size())};
    Variant result;
    EXCEPINFO info{};
    UINT argError = 0;
    const HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &dp, result.get(), &info, &argError);
    if (FAILED(hr))
        checkInvoke(hr, info);
    (void)name;
    return result;
}

DISPID idOf(IDispatch* object, std::u16string_view name, std::vector<std::u16string>& paramNames,
            std::vector<DISPID>& ids) {
    // GetIDsOfNames takes pointers to writable, null-terminated text, so the names are copied. The
    // pointers are collected only after texts is complete, because its growth can move the
    // strings.
    std::vector<std::u16string> texts;
    texts.emplace_back(name);
    for (auto& p : paramNames)
        texts.push_back(p);
    std::vector<LPOLESTR> names;
    for (auto& t : texts)
        names.push_back(t.data());
    ids.assign(names.size(), DISPID_UNKNOWN);
    const HRESULT hr =
        object->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), 0, ids.data());
    if (FAILED(hr)) {
        // If the member itself was found, the failure must come from one of the argument names.
        const std::int32_t number = ids[0] == DISPID_UNKNOWN ? err::ObjectDoesntSupport : 448;
        throw RuntimeError(number, u"", number == 448 ? u"Named argument not found" : errorText(number));
    }
    return ids[0];
}

[[noreturn]] void objectRequired() {
    throw RuntimeError(err::ObjectRequired, u"", errorText(err::ObjectRequired));
}

} // namespace

Variant invokeByName(IDispatch* object, std::u16string_view name, WORD flags,
                     std::initializer_list<Argument> list) {
    if (!object)
        objectRequired();
    std::vector<std::u16string> paramNames;
    std::vector<const Argument*> named, positional;
    for (const Argument& a : list)
        (a.name.empty() ? positional : named).push_back(&a);
    for (const Argument* a : named)
        paramNames.emplace_back(a->name);
    std::vector<DISPID> ids;
    const DISPID id = idOf(object, name, paramNames, ids);
    // rgvarg: named arguments first (in the order of their ids), then positional ones reversed
    std::vector<VARIANT> args;
    std::vector<DISPID> namedIds;
    for (std::size_t i = 0; i < named.size(); ++i) {
        args.push_back(named[i]->value->raw());
        // ids[0] belongs to the member, so the identifier of named argument i is at i + 1.
        namedIds.push_back(ids[i + 1]);
    }
    // For positional 1, 2 and a named 3, args becomes 3, 2, 1, which invokeWithArguments undoes on
    // the other side.
    for (auto it = positional.rbegin(); it != positional.rend(); ++it)
        args.push_back((*it)->value->raw());
    return invokeId(object, name, id, flags, args, namedIds);
}

void putProperty(IDispatch* object, std::u16string_view name, const Variant& value) {
    putPropertyById(object, memberId(object, name), value, DISPATCH_PROPERTYPUT);
}
void putRefProperty(IDispatch* object, std::u16string_view name, const Variant& value) {
    putPropertyById(object, memberId(object, name), value, DISPATCH_PROPERTYPUTREF);
}

// COM promises a stable pointer only for IUnknown, so two interface pointers to one object may
// differ until both are queried for it. Two null pointers count as the same.
bool sameObject(IUnknown* a, IUnknown* b) {
    if (!a || !b)
        return a == b;
    ComPtr<IUnknown> ua = queryInterface<IUnknown>(a), ub = queryInterface<IUnknown>(b);
    return ua.get() == ub.get();
}

} // namespace qz
