#pragma once
// The thread's error information, and the two helpers that carry a qz::RuntimeError across
// an interface boundary: qz::boundary (callee side) and qz::check (caller side).

#include "qzcom/Bstr.h"
#include "qzcom/Interfaces.h"
#include "qzcom/RuntimeError.h"

#include <new>
#include <string_view>
#include <type_traits>

HRESULT SetErrorInfo(DWORD reserved, IErrorInfo* info);
// Hands over the thread's error information and clears it; S_FALSE when there is none.
HRESULT GetErrorInfo(DWORD reserved, IErrorInfo** info);

namespace qz {

// The failing HRESULT of a runtime error number: facility control with the number as code
// (0x800A0000 | number) for 1..65535; a negative number is itself an HRESULT.
HRESULT hresultOf(std::int32_t number);
// The runtime error number an HRESULT stands for: its code for facility control, else itself.
std::int32_t numberOf(HRESULT hr);

// Sets the thread's error information for hr (number, source, description).
void setErrorInfo(HRESULT hr, std::int32_t number, std::u16string_view source,
                  std::u16string_view description);
// Sets the error information of e and returns its HRESULT.
HRESULT raise(const RuntimeError& e) noexcept;
// The platform's text for an error number or HRESULT it knows ("Type mismatch" for 13).
std::u16string errorText(std::int32_t number);

// Turns a failing hr into a RuntimeError with number, source and description from the
// thread's error information (when it belongs to this failure); does nothing on success.
// fallbackSource names the caller when the failure carries no source of its own.
void check(HRESULT hr, std::u16string_view fallbackSource = u"");
// The same for the result of IDispatch::Invoke: DISP_E_EXCEPTION takes its number, source
// and description from the EXCEPINFO (whose strings it frees).
void checkInvoke(HRESULT hr, EXCEPINFO& info, std::u16string_view fallbackSource = u"");

namespace detail {
// Any other exception: E_UNEXPECTED with its text as description.
HRESULT unexpectedException(const std::exception& e) noexcept;
HRESULT unexpectedException() noexcept;
} // namespace detail

// Runs a member body at an interface boundary: a RuntimeError becomes its HRESULT plus the
// thread's error information, std::bad_alloc becomes E_OUTOFMEMORY (error 7). The body
// returns void or an HRESULT.
template <class Body>
HRESULT boundary(Body&& body) noexcept {
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return S_OK;
        } else {
            return body();
        }
    } catch (const RuntimeError& e) {
        return raise(e);
    } catch (const std::bad_alloc&) {
        setErrorInfo(E_OUTOFMEMORY, err::OutOfMemory, u"", errorText(err::OutOfMemory));
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        return detail::unexpectedException(e);
    } catch (...) {
        return detail::unexpectedException();
    }
}

// The accessor bodies of a text property kept as a std::u16string: get returns a new BSTR
// copy, let stores a copy of the caller's text.
inline HRESULT getTextProperty(std::u16string_view text, BSTR* result) {
    if (!result)
        return E_POINTER;
    return boundary([&] { *result = allocBstr(text); });
}
inline HRESULT letTextProperty(std::u16string& field, BSTR value) {
    return boundary([&] { field.assign(bstrView(value)); });
}

} // namespace qz
