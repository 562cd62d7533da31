#pragma once
// The member lists of _Interface and _InterfaceStub (InterfaceMembers.def, StubMembers.def) as
// arrays of rows of the operation table, their dispatch identifiers, and the checks that hold
// the lists to the table: _Interface lists the rows in their order but the three of the stub
// alone, which come last; the stub lists every row once and LogError, in the order of
// _Interface with its four differences.

#include "operations/Operations.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace qz::gateway {

// A place in the stub's list that is no operation: LogError's.
inline constexpr Op logErrorPlace = static_cast<Op>(operationCount);

inline constexpr Op interfaceMembers[] = {
#define QZ_INTERFACE_MEMBER(member) Op::member,
#include "operations/InterfaceMembers.def"
};
inline constexpr Op stubMembers[] = {
#define QZ_STUB_MEMBER(member) Op::member,
#define QZ_STUB_LOGERROR() logErrorPlace,
#include "operations/StubMembers.def"
};

// The operations' dispatch identifiers rise by one through each list.
inline constexpr DISPID firstInterfaceOperationId = 0x60030149; // elencoPraticaDebitoria
inline constexpr DISPID lastInterfaceOperationId = 0x60030192;  // praticaPerStampa
inline constexpr DISPID firstStubMemberId = 0x60030008;         // Interface_elencoPraticaDebitoria
inline constexpr DISPID lastStubMemberId = 0x60030055;          // Interface_praticaPerStampa

template <std::size_t N>
constexpr DISPID idInList(const Op (&list)[N], DISPID first, Op op) {
    const auto at = std::find(std::begin(list), std::end(list), op);
    return at == std::end(list) ? DISPID{-1} : first + static_cast<DISPID>(at - std::begin(list));
}
constexpr DISPID interfaceOperationId(Op op) {
    return idInList(interfaceMembers, firstInterfaceOperationId, op);
}
constexpr DISPID stubMemberId(Op op) {
    return idInList(stubMembers, firstStubMemberId, op);
}

namespace memberlists {

// The stub's order, made from that of _Interface by its four differences.
constexpr std::array<Op, std::size(interfaceMembers) + 4> stubOrderFromInterface() {
    constexpr Op movedAfterVisitaDebito[] = {
        Op::getExcelDebitoInformativo, Op::eliminaPromozionePrevenzioneCura,
        Op::eliminaPrevenzioneCuraVigilanza, Op::eliminaPrevenzioneCuraVigilanzaPerChiave};
    constexpr Op stubOnly[] = {Op::elencoPrevenzioneCuraVigilanza, Op::elencoAnniPrevenzioneCuraVigilanza_ORI,
                               Op::elencoAnniPrevenzioneCuraVigilanza};
    std::array<Op, std::size(interfaceMembers) + 4> order{};
    std::size_t n = 0;
    const auto add = [&](Op op) {
        if (n < order.size())
            order[n++] = op;
    };
    for (const Op op : interfaceMembers) {
        if (std::ranges::find(movedAfterVisitaDebito, op) != std::end(movedAfterVisitaDebito) ||
            op == Op::executeInsPosDebitoria)
            continue;
        if (op == Op::praticaPerStampa)
            add(logErrorPlace);
        add(op);
        if (op == Op::aggiornaVisitaDebitoInformativo)
            for (const Op moved : movedAfterVisitaDebito)
                add(moved);
        if (op == Op::paramUpload)
            add(Op::executeInsPosDebitoria);
        if (op == Op::elencoPromozionePrevenzioneCura)
            for (const Op only : stubOnly)
                add(only);
    }
    return order;
}

// The rows stand in the slot order of _Interface, the three of the stub alone last.
constexpr bool interfaceInRowOrder() {
    for (std::size_t i = 0; i < std::size(interfaceMembers); ++i)
        if (interfaceMembers[i] != static_cast<Op>(i))
            return false;
    return true;
}

// Every row once and LogError once.
constexpr bool everyRowOnce() {
    std::array<int, operationCount + 1> seen{};
    for (const Op op : stubMembers) {
        const auto at = static_cast<std::size_t>(op);
        if (at >= seen.size() || seen[at]++ != 0)
            return false;
    }
    return std::ranges::all_of(seen, [](int count) { return count == 1; });
}

static_assert(interfaceInRowOrder(), "InterfaceMembers.def lists the rows of Operations.def in their order");
static_assert(everyRowOnce(), "StubMembers.def lists every row of Operations.def once, and LogError once");
static_assert(std::ranges::equal(stubMembers, stubOrderFromInterface()),
              "StubMembers.def is the order of InterfaceMembers.def with the stub's four differences");
static_assert(firstInterfaceOperationId + static_cast<DISPID>(std::size(interfaceMembers)) - 1 ==
                  lastInterfaceOperationId,
              "_Interface has 74 operations");
static_assert(firstStubMemberId + static_cast<DISPID>(std::size(stubMembers)) - 1 == lastStubMemberId,
              "_InterfaceStub has 77 operations and LogError");

} // namespace memberlists

} // namespace qz::gateway
