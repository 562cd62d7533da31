/*
 * Turns an operation name and a SAFEARRAY of parameter objects into a wire::Request. readRequest
 * checks the array and goes through its slots; Reader chooses by type name how a value is read and
 * follows objects through their described properties, calling itself for nested ones. One Reader
 * serves the whole request and counts the object depth. A chain of Place records on the stack
 * accompanies the calls, so that a misfit can say where it sits. The first misfit ends the reading
 * with an exception, and no partial request is returned.
 */
#include "RequestReader.h"

#include "ObjectTypes.h"
#include "Parametro.h"
#include "Wrappers.h"
#include "qzcom/Dispatch.h"
#include "qzcom/DispatchProperty.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/ErrorNumbers.h"
#include "tessaro/Parametro.h"
#include "tessaro/Wrappers.h"
#include "tessaro/wire/MessageText.h"
#include "tessaro/wire/TypeNames.h"

#include <algorithm>
#include <string>

namespace qz::tessaro {

namespace {
using wire::Value;

// A request's objects nest at most this deep (a parameter's record, a Variant array in it, ...).
constexpr int MaxObjectDepth = 8;

// Where a value sits in the request, for messages: a slot, a property of an outer place or an
// element of an array there. Its text is made only when something does not fit.
struct Place {
    // Both outer and name are borrowed, so the outer Place and the string must outlive this one.
    // They do, because a Place is only passed down to calls that finish before its maker goes on.
    const Place* outer = nullptr;
    std::u16string_view name; // the slot's wire name, or a property's name
    long index = -1;          // the slot, or the array element

    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string text() const {
        // Built from the outside in: slot 2 named Order, its property Lines and element 3 in that
        // give "slot 2 (Order).Lines(3)", if printableName leaves the names as they are. An index
        // of -1 marks a property, any other an element.
        std::string out = outer ? outer->text() : std::string("slot ");
        if (!outer) {
            out += std::to_string(index);
            if (!name.empty())
                out.append(" (").append(wire::printableName(name)).append(")");
        } else if (index < 0) {
            out.append(".").append(wire::printableName(name));
        } else {
            out.append("(").append(std::to_string(index)).append(")");
        }
        return out;
    }
};

[[noreturn]] void unfit(const std::string& where, const std::string& what) {
    throw RuntimeError(err::UnknownName, err::Source, fromUtf8(where + " " + what));
}
[[noreturn]] void unfit(const Place& where, const std::string& what) {
    unfit(where.text(), what);
}

template <class W>
Value wrapperContent(W& wrapper) {
    VARIANT_BOOL isNull = VARIANT_FALSE;
    check(wrapper.get_IsNull(&isNull));
    // Null is settled first, so Value is not read from a null wrapper.
    if (isNull != VARIANT_FALSE)
        return wire::Null{};
    if constexpr (std::is_same_v<W, wrappedString>) {
        Bstr text;
        check(wrapper.get_Value(text.out()));
        return Value(text.str());
    } else if constexpr (std::is_same_v<W, wrappedLong>) {
        LONG number = 0;
        check(wrapper.get_Value(&number));
        return Value(std::int32_t{number});
    } else {
        double number = 0;
        check(wrapper.get_Value(&number));
        return Value(number);
    }
}

template <class W>
Value wrapperValue(IDispatch* object, const Place& where) {
    const ComPtr<W> wrapper = queryInterface<W>(object);
    if (!wrapper)
        unfit(where, "holds no " + toUtf8(W::interfaceName));
    // A text of Tessaro's own wrapper is read without a copy through a BSTR.
    if constexpr (std::is_same_v<W, wrappedString>) {
        // A wrappedString that does not offer IWrapperContent is still accepted and read through
        // its public members below.
        if (const ComPtr<IWrapperContent> own = queryInterface<IWrapperContent>(object))
            return own->content();
    }
    return wrapperContent(*wrapper);
}

// The object in a Variant that holds an object reference; null for Empty and Nothing.
ComPtr<IDispatch> objectIn(const VARIANT& value, const Place& where) {
    const VARIANT v = derefView(value);
    if (v.vt == VT_EMPTY)
        return nullptr;
    if (v.vt == VT_DISPATCH)
        return ComPtr<IDispatch>(v.pdispVal);
    if (v.vt == VT_UNKNOWN) {
        // Nothing held as VT_UNKNOWN counts as no object. An object without IDispatch falls
        // through to the error, since properties are read by dispatch identifier.
        if (!v.punkVal)
            return nullptr;
        ComPtr<IDispatch> object = queryInterface<IDispatch>(v.punkVal);
        if (object)
            return object;
    }
    unfit(where, "holds no object");
}

// One element of an array of any element type, as a Variant.
Variant elementOf(SAFEARRAY* array, LONG index) {
    VARIANT raw;
    VariantInit(&raw);
    HRESULT hr = S_OK;
    switch (array->vt) {
    case VT_VARIANT:
        hr = SafeArrayGetElement(array, &index, &raw);
        break;
    case VT_DISPATCH:
        hr = SafeArrayGetElement(array, &index, &raw.pdispVal);
        break;
    case VT_UNKNOWN:
        hr = SafeArrayGetElement(array, &index, &raw.punkVal);
        break;
    case VT_BSTR:
        hr = SafeArrayGetElement(array, &index, &raw.bstrVal);
        break;
    default:
        // The members of the union share one address, so a number read here is found in its own
        // member once vt is set below.
        hr = SafeArrayGetElement(array, &index, &raw.llVal);
        break;
    }
    // The type is set only after a successful read. Until then raw is VT_EMPTY, so a failed read
    // leaves the Variant nothing to free.
    if (SUCCEEDED(hr) && array->vt != VT_VARIANT)
        raw.vt = array->vt;
    // SafeArrayGetElement hands out a copy of a string or a new reference to an object; the
    // Variant takes charge of it here, before check can raise.
    Variant element = Variant::attach(raw);
    check(hr);
    return element;
}

class Reader {
public:
    Value valueForType(std::u16string_view typeName, const Variant& value, const Place& where) {
        // Wrapper names are settled before the general rule, so a wrapper goes out as its bare
        // content and not as an object with properties.
        if (auto kind = wire::wrappedKind(typeName))
            return wrapperValueOf(*kind, objectIn(value.raw(), where).get(), where);
        if (wire::isVariantType(typeName))
            return variantValue(value.raw(), where);
        if (!servedTypes().admits(typeName))
            unfit(where, "has the unknown type name " + wire::printableName(typeName));
        const ComPtr<IDispatch> object = objectIn(value.raw(), where);
        if (!object)
            return Value();
        // The object goes out under the type name given for the parameter, whereas objects inside
        // it are named after their own interface by progIdOf.
        return Value(objectValue(object.get(), std::u16string(typeName), where));
    }

private:
    Value wrapperValueOf(Value::Kind kind, IDispatch* object, const Place& where) {
        if (!object)
            return Value();
        switch (kind) {
        case Value::Kind::String:
            return wrapperValue<wrappedString>(object, where);
        case Value::Kind::Long:
            return wrapperValue<wrappedLong>(object, where);
        default:
            return wrapperValue<wrappedDouble>(object, where);
        }
    }

