#pragma once
// The result of a reply as component objects: each object created by its ProgID through the
// runtime (only the classes of the two libraries Tessaro serves) and filled through its
// properties by name, set for object properties and let for Variant properties. Anything that
// does not fit raises qz::RuntimeError err::UnexpectedType.

#include "qzcom/Interfaces.h"
#include "qzcom/Variant.h"
#include "tessaro/wire/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace qz::tessaro {

// Creates objects by ProgID, keeping the class factory of each type it has met.
class ClassCache {
public:
    ComPtr<IDispatch> create(std::u16string_view typeName);

private:
    std::vector<std::pair<std::u16string, ComPtr<IClassFactory>>> factories_;
};

// Empty, Null or the reply object; any other kind of result does not fit.
Variant buildReply(const wire::Value& result, ClassCache& classes);

} // namespace qz::tessaro
