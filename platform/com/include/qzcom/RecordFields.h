#pragma once
// Described records: plain structs of automation fields, each field found through its member
// pointer, and qz::Record<R>, which clears a record value when it goes.
//
//   struct errStruct { BSTR descrizione; LONG numero; static const qz::RecordDesc& describe(); };
//   qz::describeRecord<errStruct>(u"errStruct", qz::guid("{...}"),
//       {qz::field<&errStruct::descrizione>(u"descrizione"), qz::field<&errStruct::numero>(u"numero")});

#include "qzcom/ArgumentTraits.h"

#include <type_traits>

namespace qz {

namespace detail {
// Frees the strings and releases the objects of a record value.
void clearRecord(const RecordDesc& desc, void* value);
} // namespace detail

// A field of a described record: qz::field<&errStruct::numero>(u"numero").
template <auto Member>
FieldDesc field(std::u16string_view name);

namespace detail {
template <class R, class T>
struct FieldTraits {
    static TypeDesc type() {
        if constexpr (std::is_same_v<T, BSTR>)
            return TypeDesc{VT_BSTR};
        else if constexpr (std::is_same_v<T, VARIANT>)
            return TypeDesc{VT_VARIANT};
        else if constexpr (std::is_pointer_v<T> && ComInterface<std::remove_pointer_t<T>>)
            return objectType<std::remove_pointer_t<T>>();
        else
            return TypeDesc{ScalarInfo<T>::vt};
    }
};
template <class F>
struct MemberPointer;
template <class R, class T>
struct MemberPointer<T R::*> {
    using Record = R;
    using Type = T;
};
} // namespace detail

template <auto Member>
FieldDesc field(std::u16string_view name) {
    using MP = detail::MemberPointer<decltype(Member)>;
    using R = typename MP::Record;
    FieldDesc f;
    f.name = std::u16string(name);
    f.type = detail::FieldTraits<R, typename MP::Type>::type();
    f.address = [](void* record) -> void* { return &(static_cast<R*>(record)->*Member); };
    return f;
}

// The description of record struct R.
template <class R>
RecordDesc describeRecord(std::u16string_view name, const GUID& guid, std::vector<FieldDesc> fields,
                          Version version = {}) {
    static_assert(std::is_trivially_copyable_v<R> && std::is_standard_layout_v<R>,
                  "a record is a plain struct of automation fields");
    return RecordDesc{std::u16string(name), guid, sizeof(R), std::move(fields), version};
}

// Holds a record value and clears its fields when it goes (frees its strings, releases its
// objects): qz::Record<errStruct> e; handler->get_lastError(&e.value);
template <DescribedRecord R>
struct Record {
    R value{};
    Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record() { detail::clearRecord(R::describe(), &value); }
    R* operator->() { return &value; }
    R* out() {
        detail::clearRecord(R::describe(), &value);
        return &value;
    }
};

} // namespace qz
