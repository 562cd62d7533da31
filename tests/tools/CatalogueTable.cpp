#include "CatalogueTable.h"

#include "operations/ForEach.h"

namespace qz::test {

#define QZ_TRAPPED true
#define QZ_UNTRAPPED false
#define QZ_RESPONSE "VortakResponse"
#define QZ_RESOURCE_REPORT "ResourceReport"
#define QZ_NO_LOG_NAME ""
#define QZ_NOT_SENT std::nullopt
#define QZ_CATALOGUE_PARAMETER(Type, name, wire) CatalogueParameter{#Type, #name, wire},

const std::vector<CatalogueRow>& catalogueRows() {
    static const std::vector<CatalogueRow> rows{
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    CatalogueRow{#member, name, logName, trap, result, {QZ_FOR_EACH(QZ_CATALOGUE_PARAMETER, __VA_ARGS__)}},
#include "operations/Operations.def"
#undef QZ_OPERATION
    };
    return rows;
}

} // namespace qz::test
