/*
 * Keeps the state behind both interfaces in one reference-counted object, so a total added through
 * _SampleTotals belongs to the same instance whose name and level _Sample exposes. The owning
 * member types free strings, values and references when the object goes.
 */
#pragma once
// The test component's class.

#include "Sample.h"

#include <string>

class Sample : public qz::Object<Sample, _Sample, _SampleTotals> {
public:
    HRESULT get_Name(BSTR* result) override;
    HRESULT put_Name(BSTR value) override;
    HRESULT get_Level(SHORT* result) override;
    HRESULT put_Level(SHORT value) override;
    HRESULT get_Partner(_Sample** result) override;
    HRESULT putref_Partner(_Sample* value) override;
    HRESULT get_Value(VARIANT* result) override;
    HRESULT put_Value(VARIANT value) override;
    HRESULT Greet(BSTR* who, VARIANT_BOOL* loud, BSTR* result) override;
    HRESULT Swap(LONG* a, LONG* b) override;
    HRESULT Tail(LONG first, VARIANT extra, LONG* result) override;
    HRESULT Fail(LONG number, BSTR description) override;
    HRESULT get_Last(SampleRecord* result) override;
    HRESULT get_Total(LONG* result) override;
    HRESULT Add(LONG amount) override;

private:
    qz::Bstr name_;
    SHORT level_ = 0;
    // Holds the partner until it is replaced or this object is destroyed.
    qz::ComPtr<_Sample> partner_;
    qz::Variant value_;
    LONG total_ = 0;
};
