/*
 * Makes late-bound IDispatch calls for a host that knows a member only by its name or its dispatch
 * identifier. invokeNamed has the object translate names into identifiers, getById already holds
 * one, and both end in invoke, which hands a failed HRESULT to checkInvoke. A null object is
 * refused before anything is called on it.
 */
#include "Automation.h"

namespace qzclient {

namespace {

qz::Variant invoke(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT>& arguments,
                   std::vector<DISPID>& namedIds) {
    DISPPARAMS parameters{arguments.empty() ? nullptr : arguments.data(),
                          namedIds.empty() ? nullptr : namedIds.data(), static_cast<UINT>(arguments.size()),
                          static_cast<UINT>(namedIds.size())};
    qz::Variant result;
    // Zeroed, so a callee that fails without describing the failure leaves null strings for
    // checkInvoke.
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const HRESULT hr =
        object->Invoke(id, IID_NULL, 0, flags, &parameters, result.get(), &exception, &argumentError);
    if (FAILED(hr))
        qz::checkInvoke(hr, exception);
    return result;
}

[[noreturn]] void objectRequired() {
    throw qz::RuntimeError(qz::err::ObjectRequired, u"", qz::errorText(qz::err::ObjectRequired));
}

} // namespace

qz::Variant invokeNamed(IDispatch* object, std::u16string_view member, WORD flags,
                        const std::vector<std::u16string>& names, std::vector<VARIANT>& arguments) {
    if (!object)
        objectRequired();
    std::vector<std::u16string> texts{std::u16string(member)};
    texts.insert(texts.end(), names.begin(), names.end());
    // These pointers aim into texts, which must not grow from here on: a reallocation would leave
    // them dangling.
    std::vector<LPOLESTR> pointers;
    for (std::u16string& text : texts)
        pointers.push_back(text.data());
    // Preset, so a callee that fails without filling the array reads as lacking the member, not as
    // lacking an argument name.
    std::vector<DISPID> ids(texts.size(), DISPID_UNKNOWN);
    if (FAILED(object->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()), 0,
                                     ids.data()))) {
        if (ids[0] == DISPID_UNKNOWN)
            throw qz::RuntimeError(qz::err::ObjectDoesntSupport, u"",
                                   qz::errorText(qz::err::ObjectDoesntSupport));
        throw qz::RuntimeError(448, u"", u"Named argument not found");
    }
    // For names {A, B}, ids holds the member, A and B; the last two label arguments[0] and
    // arguments[1], so names and arguments need the same length.
    std::vector<DISPID> namedIds(ids.begin() + 1, ids.end());
    return invoke(object, ids[0], flags, arguments, namedIds);
}

qz::Variant getById(IDispatch* object, DISPID id) {
    if (!object)
        objectRequired();
    std::vector<VARIANT> none;
    std::vector<DISPID> noNames;
    return invoke(object, id, DISPATCH_PROPERTYGET, none, noNames);
}

} // namespace qzclient
