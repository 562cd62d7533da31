/*
 * Implements both interfaces over one object's fields and registers the class, its type library
 * and its record through static objects. Members that allocate or throw run inside qz::boundary,
 * which turns the outcome into an HRESULT; plain field accesses return S_OK directly. Results
 * handed out are copies or counted references, so callers never hold the object's own storage.
 */
#include "SampleClass.h"

namespace {
constexpr std::u16string_view source = u"QzComTest.Sample";
}

HRESULT Sample::get_Name(BSTR* result) {
    return qz::boundary([&] { *result = qz::Bstr::copyOf(name_.get()); });
}
HRESULT Sample::put_Name(BSTR value) {
    return qz::boundary([&] { name_ = qz::Bstr(qz::bstrView(value)); });
}
HRESULT Sample::get_Level(SHORT* result) {
    *result = level_;
    return S_OK;
}
HRESULT Sample::put_Level(SHORT value) {
    level_ = value;
    return S_OK;
}
// Copies the ComPtr to gain a reference, then detaches it so that reference passes to the caller.
HRESULT Sample::get_Partner(_Sample** result) {
    *result = qz::ComPtr<_Sample>(partner_).detach();
    return S_OK;
}
HRESULT Sample::putref_Partner(_Sample* value) {
    partner_ = qz::ComPtr<_Sample>(value);
    return S_OK;
}
HRESULT Sample::get_Value(VARIANT* result) {
    return qz::boundary([&] { *result = qz::Variant(value_).release(); });
}
HRESULT Sample::put_Value(VARIANT value) {
    return qz::boundary([&] {
        qz::Variant copy;
        // Resolves into a temporary first, so value_ keeps its old content if the copy fails.
        const HRESULT hr = VariantCopyInd(copy.get(), &value);
        if (FAILED(hr))
            return hr;
        value_ = std::move(copy);
        return S_OK;
    });
}
HRESULT Sample::Greet(BSTR* who, VARIANT_BOOL* loud, BSTR* result) {
    return qz::boundary([&] {
        std::u16string name(qz::bstrView(*who));
        // Built before the loop below changes name, so the greeting keeps the caller's spelling:
        // "bob" gives "Hello, bob." and who becomes "BOB".
        std::u16string text = u"Hello, " + name + (*loud ? u"!" : u".");
        for (char16_t& c : name)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
        // The argument's old string is replaced, so it is freed first; name already holds its
        // characters.
        SysFreeString(*who);
        *who = qz::allocBstr(name);
        *result = qz::allocBstr(text);
    });
}
HRESULT Sample::Swap(LONG* a, LONG* b) {
    std::swap(*a, *b);
    return S_OK;
}
// A left-out argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND; an empty Variant counts as
// given.
HRESULT Sample::Tail(LONG, VARIANT extra, LONG* result) {
    *result = extra.vt == VT_ERROR && extra.scode == DISP_E_PARAMNOTFOUND ? 1 : 0;
    return S_OK;
}
HRESULT Sample::Fail(LONG number, BSTR description) {
    return qz::boundary([&] {
        throw qz::RuntimeError(number, std::u16string(source), qz::Bstr(qz::bstrView(description)).str());
    });
}
HRESULT Sample::get_Last(SampleRecord* result) {
    return qz::boundary([&] {
        result->text = qz::allocBstr(name_.view());
        result->number = level_;
    });
}
HRESULT Sample::get_Total(LONG* result) {
    *result = total_;
    return S_OK;
}
HRESULT Sample::Add(LONG amount) {
    total_ += amount;
    return S_OK;
}

static const qz::TypeLibRegistration typeLib{u"QzComTest", LIBID_QzComTest, {1, 0}};
static const qz::ClassRegistration<Sample> sampleClass{u"Sample", CLSID_Sample};
static const qz::RecordRegistration<SampleRecord> sampleRecord;
