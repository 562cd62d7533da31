#pragma once
// The result of a reply as component objects: each object created by its ProgID through the
// runtime (only the classes of the two libraries Tessaro serves, and of those only the ones that
// carry data: carriesDataOnly) and filled through its properties by name, set for object
// properties and let for Variant properties. Anything that does not fit raises
// qz::RuntimeError err::UnexpectedType.

#include "qzcom/Interfaces.h"
#include "qzcom/PropertyPut.h"
#include "qzcom/Variant.h"
#include "tessaro/wire/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::tessaro {

// Creates objects by ProgID. For each type it has met it keeps the class factory and the dispatch
// identifiers of the properties written so far, which are the same for every object of a class.
class ClassCache {
public:
    class Class {
    public:
        Class(std::u16string typeName, ComPtr<IClassFactory> factory)
            : typeName_(std::move(typeName))
            , factory_(std::move(factory)) {}

        const std::u16string& typeName() const noexcept { return typeName_; }
        ComPtr<IDispatch> create() const;
        // Looked up in `object` the first time; raises 438 for a property the class lacks.
        DISPID propertyId(IDispatch* object, const std::u16string& name);

        // The puts of a property, called without Invoke (qz::PropertyPut), for the direct builder;
        // each is empty where Invoke alone can make that put.
        struct DirectProperty {
            std::string name;                               // as a reply spells it: UTF-8
            std::optional<PropertyPut> let, letObject, set; // let of a value, of an object; set
        };
        // Of the property `name` (UTF-8, as the reply spells it), looked up in `object` the first
        // time (raises as propertyId does). Records list their properties in the same order each
        // time: the search starts after the property found last.
        const DirectProperty& directProperty(IDispatch* object, std::string_view name);

    private:
        std::u16string typeName_;
        ComPtr<IClassFactory> factory_;
        std::vector<std::pair<std::u16string, DISPID>> properties_;
        std::vector<DirectProperty> direct_;
        std::size_t nextDirect_ = 0;
    };

    // Raises err::UnexpectedType for a type Tessaro does not create, a class that is not there or
    // one that carries more than data.
    Class& classOf(std::u16string_view typeName);

private:
    std::vector<std::unique_ptr<Class>> classes_;
};

// Empty, Null or the reply object; any other kind of result does not fit.
Variant buildReply(const wire::Value& result, ClassCache& classes);

} // namespace qz::tessaro
