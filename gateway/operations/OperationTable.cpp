// The request data of every operation, one row per row of Operations.def, as constant data.

#include "operations/Operations.h"

#include <cassert>

namespace qz::gateway {

namespace {

// The slots of every row, one after the other, and the number each row has.
constexpr WireSlot allSlots[] = {
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    QZ_FOR_EACH(QZ_OP_WIRE_SLOT, __VA_ARGS__)
#include "operations/Operations.def"
};
constexpr std::size_t slotCounts[] = {
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    0 QZ_FOR_EACH(QZ_OP_PARAMETER_COUNT, __VA_ARGS__),
#include "operations/Operations.def"
};

constexpr std::array<OperationRow, operationCount> table = [] {
    std::array<OperationRow, operationCount> rows{{
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    {u"" name, u"" logName, trap, route, {}},
#include "operations/Operations.def"
    }};
    std::size_t first = 0;
    for (std::size_t i = 0; i < operationCount; ++i) {
        rows[i].slots = std::span<const WireSlot>(allSlots + first, slotCounts[i]);
        first += slotCounts[i];
    }
    return rows;
}();

// A trapped operation logs under its log name; an untrapped one has none.
constexpr bool logNamesMatchTraps() {
    for (const OperationRow& row : table)
        if (row.trapped == row.logName.empty())
            return false;
    return true;
}
static_assert(logNamesMatchTraps(), "a trapped operation has a log name, an untrapped one QZ_NO_LOG_NAME");

} // namespace

const OperationRow& operationRow(Op op) {
    assert(static_cast<std::size_t>(op) < table.size());
    return table[static_cast<std::size_t>(op)];
}

} // namespace qz::gateway
