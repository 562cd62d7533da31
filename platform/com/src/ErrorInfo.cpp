/*
 * Carries failures between RuntimeError exceptions and HRESULTs with the thread's error
 * information. On the way out, raise stores an ErrorObject in threadError and returns its HRESULT;
 * on the way in, check and checkInvoke turn an HRESULT back into an exception. Reading the slot
 * empties it, so details can be taken once. hresultOf and numberOf translate between the two kinds
 * of error number throughout.
 */
#include "qzcom/ErrorInfo.h"

#include "ErrorDetails.h"
#include "qzcom/Object.h"
#include "qzcom/Text.h"

namespace qz {

namespace {

// The thread's error information as this runtime makes it: it remembers the HRESULT and the
// error number it was set for, so that a caller does not take stale information for a later
// failure.
class ErrorObject : public Object<ErrorObject, IErrorInfo> {
public:
    ErrorObject(HRESULT hr, std::int32_t number, std::u16string_view source, std::u16string_view description)
        : hr_(hr)
        , number_(number)
        , source_(source)
        , description_(description) {}
    HRESULT GetGUID(GUID* guid) override {
        if (!guid)
            return E_POINTER;
        *guid = GUID{};
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return give(source_, source); }
    HRESULT GetDescription(BSTR* description) override { return give(description_, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return give(u"", helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override {
        if (!helpContext)
            return E_POINTER;
        *helpContext = 0;
        return S_OK;
    }
    HRESULT hr() const { return hr_; }
    std::int32_t number() const { return number_; }

    // The pointer given out for this IID is the ErrorObject itself and not an interface, so the
    // cast in takeFor holds only while QueryInterface stores this for it.
    static constexpr IID marker = guid("{2EBD1916-90E7-41D6-A2D6-9C4FFFD113DA}");
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (riid == marker && object) { // lets the runtime recognise its own error objects
            *object = this;
            AddRef();
            return S_OK;
        }
        return Object::QueryInterface(riid, object);
    }

private:
    // The caller owns the string it gets. An empty text still yields an allocated BSTR, so null
    // means only that memory ran out.
    static HRESULT give(std::u16string_view text, BSTR* out) {
        if (!out)
            return E_POINTER;
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT hr_;
    std::int32_t number_;
    std::u16string source_;
    std::u16string description_;
};

// One slot per thread: a failure on one thread neither replaces nor reveals the details of
// another's.
thread_local ComPtr<IErrorInfo> threadError;

struct Details {
    bool found = false;
    std::int32_t number = 0;
    std::u16string source;
    std::u16string description;
};

// Takes the thread's error information if it describes hr (information set by other means,
// of unknown origin, is taken as it is).
Details takeFor(HRESULT hr) {
    Details d;
    ComPtr<IErrorInfo> info;
    // This empties the slot before anything is compared, so information that turns out to belong
    // to another failure is gone afterwards too. S_FALSE, the answer for an empty slot, is a
    // success code, hence the comparison with S_OK.
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return d;
    ErrorObject* own = nullptr;
    if (SUCCEEDED(info->QueryInterface(ErrorObject::marker, reinterpret_cast<void**>(&own))) && own) {
        const bool matches = own->hr() == hr;
        d.number = own->number();
        // Gives back the reference QueryInterface added; info still holds the object for the calls
        // below.
        own->Release();
        if (!matches)
            return d;
    } else {
        // A foreign error object does not tell which HRESULT it was set for, so the number has to
        // come from hr.
        d.number = numberOf(hr);
    }
    Bstr source, description;
    info->GetSource(source.out());
    info->GetDescription(description.out());
    d.found = true;
    d.source = source.str();
    d.description = description.str();
    return d;
}

} // namespace

// A negative number is already an HRESULT and passes unchanged. Others go into the low 16 bits of
// a failure of FACILITY_CONTROL: 13 becomes 0x800A000D.
HRESULT hresultOf(std::int32_t number) {
    if (number < 0)
        return number;
    return MAKE_HRESULT(1, FACILITY_CONTROL, static_cast<unsigned>(number) & 0xFFFF);
}

// The way back from hresultOf: 0x800A01B6 gives 438, while an HRESULT of another facility, such as
// E_FAIL, stays as it is and serves as a negative error number.
std::int32_t numberOf(HRESULT hr) {
    if (HRESULT_FACILITY(hr) == FACILITY_CONTROL)
        return static_cast<std::int32_t>(HRESULT_CODE(hr));
    return hr;
}

void setErrorInfo(HRESULT hr, std::int32_t number, std::u16string_view source,
                  std::u16string_view description) {
    try {
        ComPtr<IErrorInfo> info = make<ErrorObject>(hr, number, source, description);
        SetErrorInfo(0, info.get());
    } catch (const std::bad_alloc&) {
        // Without memory for the new details the slot is cleared, so that the details of an
        // earlier failure are not read as those of this one.
        SetErrorInfo(0, nullptr);
    }
}

// The HRESULT returned is the very value stored in the ErrorObject; takeFor compares the two, so
// they must stay equal.
HRESULT raise(const RuntimeError& e) noexcept {
    const HRESULT hr = hresultOf(e.number());
    setErrorInfo(hr, e.number(), e.source(), e.description());
    return hr;
}

// Positive runtime numbers are looked up first, then HRESULTs, which are negative as numbers; the
// two sets cannot collide. A number in neither switch gets the general text.
std::u16string errorText(std::int32_t number) {
    switch (number) {
    case 3:
        return u"Return without GoSub";
    case 5:
        return u"Invalid procedure call or argument";
    case 6:
        return u"Overflow";
    case 7:
        return u"Out of memory";
    case 9:
        return u"Subscript out of range";
    case 11:
        return u"Division by zero";
    case 13:
        return u"Type mismatch";
    case 52:
        return u"Bad file name or number";
    case 53:
        return u"File not found";
    case 54:
        return u"Bad file mode";
    case 55:
        return u"File already open";
    case 57:
        return u"Device I/O error";
    case 61:
        return u"Disk full";
    case 67:
        return u"Too many files";
    case 70:
        return u"Permission denied";
    case 75:
        return u"Path/File access error";
    case 76:
        return u"Path not found";
    case 91:
        return u"Object variable or With block variable not set";
    case 94:
        return u"Invalid use of Null";
    case 424:
        return u"Object required";
    case 429:
        return u"ActiveX component can't create object";
    case 430:
        return u"Class does not support Automation or does not support expected interface";
    case 438:
        return u"Object doesn't support this property or method";
    case 440:
        return u"Automation error";
    case 449:
        return u"Argument not optional";
    case 450:
        return u"Wrong number of arguments or invalid property assignment";
    case 457:
        return u"This key is already associated with an element of this collection";
    default:
        break;
    }
    switch (number) {
    case E_NOINTERFACE:
        return u"No such interface supported";
    case E_POINTER:
        return u"Invalid pointer";
    case E_OUTOFMEMORY:
        return u"Out of memory";
    case E_INVALIDARG:
        return u"The parameter is incorrect";
    case E_NOTIMPL:
        return u"Not implemented";
    case E_FAIL:
        return u"Unspecified error";
    case E_UNEXPECTED:
        return u"Catastrophic failure";
    case REGDB_E_CLASSNOTREG:
        return u"Class not registered";
    case CO_E_CLASSSTRING:
        return u"Invalid class string";
    case CLASS_E_NOAGGREGATION:
        return u"Class does not support aggregation";
    case CLASS_E_CLASSNOTAVAILABLE:
        return u"ClassFactory cannot supply requested class";
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
        return u"Object doesn't support this property or method";
    case DISP_E_TYPEMISMATCH:
        return u"Type mismatch";
    case DISP_E_OVERFLOW:
        return u"Overflow";
    case DISP_E_BADPARAMCOUNT:
        return u"Wrong number of arguments or invalid property assignment";
    case DISP_E_PARAMNOTOPTIONAL:
        return u"Argument not optional";
    case DISP_E_PARAMNOTFOUND:
        return u"Parameter not found";
    case DISP_E_BADINDEX:
        return u"Subscript out of range";
    default:
        return u"Automation error";
    }
}

// Returns only on success, and then leaves the thread's error information alone; each failure ends
// in a throw.
void check(HRESULT hr, std::u16string_view fallbackSource) {
    if (SUCCEEDED(hr))
        return;
    Details d = takeFor(hr);
    // With nothing in the slot for hr, number and text are derived from hr alone: 0x800A000B gives
    // 11 and "Division by zero".
    if (!d.found) {
        d.number = numberOf(hr);
        d.description = errorText(d.number);
    }
    if (d.source.empty())
        d.source = std::u16string(fallbackSource);
    throw RuntimeError(d.number, std::move(d.source), std::move(d.description));
}

// Takes over the three strings of info on every path and nulls the fields, so the caller must not
// free them. The fields must be null or valid BSTRs on entry, whatever hr is.
void checkInvoke(HRESULT hr, EXCEPINFO& info, std::u16string_view fallbackSource) {
    if (hr != DISP_E_EXCEPTION) {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        info.bstrSource = info.bstrDescription = info.bstrHelpFile = nullptr;
        // Dispatch errors are rewritten as the runtime's own numbers, so that a caller sees the
        // same overflow error whether Invoke or the called code reported it.
        switch (hr) {
        case DISP_E_MEMBERNOTFOUND:
        case DISP_E_UNKNOWNNAME:
            hr = hresultOf(err::ObjectDoesntSupport);
            break;
        case DISP_E_TYPEMISMATCH:
            hr = hresultOf(err::TypeMismatch);
            break;
        case DISP_E_OVERFLOW:
            hr = hresultOf(err::Overflow);
            break;
        case DISP_E_BADPARAMCOUNT:
            hr = hresultOf(err::WrongArgumentCount);
            break;
        case DISP_E_PARAMNOTOPTIONAL:
            hr = hresultOf(err::ArgumentNotOptional);
            break;
        default:
            break;
        }
        // Reached by the codes mapped above and by a callee that returned such an HRESULT
        // directly. Number and text come from hr; the thread's error information is not consulted.
        if (FAILED(hr) && HRESULT_FACILITY(hr) == FACILITY_CONTROL) {
            const std::int32_t number = numberOf(hr);
            throw RuntimeError(number, std::u16string(fallbackSource), errorText(number));
        }
        check(hr, fallbackSource);
        return;
    }
    // A server may postpone filling the structure until asked, so this must run before scode or
    // the strings are read.
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    // scode wins over wCode, and E_FAIL stands in when both are zero. A wCode of 9 becomes
    // 0x800A0009 here and 9 again through numberOf below.
    const SCODE code = info.scode ? info.scode : info.wCode ? hresultOf(info.wCode) : E_FAIL;
    // From here the Bstr objects free the strings, even if building the texts below throws.
    Bstr source = Bstr::attach(info.bstrSource), description = Bstr::attach(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    info.bstrSource = info.bstrDescription = info.bstrHelpFile = nullptr;
    std::u16string src = source.empty() ? std::u16string(fallbackSource) : source.str();
    const std::int32_t number = numberOf(code);
    throw RuntimeError(number, std::move(src), description.empty() ? errorText(number) : description.str());
}

namespace detail {

// On false both output strings keep their values, but the slot has been emptied all the same.
bool takeErrorDetails(HRESULT hr, std::u16string& source, std::u16string& description) {
    Details d = takeFor(hr);
    if (!d.found)
        return false;
    source = std::move(d.source);
    description = std::move(d.description);
    return true;
}

// Converting the text can throw, which must not leave a noexcept function; the failure is then
// reported without a description.
HRESULT unexpectedException(const std::exception& e) noexcept {
    try {
        setErrorInfo(E_UNEXPECTED, E_UNEXPECTED, u"", fromUtf8(e.what()));
    } catch (...) {
    }
    return E_UNEXPECTED;
}

// With no exception object to describe, the thread's error information stays as it was.
HRESULT unexpectedException() noexcept {
    return E_UNEXPECTED;
}

} // namespace detail

} // namespace qz

HRESULT SetErrorInfo(DWORD, IErrorInfo* info) {
    qz::threadError = qz::ComPtr<IErrorInfo>(info);
    return S_OK;
}

// The slot's reference passes to the caller, so a second call without a new SetErrorInfo gives
// S_FALSE.
HRESULT GetErrorInfo(DWORD, IErrorInfo** info) {
    if (!info)
        return E_POINTER;
    *info = qz::threadError.detach();
    return *info ? S_OK : S_FALSE;
}