    // An object as its properties, in the order of its interface.
    wire::Object objectValue(IDispatch* object, std::u16string typeName, const Place& where) {
        // depth_ is 0 for a parameter's own object, so eight levels pass and the ninth, which
        // finds 8, is refused. Objects that refer to each other in a circle end here as well.
        if (depth_ >= MaxObjectDepth)
            unfit(where, "nests objects too deep");
        // Lowered again before the return, so objects side by side do not add up. An exception
        // skips that, but it also ends the Reader, which lives for one request.
        ++depth_;
        const InterfaceDesc* desc = describeObject(object);
        if (!desc)
            unfit(where, "gives no type information");
        wire::Object out{std::move(typeName), {}};
        out.properties.reserve(static_cast<std::size_t>(
            std::count_if(desc->members.begin(), desc->members.end(), [](const MemberDesc& member) {
                return member.kind == MemberKind::Get && member.params.empty();
            })));
        for (const MemberDesc& member : desc->members) {
            // The let and set entries of a property would list it again, and a get with parameters
            // cannot be read without arguments. The count above uses the same condition.
            if (member.kind != MemberKind::Get || !member.params.empty())
                continue;
            const Place at{&where, member.name};
            const Variant value = getPropertyById(object, member.dispid);
            out.properties.push_back(propertyOf(member.name, member.result, value, at));
        }
        --depth_;
        return out;
    }

    wire::Property propertyOf(const std::u16string& name, const TypeDesc& declared, const Variant& value,
                              const Place& where) {
        if (!declared.isObject())
            return {name, std::u16string(wire::typeName::Variant), variantValue(value.raw(), where)};
        const ComPtr<IDispatch> object = objectIn(value.raw(), where);
        if (auto kind = wrapperKindOf(declared.iid))
            return {name, std::u16string(wrapperTypeName(*kind)), wrapperValueOf(*kind, object.get(), where)};
        // A null reference has no class to ask, so the declared interface supplies the type name,
        // and the property is sent as Empty under that name.
        std::u16string typeName = object ? progIdOf(object.get(), where) : progIdOfDeclared(declared, where);
        if (!object)
            return {name, std::move(typeName), Value()};
        // typeName is passed as a copy, because the property returned below still needs it.
        wire::Object inner = objectValue(object.get(), typeName, where);
        return {name, std::move(typeName), Value(std::move(inner))};
    }

