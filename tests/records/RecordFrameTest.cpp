// The record frame, proven with Tabella (object properties only) and InfoSede (with the Variant
// property logo), created by ProgID through the runtime as a host creates them.

#include "RecordInterfaces.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

namespace qz::test {
namespace {

struct RecordClass {
    const char16_t* progId;
    CLSID clsid;
    const InterfaceDesc& (*describe)();
};
const RecordClass recordClasses[] = {
    {u"QZ_VORTAK.Tabella", qz::guid("{EF56CB77-149A-488F-8254-CFE5F52E9AA8}"), &_Tabella::describe},
    {u"QZ_VORTAK.InfoSede", qz::guid("{BA2BF0C2-A8FD-42D1-BAA1-756F3D80DD85}"), &_InfoSede::describe},
};

template <class I>
ComPtr<I> create(std::u16string_view progId) {
    return createObject<I>(progId);
}

// Reads every property by name and returns the object each holds (null for none or a Variant).
std::vector<Variant> readAll(IDispatch* record, const InterfaceDesc& desc) {
    std::vector<Variant> values;
    for (const PropertyInfo& p : propertiesOf(desc))
        values.push_back(getProperty(record, p.name));
    return values;
}

bool sameValue(const Variant& a, const Variant& b) {
    if (a.vt() != b.vt())
        return false;
    if (a.isObject())
        return a.raw().pdispVal == b.raw().pdispVal;
    return a.vt() == VT_EMPTY || a.toString() == b.toString();
}

TEST(RecordFrame, NewRecordIsEmptyAndEveryPropertyIsFoundByNameInAnyCase) {
    for (const RecordClass& c : recordClasses) {
        SCOPED_TRACE(utf8(c.progId));
        const ComPtr<IDispatch> record = create<IDispatch>(c.progId);
        const InterfaceDesc* desc = describeObject(record.get());
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->iid, c.describe().iid);
        EXPECT_EQ(desc->typeFlags, 0x11d0u);
        for (const PropertyInfo& p : propertiesOf(*desc)) {
            SCOPED_TRACE(utf8(p.name));
            std::u16string upperName = upper(p.name);
            LPOLESTR names[] = {upperName.data()};
            DISPID id = 0;
            ASSERT_EQ(record->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
            EXPECT_EQ(id, p.dispid);
            const Variant value = getProperty(record.get(), upperName);
            if (p.isVariant) {
                EXPECT_TRUE(value.isEmpty());
            } else {
                EXPECT_EQ(value.vt(), VT_DISPATCH);
                EXPECT_EQ(value.raw().pdispVal, nullptr);
            }
        }
    }
}

TEST(RecordFrame, ASetChangesOnlyItsPropertyAndReadsBackTheVeryWrapper) {
    for (const RecordClass& c : recordClasses) {
        SCOPED_TRACE(utf8(c.progId));
        const ComPtr<IDispatch> record = create<IDispatch>(c.progId);
        const InterfaceDesc& desc = c.describe();
        for (const PropertyInfo& p : propertiesOf(desc)) {
            SCOPED_TRACE(utf8(p.name));
            std::vector<Variant> before = readAll(record.get(), desc);
            Variant given;
            if (p.isVariant) {
                given = Variant::fromString(u"logo");
                putProperty(record.get(), upper(p.name), given);
            } else {
                const ComPtr<IDispatch> wrapper = wrapperFor(p.type);
                given = Variant::fromObject(wrapper.get());
                putRefProperty(record.get(), upper(p.name), given);
            }
            const std::vector<Variant> after = readAll(record.get(), desc);
            const auto props = propertiesOf(desc);
            for (std::size_t i = 0; i < props.size(); ++i) {
                if (props[i].name == p.name) {
                    if (p.isVariant) {
                        EXPECT_EQ(after[i].toString(), u"logo");
                    } else {
                        EXPECT_EQ(after[i].raw().pdispVal, given.raw().pdispVal);
                        EXPECT_EQ(getProperty(record.get(), p.name).raw().pdispVal, given.raw().pdispVal);
                    }
                } else {
                    EXPECT_TRUE(sameValue(after[i], before[i])) << utf8(props[i].name);
                }
            }
        }
    }
}

TEST(RecordFrame, ObjectPropertiesCountReferencesAsTheFrameSays) {
    int destroyed = 0;
    ComPtr<_Tabella> tabella = create<_Tabella>(u"qz_vortak.TABELLA");
    ComPtr<TestString> code = make<TestString>(u"A1", &destroyed);
    const ULONG base = refs(code.get());

    ASSERT_EQ(tabella->putref_codice(code.get()), S_OK);
    EXPECT_EQ(refs(code.get()), base + 1);
    wrappedString* first = nullptr;
    wrappedString* second = nullptr;
    ASSERT_EQ(tabella->get_codice(&first), S_OK);
    ASSERT_EQ(tabella->get_codice(&second), S_OK);
    EXPECT_EQ(first, code.get());
    EXPECT_EQ(second, code.get());
    EXPECT_EQ(refs(code.get()), base + 3); // each get gives the caller a reference of its own
    first->Release();
    second->Release();
    // a value changed through the caller's reference shows through the record
    ASSERT_EQ(code->put_Value(Bstr(u"B2").get()), S_OK);
    ASSERT_EQ(tabella->get_codice(&first), S_OK);
    Bstr value;
    ASSERT_EQ(first->get_Value(value.out()), S_OK);
    EXPECT_EQ(value, u"B2");
    first->Release();

    // the set of the wrapper already held keeps it alive, still held once
    code.reset(); // only the record holds it now
    ASSERT_EQ(tabella->get_codice(&first), S_OK);
    ASSERT_EQ(tabella->putref_codice(first), S_OK);
    EXPECT_EQ(refs(first), 2u);
    first->Release();
    EXPECT_EQ(destroyed, 0);

    // replacing the last reference destroys the wrapper during the set; null empties
    ComPtr<TestString> other = make<TestString>(u"C3", &destroyed);
    ASSERT_EQ(tabella->putref_codice(other.get()), S_OK);
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(tabella->putref_codice(nullptr), S_OK);
    EXPECT_EQ(refs(other.get()), 1u);
    ASSERT_EQ(tabella->get_codice(&first), S_OK);
    EXPECT_EQ(first, nullptr);
}

TEST(RecordFrame, ReleasingARecordReleasesEachHeldWrapperOnce) {
    int destroyed = 0;
    ComPtr<TestString> shared = make<TestString>(u"x", &destroyed);
    ComPtr<TestString> once = make<TestString>(u"y", &destroyed);
    ComPtr<_Tabella> a = create<_Tabella>(u"QZ_VORTAK.Tabella");
    ComPtr<_Tabella> b = create<_Tabella>(u"QZ_VORTAK.Tabella");
    ASSERT_NE(a.get(), b.get()); // every creation gives a record of its own
    ASSERT_EQ(a->putref_codice(shared.get()), S_OK);
    ASSERT_EQ(a->putref_descrizione(shared.get()), S_OK);
    ASSERT_EQ(b->putref_codice(shared.get()), S_OK);
    ASSERT_EQ(a->putref_codice(once.get()), S_OK);
    ASSERT_EQ(a->putref_codice(once.get()), S_OK); // set several times, held once
    EXPECT_EQ(refs(shared.get()), 3u);
    EXPECT_EQ(refs(once.get()), 2u);

    a.reset();
    EXPECT_EQ(refs(shared.get()), 2u); // b still holds it
    EXPECT_EQ(refs(once.get()), 1u);
    b.reset();
    EXPECT_EQ(refs(shared.get()), 1u);
    EXPECT_EQ(destroyed, 0);
}

TEST(RecordFrame, VariantPropertyHoldsCopiesOfItsOwn) {
    ComPtr<_InfoSede> sede = create<_InfoSede>(u"QZ_VORTAK.InfoSede");
    const ComPtr<TestString> descrizione = make<TestString>(u"Sede");
    ASSERT_EQ(sede->putref_descrizione(descrizione.get()), S_OK);

    // a byte array: equal but separate, both ways
    SafeArray bytes = SafeArray::bytes(std::vector<std::uint8_t>{1, 2, 3});
    Variant given = Variant::fromArray(SafeArray::copyOf(bytes.get()).release(), VT_UI1);
    ASSERT_EQ(sede->put_logo(given.raw()), S_OK);
    const BYTE nine = 9;
    LONG at = 0;
    ASSERT_EQ(SafeArrayPutElement(given.raw().parray, &at, const_cast<BYTE*>(&nine)), S_OK);
    Variant read;
    ASSERT_EQ(sede->get_logo(read.out()), S_OK);
    ASSERT_EQ(read.vt(), VT_ARRAY | VT_UI1);
    EXPECT_NE(read.raw().parray, given.raw().parray);
    EXPECT_EQ(SafeArray::copyOf(read.raw().parray).toBytes(), (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_EQ(SafeArrayPutElement(read.raw().parray, &at, const_cast<BYTE*>(&nine)), S_OK);
    Variant again;
    ASSERT_EQ(sede->get_logo(again.out()), S_OK);
    EXPECT_EQ(SafeArray::copyOf(again.raw().parray).toBytes(), (std::vector<std::uint8_t>{1, 2, 3}));

    // a by-reference Variant: the value it refers to, not the reference
    Variant referenced = Variant::fromString(u"prima");
    Variant byRef = Variant::refTo(referenced.get());
    ASSERT_EQ(sede->put_logo(byRef.raw()), S_OK);
    referenced = Variant::fromString(u"dopo");
    ASSERT_EQ(sede->get_logo(read.out()), S_OK);
    EXPECT_EQ(read.vt(), VT_BSTR);
    EXPECT_EQ(read.toString(), u"prima");

    // an object: the same object, released once when the record goes
    int destroyed = 0;
    ComPtr<TestString> picture = make<TestString>(u"png", &destroyed);
    ASSERT_EQ(sede->put_logo(Variant::fromObject(picture.get()).raw()), S_OK);
    ASSERT_EQ(sede->get_logo(read.out()), S_OK);
    EXPECT_EQ(read.raw().pdispVal, static_cast<IDispatch*>(picture.get()));
    read.clear();
    EXPECT_EQ(refs(picture.get()), 2u);

    // the wrapper properties kept what they held
    wrappedString* held = nullptr;
    ASSERT_EQ(sede->get_descrizione(&held), S_OK);
    EXPECT_EQ(held, descrizione.get());
    held->Release();

    sede.reset();
    EXPECT_EQ(refs(picture.get()), 1u);
    EXPECT_EQ(refs(descrizione.get()), 1u);
}

// A record type whose copies fail, with the error information of the failure.
class FailingRecordInfo final : public Object<FailingRecordInfo, IRecordInfo> {
public:
    bool failCopies = false;
    HRESULT RecordInit(void*) override { return S_OK; }
    HRESULT RecordClear(void*) override { return S_OK; }
    HRESULT RecordCopy(const void*, void*) override { return S_OK; }
    HRESULT GetGuid(GUID* guid) override {
        *guid = GUID{};
        return S_OK;
    }
    HRESULT GetName(BSTR* name) override {
        *name = nullptr;
        return S_OK;
    }
    HRESULT GetSize(ULONG* size) override {
        *size = 1;
        return S_OK;
    }
    HRESULT GetField(const void*, LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT PutField(void*, LPCOLESTR, const VARIANT*) override { return E_NOTIMPL; }
    HRESULT IsMatchingType(IRecordInfo*) override { return S_FALSE; }
    void* RecordCreate() override { return new char(0); }
    HRESULT RecordCreateCopy(const void*, void** target) override {
        if (failCopies)
            return raise(RuntimeError(31001, u"Rilevatore", u"copia non riuscita"));
        *target = new char(0);
        return S_OK;
    }
    HRESULT RecordDestroy(void* record) override {
        delete static_cast<char*>(record);
        return S_OK;
    }
    HRESULT GetRecordDesc(const RecordDesc**) override { return E_NOTIMPL; }
};

VARIANT recordValue(FailingRecordInfo* info, char* data) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_RECORD;
    v.record.pvRecord = data;
    v.record.pRecInfo = info;
    return v;
}

TEST(RecordFrame, AFailingAccessorRaisesTheSameNumberSourceAndDescription) {
    ComPtr<_InfoSede> sede = create<_InfoSede>(u"QZ_VORTAK.InfoSede");
    ASSERT_EQ(sede->put_logo(Variant::fromString(u"held").raw()), S_OK);
    const ComPtr<FailingRecordInfo> info = make<FailingRecordInfo>();
    char data = 0;

    // let: the copy fails, the property keeps what it held
    info->failCopies = true;
    const HRESULT hr = sede->put_logo(recordValue(info.get(), &data));
    const Raised raised = raisedBy(hr);
    EXPECT_EQ(hr, hresultOf(31001));
    EXPECT_EQ(raised.number, 31001);
    EXPECT_EQ(raised.source, u"Rilevatore");
    EXPECT_EQ(raised.description, u"copia non riuscita");
    Variant read;
    ASSERT_EQ(sede->get_logo(read.out()), S_OK);
    EXPECT_EQ(read.toString(), u"held");

    // get: the copy handed out fails; through IDispatch the failure arrives in EXCEPINFO
    info->failCopies = false;
    ASSERT_EQ(sede->put_logo(recordValue(info.get(), &data)), S_OK);
    info->failCopies = true;
    const ComPtr<IDispatch> dispatch = queryInterface<IDispatch>(sede.get());
    try {
        getProperty(dispatch.get(), u"LOGO");
        ADD_FAILURE() << "the get did not fail";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 31001);
        EXPECT_EQ(e.source(), u"Rilevatore");
        EXPECT_EQ(e.description(), u"copia non riuscita");
    }
    info->failCopies = false;
}

TEST(RecordFrame, ClassIdentityAndInterfaceQueries) {
    for (const RecordClass& c : recordClasses) {
        SCOPED_TRACE(utf8(c.progId));
        ComPtr<IUnknown> byClsid;
        ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, byClsid.putVoid()),
                  S_OK);
        CLSID fromProgId{};
        ASSERT_EQ(CLSIDFromProgID(upper(c.progId).c_str(), &fromProgId), S_OK);
        EXPECT_EQ(fromProgId, c.clsid);
        ComPtr<IUnknown> own;
        EXPECT_EQ(byClsid->QueryInterface(c.describe().iid, own.putVoid()), S_OK);
        EXPECT_EQ(byClsid->QueryInterface(_Tabella::iid == c.describe().iid ? _InfoSede::iid : _Tabella::iid,
                                          own.putVoid()),
                  E_NOINTERFACE);
    }
}

TEST(RecordFrame, EarlierIdentitiesAreAliasesOfTheOneInterface) {
    const InterfaceDesc& comune = _Comune::describe();
    EXPECT_EQ(comune.version, (Version{1, 2}));
    ASSERT_EQ(comune.aliases.size(), 2u);
    EXPECT_EQ(comune.aliases[0].name, u"Comune___v0");
    EXPECT_EQ(comune.aliases[0].version, (Version{1, 0}));
    EXPECT_EQ(comune.aliases[1].version, (Version{1, 1}));
    EXPECT_TRUE(comune.answers(qz::guid("{94F88B03-32F3-4F40-BC94-5665FB2FFDB7}")));
    EXPECT_TRUE(comune.answers(qz::guid("{8AD1344B-FC91-4D0A-B428-38E5D1EF5F0B}")));
    EXPECT_FALSE(_Provincia::describe().answers(qz::guid("{94F88B03-32F3-4F40-BC94-5665FB2FFDB7}")));
    EXPECT_TRUE(_Tabella::describe().aliases.empty());
}

} // namespace
} // namespace qz::test
