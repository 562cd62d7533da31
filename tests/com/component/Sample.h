/*
 * Pairs each abstract dispatch interface with a describe() that ties member names, ids and
 * parameter details to member pointers. The Sample class implements both interfaces on one object,
 * while the descriptions stay independent of its code. A change to a method's signature has to be
 * matched in its description. Ids are scoped to an interface: 0x68030000 is Value in one and Total
 * in the other.
 */
#pragma once
// The test component's interfaces: a class with two dual interfaces, an earlier identity,
// typed object properties, a Variant property, by-reference and optional arguments, a
// record result and a member that raises a runtime error.

#include "qzcom/Module.h"

struct SampleRecord {
    // Filled with a newly allocated string by get_Last, so whoever receives the record has to free
    // it.
    BSTR text;
    LONG number;
    static const qz::RecordDesc& describe();
};

struct _Sample : IDispatch {
    QZ_INTERFACE(_Sample, "{CECFAEAE-05FA-476B-A4EE-248EF6D05D46}")
    virtual HRESULT get_Name(BSTR* result) = 0;
    // The BSTR is passed in and stays the caller's; the implementation takes its own copy.
    virtual HRESULT put_Name(BSTR value) = 0;
    virtual HRESULT get_Level(SHORT* result) = 0;
    virtual HRESULT put_Level(SHORT value) = 0;
    // Returns a reference the caller must release, or null when no partner is set.
    virtual HRESULT get_Partner(_Sample** result) = 0;
    virtual HRESULT putref_Partner(_Sample* value) = 0;
    virtual HRESULT get_Value(VARIANT* result) = 0;
    // The VARIANT may hold a reference to a caller's variable; the implementation resolves it and
    // stores the value.
    virtual HRESULT put_Value(VARIANT value) = 0;
    // Greets who, rewrites who to its upper-case form; loud is optional (False when left out).
    virtual HRESULT Greet(BSTR* who, VARIANT_BOOL* loud, BSTR* result) = 0;
    // Both arguments are read and written, so each needs a valid address.
    virtual HRESULT Swap(LONG* a, LONG* b) = 0;
    // 1 when extra was left out, else 0.
    virtual HRESULT Tail(LONG first, VARIANT extra, LONG* result) = 0;
    // Raises runtime error number with description, source "QzComTest.Sample".
    virtual HRESULT Fail(LONG number, BSTR description) = 0;
    virtual HRESULT get_Last(SampleRecord* result) = 0;
    static const qz::InterfaceDesc& describe();
};

struct _SampleTotals : IDispatch {
    QZ_INTERFACE(_SampleTotals, "{0DB33D4D-FC9B-4804-B76F-AB5035BB117E}")
    virtual HRESULT get_Total(LONG* result) = 0;
    // Adds to a running total that get_Total reads, so amounts accumulate over calls and a
    // negative one lowers it.
    virtual HRESULT Add(LONG amount) = 0;
    static const qz::InterfaceDesc& describe();
};

inline constexpr CLSID CLSID_Sample = qz::guid("{F29EE800-CACC-4876-A505-6BC5743A8619}");
// Serves as the alias in _Sample's description, where the name Sample___v0 and version {1, 0} go
// with it.
inline constexpr IID IID_Sample_v0 = qz::guid("{E4090A67-D2FE-4C26-9865-097E61518746}");
inline constexpr GUID LIBID_QzComTest = qz::guid("{34F18767-C0DE-49C5-A4AA-6FA4130C5DD3}");

// The function-local static is built once, on first call, so it is ready even when a static
// registration object in another source file asks for it during start-up.
inline const qz::RecordDesc& SampleRecord::describe() {
    static const qz::RecordDesc d = qz::describeRecord<SampleRecord>(
        u"SampleRecord", qz::guid("{A85681E7-1CC6-4BDA-ACCF-32A1181B2DE4}"),
        {qz::field<&SampleRecord::text>(u"text"), qz::field<&SampleRecord::number>(u"number")});
    return d;
}

// A property's getter and setter share one name and one id, and differ only in the kind of access.
// The loud argument carries False as its default, whereas extra has none, which lets Tail see that
// it was left out.
inline const qz::InterfaceDesc& _Sample::describe() {
    static const qz::InterfaceDesc d = qz::describeInterface<_Sample>(
        {
            qz::propGet<&_Sample::get_Name>(u"Name", 0x68030003),
            qz::propPut<&_Sample::put_Name>(u"Name", 0x68030003),
            qz::propGet<&_Sample::get_Level>(u"Level", 0x68030002),
            qz::propPut<&_Sample::put_Level>(u"Level", 0x68030002, qz::param(u"level")),
            qz::propGet<&_Sample::get_Partner>(u"Partner", 0x68030001),
            qz::propPutRef<&_Sample::putref_Partner>(u"Partner", 0x68030001),
            qz::propGet<&_Sample::get_Value>(u"Value", 0x68030000),
            qz::propPut<&_Sample::put_Value>(u"Value", 0x68030000),
            qz::method<&_Sample::Greet>(u"Greet", 0x60030000, qz::param(u"who"),
                                        qz::param(u"loud", qz::Optional, qz::Variant::fromBool(false))),
            qz::method<&_Sample::Swap>(u"Swap", 0x60030001, qz::param(u"a"), qz::param(u"b")),
            qz::method<&_Sample::Tail>(u"Tail", 0x60030002, qz::param(u"first"),
                                       qz::param(u"extra", qz::Optional)),
            qz::method<&_Sample::Fail>(u"Fail", 0x60030003, qz::param(u"number"), qz::param(u"description")),
            qz::propGet<&_Sample::get_Last>(u"Last", 0x68030004),
        },
        qz::InterfaceOptions().alias(u"Sample___v0", IID_Sample_v0, {1, 0}));
    return d;
}

inline const qz::InterfaceDesc& _SampleTotals::describe() {
    static const qz::InterfaceDesc d = qz::describeInterface<_SampleTotals>({
        qz::propGet<&_SampleTotals::get_Total>(u"Total", 0x68030000),
        qz::method<&_SampleTotals::Add>(u"Add", 0x60030000, qz::param(u"amount")),
    });
    return d;
}
