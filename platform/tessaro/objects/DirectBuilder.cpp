#include "DirectBuilder.h"

#include "Wrappers.h"
#include "qzcom/SafeArray.h"
#include "tessaro/wire/TypeNames.h"

#include <new>

namespace qz::tessaro {

namespace {
// What the direct builder leaves to buildReply.
struct NotDirect {};
[[noreturn]] void notDirect() {
    throw NotDirect{};
}
} // namespace

const DirectBuilder::Level* DirectBuilder::wrapperProperty() const noexcept {
    if (levels_.empty() || !levels_.back().type || !levels_.back().wrapper)
        return nullptr;
    return &levels_.back();
}

void DirectBuilder::deliver(Variant value) {
    VARIANT raw = value.release();
    deliverRaw(raw);
}

// The value's ownership goes where the value goes (a property's value is Empty until then).
void DirectBuilder::deliverRaw(VARIANT& raw) {
    if (levels_.empty()) {
        result_ = Variant::attach(raw);
        return;
    }
    Level& level = levels_.back();
    if (level.type) {
        level.value.raw() = raw;
        raw.vt = VT_EMPTY;
    } else {
        level.elements.push_back(Variant::attach(raw));
    }
}

// A wrapper of the kind of the property under way: made here (the wrappers are Tessaro's own), and
// set as the property's value.
template <class W, class Fill>
void DirectBuilder::deliverWrapper(Fill&& fill) {
    ComPtr<W> made = make<W>();
    fill(*made);
    VARIANT raw{};
    raw.vt = VT_DISPATCH;
    raw.pdispVal = made->template as<IDispatch>();
    made.detach(); // its reference goes with the value
    deliverRaw(raw);
}

void DirectBuilder::emptyValue() {
    // No object for an object property; Empty for a Variant.
    if (!levels_.empty() && levels_.back().type && !levels_.back().byLet)
        deliver(Variant::fromObject(nullptr));
    else
        deliver(Variant());
}

void DirectBuilder::nullValue() {
    if (const Level* property = wrapperProperty()) {
        switch (*property->wrapper) {
        case wire::Value::Kind::String:
            return deliverWrapper<WrappedString>([](WrappedString&) {});
        case wire::Value::Kind::Long:
            return deliverWrapper<WrappedLong>([](WrappedLong&) {});
        default:
            return deliverWrapper<WrappedDouble>([](WrappedDouble&) {});
        }
    }
    deliver(Variant::null());
}

void DirectBuilder::textValue(const wire::DocumentText& text) {
    if (wrapperProperty())
        return deliverWrapper<WrappedString>([&](WrappedString& w) { w.assignText(text); });
    VARIANT raw{};
    const std::size_t length = text.utf16Length();
    raw.bstrVal = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (!raw.bstrVal)
        throw std::bad_alloc();
    text.writeUtf16(raw.bstrVal);
    raw.vt = VT_BSTR;
    deliverRaw(raw);
}

void DirectBuilder::longValue(std::int32_t number) {
    if (wrapperProperty())
        return deliverWrapper<WrappedLong>([&](WrappedLong& w) { w.assign(number); });
    deliver(Variant::fromInt32(number));
}

void DirectBuilder::doubleValue(double number) {
    if (wrapperProperty())
        return deliverWrapper<WrappedDouble>([&](WrappedDouble& w) { w.assign(number); });
    deliver(Variant::fromDouble(number));
}

void DirectBuilder::bytesValue(wire::ByteArray bytes) {
    deliver(Variant::fromArray(SafeArray::bytes(bytes).release(), VT_UI1));
}

void DirectBuilder::beginArray() {
    levels_.emplace_back();
}

void DirectBuilder::endArray() {
    std::vector<Variant> elements = std::move(levels_.back().elements);
    levels_.pop_back();
    // The elements are moved into the array, not copied.
    SafeArray array = SafeArray::vector(VT_VARIANT, 0, static_cast<ULONG>(elements.size()));
    if (!elements.empty()) {
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array.get(), &data)))
            notDirect();
        auto* slots = static_cast<VARIANT*>(data);
        for (std::size_t i = 0; i < elements.size(); ++i)
            slots[i] = elements[i].release();
        SafeArrayUnaccessData(array.get());
    }
    deliver(Variant::fromArray(array.release(), VT_VARIANT));
}

void DirectBuilder::beginObject(std::u16string_view typeName) {
    ClassCache::Class& type = classes_.classOf(typeName);
    if (levels_.empty())
        resultType_ = std::u16string(typeName);
    Level& level = levels_.emplace_back();
    level.type = &type;
    level.object = type.create();
}

void DirectBuilder::endObject() {
    ComPtr<IDispatch> object = std::move(levels_.back().object);
    levels_.pop_back();
    deliver(Variant::fromObject(object.get()));
}

void DirectBuilder::beginProperty(const wire::DocumentText& name, const wire::DeclaredType& type) {
    if (name.hasReferences())
        notDirect();
    Level& level = levels_.back();
    level.property = name.raw();
    level.byLet = type.isVariant;
    level.wrapper = type.wrapped;
}

void DirectBuilder::endProperty() {
    Level& level = levels_.back();
    // As buildReply: the value first, then the property looked up and put, a let for a Variant
    // property and a set for an object property.
    const ClassCache::Class::DirectProperty& property =
        level.type->directProperty(level.object.get(), level.property);
    const std::optional<PropertyPut>& put = !level.byLet             ? property.set
                                            : level.value.isObject() ? property.letObject
                                                                     : property.let;
    if (!put || FAILED((*put)(level.object.get(), level.value.raw())))
        notDirect();
    VariantClear(&level.value.raw());
}

void DirectBuilder::abandon() {
    levels_.clear();
    result_ = Variant();
    resultType_.clear();
}

} // namespace qz::tessaro