    Value variantValue(const VARIANT& value, const Place& where) {
        const VARIANT v = derefView(value);
        // VT_ARRAY is a flag added to the element type, so no case of the switch below would match
        // an array.
        if (v.vt & VT_ARRAY)
            return arrayValue(v.parray, where);
        switch (v.vt) {
        case VT_EMPTY:
            return Value();
        case VT_NULL:
            return wire::Null{};
        case VT_BSTR:
            return Value(std::u16string(bstrView(v.bstrVal)));
        case VT_I2:
            return Value(std::int32_t{v.iVal});
        case VT_I4:
            return Value(std::int32_t{v.lVal});
        case VT_UI1:
            return Value(std::int32_t{v.bVal});
        case VT_BOOL:
            // A Boolean travels as a Long. VARIANT_TRUE is -1, so True is sent as -1, not 1.
            return Value(std::int32_t{v.boolVal});
        case VT_R8:
            return Value(v.dblVal);
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            const ComPtr<IDispatch> object = objectIn(v, where);
            if (!object)
                return Value();
            return Value(objectValue(object.get(), progIdOf(object.get(), where), where));
        }
        // Dates, currency amounts and single-precision numbers end up here: they are refused, not
        // converted.
        default:
            unfit(where, "holds a value of a kind the wire cannot carry");
        }
    }

    Value arrayValue(SAFEARRAY* array, const Place& where) {
        if (!array)
            return Value();
        if (SafeArrayGetDim(array) != 1)
            unfit(where, "holds an array of more than one dimension");
        const ULONG count = array->rgsabound[0].cElements;
        const LONG lower = array->rgsabound[0].lLbound;
        // Bytes are copied as one block; arrays of other element types become a list of values,
        // read one by one.
        if (array->vt == VT_UI1) {
            void* data = nullptr;
            check(SafeArrayAccessData(array, &data));
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            wire::ByteArray copy(bytes, bytes + count);
            SafeArrayUnaccessData(array);
            return Value(std::move(copy));
        }
        wire::ValueArray elements;
        elements.reserve(count);
        for (ULONG i = 0; i < count; ++i) {
            // The lower bound counts for reading only. In an array from 1 to 3, i = 0 reads
            // element 1, which a message would call (0).
            const Variant element = elementOf(array, lower + static_cast<LONG>(i));
            elements.push_back(variantValue(element.raw(), Place{&where, {}, static_cast<long>(i)}));
        }
        return Value(std::move(elements));
    }

    static std::u16string progIdOf(IDispatch* object, const Place& where) {
        const InterfaceDesc* desc = describeObject(object);
        if (!desc)
            unfit(where, "holds an object without type information");
        if (auto progId = progIdOfInterface(desc->iid))
            return *progId;
        unfit(where,
              "holds an object of a class Tessaro does not know (" + wire::printableName(desc->name) + ")");
    }

    static std::u16string progIdOfDeclared(const TypeDesc& declared, const Place& where) {
        if (auto progId = progIdOfInterface(declared.iid))
            return *progId;
        unfit(where, "is declared with an interface of no known class (" +
                         wire::printableName(declared.interfaceName) + ")");
    }

    int depth_ = 0;
};

} // namespace

wire::Request readRequest(std::u16string_view operation, SAFEARRAY* parameters) {
    if (operation.empty())
        unfit("the request", "names no operation");
    wire::Request request;
    request.operation = std::u16string(operation);
    // No array at all means a call without parameters; an array with nothing beyond slot 0 gives
    // the same result.
    if (!parameters)
        return request;
    if (SafeArrayGetDim(parameters) != 1)
        unfit("the parameter array", "has more than one dimension");
    if (parameters->rgsabound[0].lLbound != 0)
        unfit("the parameter array", "does not start at 0");

    Reader reader;
    const LONG count = static_cast<LONG>(parameters->rgsabound[0].cElements);
    request.parameters.reserve(static_cast<std::size_t>(count));
    for (LONG index = 0; index < count; ++index) {
        const Variant element = elementOf(parameters, index);
        // This Place has no name yet, as the wire name is known only once the parameter object has
        // been read.
        const Place slot{nullptr, {}, index};
        const ComPtr<IDispatch> object = objectIn(element.raw(), slot);
        // Slot 0 must hold Empty or Nothing and adds no parameter, so an array from 0 to 2 gives
        // the parameters of slots 1 and 2.
        if (index == 0) {
            if (object)
                unfit(slot, "is not empty");
            continue;
        }
        if (!object)
            unfit(slot, "is empty");
        const ComPtr<_Parametro> parameter = queryInterface<_Parametro>(object.get());
        if (!parameter)
            unfit(slot, "holds no parameter object");

        wire::Parameter wireParameter;
        wireParameter.slot = static_cast<int>(index);
        if (const ComPtr<IParameterContent> own = queryInterface<IParameterContent>(object.get())) {
            // Tessaro's own parameter object: its names without copies through BSTRs.
            wireParameter.typeName = own->typeName();
            wireParameter.name = own->wireName();
        } else {
            Bstr typeName, wireName;
            check(parameter->get_TypeName(typeName.out()));
            check(parameter->get_WireName(wireName.out()));
            wireParameter.typeName = typeName.str();
            wireParameter.name = wireName.str();
        }
        Variant value;
        check(parameter->get_Value(value.out()));
        // The Place only views wireParameter.name, so wireParameter may be moved into the request
        // only after valueForType is done.
        const Place where{nullptr, wireParameter.name, index};
        wireParameter.value = reader.valueForType(wireParameter.typeName, value, where);
        request.parameters.push_back(std::move(wireParameter));
    }
    return request;
}

} // namespace qz::tessaro
