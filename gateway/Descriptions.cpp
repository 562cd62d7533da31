// The descriptions of the library's own interfaces: _Interface, _InterfaceStub and the
// envelope's (the record classes' are in records/RecordDescriptions.cpp). Each interface's
// operations take their dispatch identifiers from their place in its member list.

#include "envelope/EnvelopeInterfaces.h"
#include "operations/MemberLists.h"
#include "service/OperationMember.h"
#include "service/ServiceInterfaces.h"

// DescribeRecords.h reads the list named by this macro, so the define has to come before the
// include. It is dropped afterwards so that the name can stand for another record list.
#define QZ_RECORD_LIST "envelope/EnvelopeDefinitions.inc"
#include "frame/DescribeRecords.h"
#undef QZ_RECORD_LIST

namespace qz::gateway {
namespace {

using enum MemberKind;

// The two error getters carry fixed identifiers; the other rows are generated from
// InterfaceMembers.def. The name is turned into text before it is passed on, so the published name
// keeps the list's spelling, and the empty u"" in front makes it a UTF-16 literal. Identifiers
// count up from 0x60030149, so the third operation gets 0x6003014B, and moving a list line
// renumbers the operations it passes.
constexpr MemberEntry interfaceEntries[] = {
    memberEntry<Get, &_Interface::get_CodErr>(u"CodErr", 0x68030148),
    memberEntry<Get, &_Interface::get_DesErr>(u"DesErr", 0x68030147),
#define QZ_INTERFACE_MEMBER(member) QZ_INTERFACE_MEMBER_SPELLED(member, #member)
#define QZ_INTERFACE_MEMBER_SPELLED(member, name)                                                            \
    operationEntry<&_Interface::member, operation::member>(u"" name, interfaceOperationId(Op::member)),
#include "operations/InterfaceMembers.def"
};

constexpr std::array<std::u16string_view, 3> logErrorParameters{u"ProcName", u"ParName", u"ParValue"};

// The getter and setter of a property share one identifier and differ only in their kind.
// Operations are published with the prefix Interface_ and numbered by the stub's own list:
// elencoPraticaDebitoria is 0x60030149 in _Interface but 0x60030008 here. LogError uses up a place
// in that list too, 0x60030054, just before praticaPerStampa.
constexpr MemberEntry stubEntries[] = {
    memberEntry<Get, &_InterfaceStub::get_Interface_CodErr>(u"Interface_CodErr", 0x68030003),
    memberEntry<Get, &_InterfaceStub::get_Interface_DesErr>(u"Interface_DesErr", 0x68030002),
    memberEntry<Set, &_InterfaceStub::putref_PortaDelegata>(u"PortaDelegata", 0x68030001),
    memberEntry<Get, &_InterfaceStub::get_PortaDelegata>(u"PortaDelegata", 0x68030001),
    memberEntry<Get, &_InterfaceStub::get_norvelLoggerhandler_LogHandler>(u"norvelLoggerhandler_LogHandler",
                                                                          0x68030000),
    memberEntry<Set, &_InterfaceStub::putref_norvelLoggerhandler_LogHandler>(
        u"norvelLoggerhandler_LogHandler", 0x68030000),
#define QZ_STUB_MEMBER(member)                                                                               \
    operationEntry<&_InterfaceStub::Interface_##member, operation::member>(u"Interface_" #member,            \
                                                                           stubMemberId(Op::member)),
#define QZ_STUB_LOGERROR()                                                                                   \
    memberEntry<Method, &_InterfaceStub::LogError>(u"LogError", stubMemberId(logErrorPlace),                 \
                                                   logErrorParameters),
#include "operations/StubMembers.def"
};

} // namespace
} // namespace qz::gateway

// Built at the first call and kept for the life of the program, so callers may hold on to the
// reference.
const qz::InterfaceDesc& _Interface::describe() {
    static const qz::InterfaceDesc desc =
        qz::describeInterface<_Interface>(qz::membersOf(qz::gateway::interfaceEntries));
    return desc;
}

const qz::InterfaceDesc& _InterfaceStub::describe() {
    static const qz::InterfaceDesc desc =
        qz::describeInterface<_InterfaceStub>(qz::membersOf(qz::gateway::stubEntries));
    return desc;
}
