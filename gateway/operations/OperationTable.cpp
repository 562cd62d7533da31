// The request data of every operation, one row per row of Operations.def.

#include "operations/Operations.h"

#include <cassert>
#include <string_view>

namespace qz::gateway {

namespace {
std::u16string ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

const std::vector<OperationRow>& operationTable() {
    static const std::vector<OperationRow> table{
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    OperationRow{u"" name, u"" logName, trap, route, {QZ_FOR_EACH(QZ_OP_WIRE_SLOT, __VA_ARGS__)}},
#include "operations/Operations.def"
#undef QZ_OPERATION
    };
    return table;
}
} // namespace

WireSlot::WireSlot(std::u16string type, const char* wire)
    : typeName(std::move(type))
    , wireName(ascii(wire))
    , sent(true) {}
WireSlot::WireSlot(std::u16string type, NotSent)
    : typeName(std::move(type))
    , sent(false) {}

std::size_t OperationRow::sentCount() const {
    std::size_t n = 0;
    for (const WireSlot& slot : slots)
        n += slot.sent ? 1 : 0;
    return n;
}

const OperationRow& operationRow(Op op) {
    const std::vector<OperationRow>& table = operationTable();
    assert(static_cast<std::size_t>(op) < table.size());
    return table[static_cast<std::size_t>(op)];
}

} // namespace qz::gateway
