/*
 * Describes and moves records, which are plain memory blocks laid out by a RecordDesc, through the
 * IRecordInfo interface. Reads and writes go field by field: readField copies a field out to a
 * VARIANT, and writeField converts a VARIANT to the field's type before storing it. Copying a
 * record chains the two for each field, so strings and objects are not shared by a raw byte copy.
 * Where bytes are moved with memcpy, ownership moves with them, and the source block is then freed
 * or zeroed without releasing its fields.
 */
#include "Variables.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Members.h"
#include "qzcom/Object.h"

#include <cstdlib>
#include <cstring>

namespace qz {

namespace {

void clearField(const FieldDesc& f, void* record) {
    detail::releaseVariable(f.type.vt, f.address(record));
}

// Reads a field into a VARIANT that holds nothing.
HRESULT readField(const FieldDesc& f, const void* record, VARIANT& out) {
    VARIANT view;
    VariantInit(&view);
    if (!detail::viewVariable(f.type.vt, f.address(const_cast<void*>(record)), view))
        return DISP_E_BADVARTYPE;
    // The view is never cleared because it stands for the field's own value; VariantCopy gives out
    // a value of its own. It also clears out first, so out must be initialised.
    return VariantCopy(&out, &view);
}

HRESULT writeField(const FieldDesc& f, void* record, const VARIANT& value) {
    Variant v;
    HRESULT hr = f.type.vt == VT_VARIANT ? VariantCopyInd(v.get(), &value)
                                         : VariantChangeType(v.get(), &value, 0, f.type.vt);
    if (FAILED(hr))
        return hr;
    // Conversion yields at best an IDispatch or IUnknown pointer, while the field is typed as a
    // specific interface, so the exact pointer is queried for. A null object skips this and is
    // stored as null.
    if (f.type.isObject() && !(f.type.iid == IID_IDispatch || f.type.iid == IID_IUnknown) &&
        v.raw().punkVal) {
        IUnknown* typed = nullptr;
        if (FAILED(v.raw().punkVal->QueryInterface(f.type.iid, reinterpret_cast<void**>(&typed))))
            return DISP_E_TYPEMISMATCH;
        v.raw().punkVal->Release();
        v.raw().punkVal = typed;
    }
    return detail::storeVariable(f.type.vt, f.address(record), v.raw()) ? S_OK : DISP_E_BADVARTYPE;
}

// Builds the whole copy in a fresh block before touching target, so a failure leaves target as it
// was. Target must already be zeroed or hold valid fields, since its old contents are released.
HRESULT copyRecord(const RecordDesc& d, const void* source, void* target) {
    if (source == target)
        return S_OK;
    void* fresh = std::calloc(1, d.size ? d.size : 1);
    if (!fresh)
        return E_OUTOFMEMORY;
    for (const FieldDesc& f : d.fields) {
        VARIANT v;
        VariantInit(&v);
        HRESULT hr = readField(f, source, v);
        if (SUCCEEDED(hr))
            hr = writeField(f, fresh, v);
        VariantClear(&v);
        if (FAILED(hr)) {
            // The block began zeroed, so clearing every field works on a partial copy: if the
            // second of three fields fails, the first is released and the third is still zero.
            detail::clearRecord(d, fresh);
            std::free(fresh);
            return hr;
        }
    }
    detail::clearRecord(d, target);
    std::memcpy(target, fresh, d.size);
    // Frees only the block; its fields now belong to target.
    std::free(fresh);
    return S_OK;
}

class RecordInfo : public Object<RecordInfo, IRecordInfo> {
public:
    explicit RecordInfo(const RecordDesc& desc)
        : d_(desc) {}
    HRESULT RecordInit(void* record) override {
        if (!record)
            return E_INVALIDARG;
        // Overwrites without releasing, so this is for raw memory; a record in use goes through
        // RecordClear.
        std::memset(record, 0, d_.size);
        return S_OK;
    }
    HRESULT RecordClear(void* record) override {
        if (!record)
            return E_INVALIDARG;
        detail::clearRecord(d_, record);
        return S_OK;
    }
    HRESULT RecordCopy(const void* source, void* target) override {
        if (!source || !target)
            return E_INVALIDARG;
        return copyRecord(d_, source, target);
    }
    HRESULT GetGuid(GUID* guid) override {
        if (!guid)
            return E_POINTER;
        *guid = d_.guid;
        return S_OK;
    }
    HRESULT GetName(BSTR* name) override {
        if (!name)
            return E_POINTER;
        *name = SysAllocStringLen(d_.name.data(), static_cast<UINT>(d_.name.size()));
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetSize(ULONG* size) override {
        if (!size)
            return E_POINTER;
        *size = static_cast<ULONG>(d_.size);
        return S_OK;
    }
    HRESULT GetField(const void* record, LPCOLESTR fieldName, VARIANT* value) override {
        if (!record || !fieldName || !value)
            return E_INVALIDARG;
        const FieldDesc* f = d_.findField(fieldName);
        if (!f)
            return TYPE_E_ELEMENTNOTFOUND;
        VariantInit(value);
        return readField(*f, record, *value);
    }
    HRESULT PutField(void* record, LPCOLESTR fieldName, const VARIANT* value) override {
        if (!record || !fieldName || !value)
            return E_INVALIDARG;
        const FieldDesc* f = d_.findField(fieldName);
        if (!f)
            return TYPE_E_ELEMENTNOTFOUND;
        return writeField(*f, record, *value);
    }
    HRESULT IsMatchingType(IRecordInfo* other) override {
        GUID g{};
        return other && SUCCEEDED(other->GetGuid(&g)) && g == d_.guid ? S_OK : S_FALSE;
    }
    // A size of 0 still asks for one byte, as calloc(1, 0) may return null, which callers take as
    // out of memory.
    void* RecordCreate() override { return std::calloc(1, d_.size ? d_.size : 1); }
    HRESULT RecordCreateCopy(const void* source, void** target) override {
        if (!source || !target)
            return E_INVALIDARG;
        *target = RecordCreate();
        if (!*target)
            return E_OUTOFMEMORY;
        const HRESULT hr = copyRecord(d_, source, *target);
        if (FAILED(hr)) {
            // No field needs clearing here: a failed copyRecord leaves the new record zeroed.
            std::free(*target);
            *target = nullptr;
        }
        return hr;
    }
    HRESULT RecordDestroy(void* record) override {
        if (record) {
            detail::clearRecord(d_, record);
            std::free(record);
        }
        return S_OK;
    }
    HRESULT GetRecordDesc(const RecordDesc** desc) override {
        if (!desc)
            return E_POINTER;
        *desc = &d_;
        return S_OK;
    }

private:
    // Held by reference, so the description must outlive every RecordInfo made from it.
    const RecordDesc& d_;
};

} // namespace

ComPtr<IRecordInfo> recordInfoOf(const RecordDesc& desc) {
    return make<RecordInfo>(desc);
}

Variant recordField(const VARIANT& record, std::u16string_view fieldName) {
    const VARIANT r = derefView(record);
    if (r.vt != VT_RECORD || !r.record.pRecInfo || !r.record.pvRecord)
        throw RuntimeError(err::TypeMismatch, u"", errorText(err::TypeMismatch));
    // GetField needs a terminated string, which a string_view does not promise.
    const std::u16string name(fieldName);
    Variant out;
    const HRESULT hr = r.record.pRecInfo->GetField(r.record.pvRecord, name.c_str(), out.get());
    if (FAILED(hr))
        throw RuntimeError(err::TypeMismatch, u"", errorText(err::TypeMismatch));
    return out;
}

namespace detail {

void clearRecord(const RecordDesc& desc, void* value) {
    for (const FieldDesc& f : desc.fields)
        clearField(f, value);
}

HRESULT storeRecord(const RecordDesc& desc, void* value, VARIANT& out) {
    try {
        ComPtr<IRecordInfo> info = recordInfoOf(desc);
        void* record = info->RecordCreate();
        if (!record)
            return E_OUTOFMEMORY;
        std::memcpy(record, value, desc.size); // the fields' strings and objects move over
        // Zeroed so that a later clear of value does not release what the new record now owns.
        std::memset(value, 0, desc.size);
        out.vt = VT_RECORD;
        out.record.pvRecord = record;
        out.record.pRecInfo = info.detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace detail

} // namespace qz
