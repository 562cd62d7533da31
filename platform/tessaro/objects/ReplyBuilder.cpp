/*
 * Turns a decoded reply value into component objects. buildReply accepts or refuses the outermost
 * value and hands it to a Builder, which works down through properties and arrays by calling
 * itself. ClassCache supplies the factories and dispatch identifiers, and checks an accepted type
 * only when it is first met. A misfit leaves as an exception, and the objects made so far are
 * released by their ComPtrs on the way out.
 */
#include "ReplyBuilder.h"

#include "ObjectTypes.h"
#include "Wrappers.h"
#include "qzcom/Dispatch.h"
#include "qzcom/DispatchProperty.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Module.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/SafeArray.h"
#include "qzcom/Text.h"
#include "tessaro/ErrorNumbers.h"
#include "tessaro/wire/MessageText.h"
#include "tessaro/wire/TypeNames.h"

#include <algorithm>
#include <string>

namespace qz::tessaro {

namespace {
using wire::Value;

[[noreturn]] void unfit(const std::string& what) {
    throw RuntimeError(err::UnexpectedType, err::Source, fromUtf8("reply of an unexpected type: " + what));
}

// A wrapper of the given kind holding value (Null: a null wrapper). The wrapper classes are
// Tessaro's own, which their ProgIDs always name: they are made and filled here directly.
ComPtr<IDispatch> wrapper(std::u16string_view typeName, Value::Kind kind, const Value& value) {
    // Null passes for every kind, since a null wrapper has no content to compare. Otherwise the
    // kinds must be equal: a Long for a wrappedDouble is refused, not converted.
    if (!value.isNull() && value.kind() != kind)
        unfit("a value that does not fit " + wire::printableName(typeName));
    const auto filled = [&](auto made) {
        made->setContent(value);
        return ComPtr<IDispatch>(made->template as<IDispatch>());
    };
    switch (kind) {
    case Value::Kind::String:
        return filled(make<WrappedString>());
    case Value::Kind::Long:
        return filled(make<WrappedLong>());
    default:
        return filled(make<WrappedDouble>());
    }
}

class Builder {
public:
    explicit Builder(ClassCache& classes)
        : classes_(classes) {}

    Variant variantOf(const Value& value) {
        switch (value.kind()) {
        case Value::Kind::Empty:
            return Variant();
        case Value::Kind::Null:
            return Variant::null();
        case Value::Kind::String:
            return Variant::fromString(value.string());
        case Value::Kind::Long:
            return Variant::fromInt32(value.longValue());
        case Value::Kind::Double:
            return Variant::fromDouble(value.doubleValue());
        case Value::Kind::Bytes:
            return Variant::fromArray(SafeArray::bytes(value.bytes()).release(), VT_UI1);
        case Value::Kind::Object:
            return Variant::fromObject(object(value.object()).get());
        case Value::Kind::Array: {
            const wire::ValueArray& elements = value.array();
            // The elements are Variants whatever they hold, so mixed and nested arrays fit. An
            // array without elements stays an array and does not become Empty.
            SafeArray array = SafeArray::vector(VT_VARIANT, 0, static_cast<ULONG>(elements.size()));
            for (std::size_t i = 0; i < elements.size(); ++i)
                array.put(static_cast<LONG>(i), variantOf(elements[i]));
            return Variant::fromArray(array.release(), VT_VARIANT);
        }
        }
        return Variant();
    }

    ComPtr<IDispatch> object(const wire::Object& description) {
        // This reference is held while nested objects may add classes to the cache. It stays valid
        // because each Class sits behind its own unique_ptr: when the vector grows, only the
        // pointers move.
        ClassCache::Class& type = classes_.classOf(description.typeName);
        ComPtr<IDispatch> target = type.create();
        for (const wire::Property& property : description.properties)
            fill(target.get(), type, description.typeName, property);
        return target;
    }

private:
    void fill(IDispatch* target, ClassCache::Class& type, std::u16string_view typeName,
              const wire::Property& property) {
        // A failed lookup or put, such as 438 for a property the class lacks, is raised again as
        // UnexpectedType with the type and property named.
        try {
            // The value first: what is inside it is created before the property is looked up.
            const bool byLet = wire::isVariantType(property.typeName);
            const Variant value =
                byLet ? variantOf(property.value) : Variant::fromObject(objectFor(property).get());
            putPropertyById(target, type.propertyId(target, property.name), value,
                            byLet ? DISPATCH_PROPERTYPUT : DISPATCH_PROPERTYPUTREF);
        } catch (const RuntimeError& error) {
            // A misfit deeper down already names its place, so it passes unchanged and the message
            // keeps to the innermost property.
            if (error.number() == err::UnexpectedType)
                throw;
            unfit(wire::printableName(typeName) + "." + wire::printableName(property.name) + ": " +
                  toUtf8(error.description()));
        }
    }

