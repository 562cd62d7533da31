/*
 * Keeps an ordered list of Variants, some with a text key, and serves it through the _Collection
 * interface. An index argument, either a number from 1 or a key, is turned into a place in
 * entries_ by position, which Item, Remove and the before and after of Add share. Errors are
 * thrown inside boundary, which gives the caller an HRESULT. Enumeration runs over a copy of the
 * values. The free functions at the end wrap the interface for C++ callers.
 */
#include "qzcom/Collection.h"

#include <optional>
#include <vector>

namespace qz {

namespace {

[[noreturn]] void invalidArgument() {
    throw RuntimeError(err::InvalidProcedureCall, u"", errorText(err::InvalidProcedureCall));
}

// A null pointer and the Automation marker for an omitted argument count alike, also when the
// marker is reached through a reference.
bool isMissing(const VARIANT* v) {
    if (!v)
        return true;
    const VARIANT d = derefView(*v);
    return d.vt == VT_ERROR && d.scode == DISP_E_PARAMNOTFOUND;
}

// Walks a list of values it owns. next_ never exceeds items_.size(), which keeps the subtraction
// in Skip from wrapping.
class Enumerator : public Object<Enumerator, IEnumVARIANT> {
public:
    explicit Enumerator(std::vector<Variant> items, std::size_t next = 0)
        : items_(std::move(items))
        , next_(next) {}
    HRESULT Next(ULONG count, VARIANT* out, ULONG* fetched) override {
        if (!out && count)
            return E_POINTER;
        ULONG n = 0;
        // With 3 items left and count 4, three are copied, fetched becomes 3 and the result is
        // S_FALSE.
        for (; n < count && next_ < items_.size(); ++n, ++next_) {
            VariantInit(&out[n]);
            const HRESULT hr = VariantCopy(&out[n], items_[next_].get());
            if (FAILED(hr)) {
                // The copies already made are cleared, so a failed call leaves the caller nothing
                // to free.
                for (ULONG k = 0; k < n; ++k)
                    VariantClear(&out[k]);
                return hr;
            }
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const std::size_t left = items_.size() - next_;
        // Skipping 5 with 3 left stops at the end and returns S_FALSE.
        next_ += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT** copy) override {
        if (!copy)
            return E_POINTER;
        return boundary([&] { *copy = make<Enumerator>(items_, next_).detach(); });
    }

private:
    std::vector<Variant> items_;
    std::size_t next_;
};

class Collection : public Object<Collection, _Collection> {
public:
    HRESULT Item(VARIANT* index, VARIANT* result) override {
        if (!result)
            return E_POINTER;
        // The caller gets its own copy. The old content of result is overwritten, not cleared.
        return boundary([&] { *result = Variant(entries_[position(index)].value).release(); });
    }

    // The insertion comes last, after the key and position checks, so a rejected call leaves the
    // collection as it was.
    HRESULT Add(VARIANT* item, VARIANT* key, VARIANT* before, VARIANT* after) override {
        return boundary([&] {
            Entry e;
            if (!item)
                invalidArgument();
            // Copies through a reference, so the entry doesn't depend on the caller's variable.
            check(VariantCopyInd(e.value.get(), item));
            if (!isMissing(key)) {
                const Variant k = Variant(derefView(*key));
                if (k.vt() != VT_BSTR)
                    throw RuntimeError(err::TypeMismatch, u"", errorText(err::TypeMismatch));
                e.key = k.toString();
                if (findKey(*e.key))
                    throw RuntimeError(err::KeyAlreadyAssociated, u"", errorText(err::KeyAlreadyAssociated));
            }
            const bool hasBefore = !isMissing(before), hasAfter = !isMissing(after);
            if (hasBefore && hasAfter)
                invalidArgument();
            std::size_t at = entries_.size();
            if (hasBefore)
                at = position(before);
            // After item 2, position gives 1 and the new entry goes to offset 2, as the third
            // item.
            if (hasAfter)
                at = position(after) + 1;
            entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
        });
    }

    HRESULT Count(LONG* result) override {
        if (!result)
            return E_POINTER;
        *result = static_cast<LONG>(entries_.size());
        return S_OK;
    }

    HRESULT Remove(VARIANT* index) override {
        return boundary(
            [&] { entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position(index))); });
    }

    HRESULT _NewEnum(IUnknown** result) override {
        if (!result)
            return E_POINTER;
        return boundary([&] {
            // The enumerator gets a snapshot, so adding or removing entries during a loop doesn't
            // disturb it.
            std::vector<Variant> items;
            items.reserve(entries_.size());
            for (const Entry& e : entries_)
                items.push_back(e.value);
            *result = make<Enumerator>(std::move(items)).detach()->unknown();
        });
    }

private:
    struct Entry {
        Variant value;
        std::optional<std::u16string> key;
    };

    std::optional<std::size_t> findKey(std::u16string_view key) const {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].key && sameName(*entries_[i].key, key))
                return i;
        return std::nullopt;
    }

    // The 0-based position an Index argument names.
    std::size_t position(const VARIANT* index) const {
        if (isMissing(index))
            invalidArgument();
        const VARIANT d = derefView(*index);
        // Text is only looked up as a key: "2" doesn't mean the second item.
        if (d.vt == VT_BSTR) {
            if (auto i = findKey(bstrView(d.bstrVal)))
                return *i;
            invalidArgument();
        }
        // Other types go through the conversion to a 32-bit integer, which rounds half to even:
        // 1.5 and 2.5 both name item 2. Empty becomes 0 and is refused as out of range.
        Variant number;
        if (FAILED(VariantChangeType(number.get(), &d, 0, VT_I4)))
            throw RuntimeError(err::TypeMismatch, u"", errorText(err::TypeMismatch));
        const LONG n = number.raw().lVal;
        if (n < 1 || static_cast<std::size_t>(n) > entries_.size())
            invalidArgument();
        return static_cast<std::size_t>(n - 1);
    }

    std::vector<Entry> entries_;
};

const TypeLibRegistration runtimeLibrary{u"qzcom", guid("{0FC683EB-4FAE-4419-A14D-CA74789FCB53}"), {1, 0}};
const ClassRegistration<Collection> collectionClass{u"Collection", CLSID_Collection};

} // namespace

ComPtr<_Collection> createCollection() {
    return ComPtr<_Collection>::attach(make<Collection>().detach());
}

// An empty key means that the item is added without one.
void collectionAdd(_Collection* c, const Variant& item, std::u16string_view key) {
    Variant k = key.empty() ? Variant::missing() : Variant::fromString(key);
    Variant none = Variant::missing();
    // A plain bitwise copy, made to get a non-const pointer. item still owns the content, so it
    // must not be cleared here.
    VARIANT i = item.raw();
    check(c->Add(&i, k.get(), none.get(), none.get()));
}

Variant collectionItem(_Collection* c, const Variant& index) {
    VARIANT i = index.raw();
    Variant out;
    check(c->Item(&i, out.get()));
    return out;
}

LONG collectionCount(_Collection* c) {
    LONG n = 0;
    check(c->Count(&n));
    return n;
}

} // namespace qz