    // The object an object property is set to: null for Empty.
    ComPtr<IDispatch> objectFor(const wire::Property& property) {
        // Tested before the wrapper kinds, so an Empty wrapper property becomes a null reference,
        // while a Null one becomes a wrapper object that is null.
        if (property.value.isEmpty())
            return nullptr;
        if (auto kind = wire::wrappedKind(property.typeName))
            return wrapper(property.typeName, *kind, property.value);
        if (property.value.kind() != Value::Kind::Object)
            unfit("a value that does not fit " + wire::printableName(property.typeName));
        return object(property.value.object());
    }

    ClassCache& classes_;
};
} // namespace

ClassCache::Class& ClassCache::classOf(std::u16string_view typeName) {
    for (const std::unique_ptr<Class>& known : classes_) {
        if (wire::sameTypeName(known->typeName(), typeName))
            return *known;
    }
    if (!servedTypes().admits(typeName))
        unfit("Tessaro does not create " + wire::printableName(typeName));
    ComPtr<IClassFactory> factory;
    if (FAILED(classFactoryByProgId(typeName, factory.put())) || !factory)
        unfit("there is no class " + wire::printableName(typeName));
    // Looked at once the factory has loaded its library, before any object of it is made.
    if (!carriesDataOnly(typeName))
        unfit("Tessaro does not create " + wire::printableName(typeName) + ", which carries more than data");
    // Stored only after the checks have passed: a hit in the search above needs none of them, and
    // a refused type is checked afresh the next time.
    return *classes_.emplace_back(std::make_unique<Class>(std::u16string(typeName), std::move(factory)));
}

ComPtr<IDispatch> ClassCache::Class::create() const {
    ComPtr<IDispatch> object;
    if (FAILED(factory_->CreateInstance(nullptr, IID_IDispatch, object.putVoid())) || !object)
        unfit("there is no class " + wire::printableName(typeName_));
    return object;
}

DISPID ClassCache::Class::propertyId(IDispatch* object, const std::u16string& name) {
    for (const auto& [known, id] : properties_) {
        if (known == name)
            return id;
    }
    // Raises for an unknown name before anything is stored, so the list holds only properties that
    // were found.
    const DISPID id = memberId(object, name);
    properties_.emplace_back(name, id);
    return id;
}

const ClassCache::Class::DirectProperty& ClassCache::Class::directProperty(IDispatch* object,
                                                                           std::string_view name) {
    // With A, B and C known, finding A sets nextDirect_ to 1, so B is met at the first step.
    // Finding C sets it to 3, and 3 % 3 leads back to A. With nothing known the loop does not run,
    // so there is no division by zero.
    for (std::size_t i = 0; i < direct_.size(); ++i) {
        const std::size_t at = (nextDirect_ + i) % direct_.size();
        if (direct_[at].name == name) {
            nextDirect_ = at + 1;
            return direct_[at];
        }
    }
    const DISPID id = propertyId(object, wire::DocumentText(name, false).utf16());
    // Adding an entry may move the others, so a reference returned earlier lasts only until a new
    // property is added.
    direct_.push_back(DirectProperty{std::string(name),
                                     PropertyPut::find(object, id, DISPATCH_PROPERTYPUT, false),
                                     PropertyPut::find(object, id, DISPATCH_PROPERTYPUT, true),
                                     PropertyPut::find(object, id, DISPATCH_PROPERTYPUTREF, true)});
    nextDirect_ = direct_.size();
    return direct_.back();
}

Variant buildReply(const wire::Value& result, ClassCache& classes) {
    switch (result.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null:
        return Builder(classes).variantOf(result);
    case Value::Kind::Object:
        return Variant::fromObject(Builder(classes).object(result.object()).get());
    // variantOf could convert text, numbers and arrays too, so they are stopped here. The limit
    // holds for the outermost value only; inside a Variant property these kinds are accepted.
    default:
        unfit(std::string("the result is a ") + wire::kindName(result.kind()) + ", not an object");
    }
}

} // namespace qz::tessaro
