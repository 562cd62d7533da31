// The descriptions of the library's own interfaces: _Interface, _InterfaceStub and the
// envelope's (the record classes' are in records/RecordDescriptions.cpp). Each interface's
// operations take their dispatch identifiers from their place in its member list.

#include "envelope/EnvelopeInterfaces.h"
#include "operations/MemberLists.h"
#include "service/OperationMember.h"
#include "service/ServiceInterfaces.h"

#define QZ_RECORD_LIST "envelope/EnvelopeDefinitions.inc"
#include "frame/DescribeRecords.h"
#undef QZ_RECORD_LIST

const qz::InterfaceDesc& _Interface::describe() {
    using I = _Interface;
    using namespace qz::gateway;
    static const qz::InterfaceDesc desc = [] {
        std::vector<qz::MemberDesc> members;
        members.reserve(2 + std::size(interfaceMembers));
        members.push_back(qz::propGet<&I::get_CodErr>(u"CodErr", 0x68030148));
        members.push_back(qz::propGet<&I::get_DesErr>(u"DesErr", 0x68030147));
#define QZ_INTERFACE_MEMBER(member) QZ_INTERFACE_MEMBER_SPELLED(member, #member)
#define QZ_INTERFACE_MEMBER_SPELLED(member, name)                                                            \
    members.push_back(operationMember<&I::member, operation::member>(u"" name, interfaceOperationId(Op::member)));
#include "operations/InterfaceMembers.def"
        return qz::describeInterface<I>(std::move(members));
    }();
    return desc;
}

const qz::InterfaceDesc& _InterfaceStub::describe() {
    using S = _InterfaceStub;
    using namespace qz::gateway;
    using qz::param;
    static const qz::InterfaceDesc desc = [] {
        std::vector<qz::MemberDesc> members;
        members.reserve(6 + std::size(stubMembers));
        members.push_back(qz::propGet<&S::get_Interface_CodErr>(u"Interface_CodErr", 0x68030003));
        members.push_back(qz::propGet<&S::get_Interface_DesErr>(u"Interface_DesErr", 0x68030002));
        members.push_back(qz::propPutRef<&S::putref_PortaDelegata>(u"PortaDelegata", 0x68030001));
        members.push_back(qz::propGet<&S::get_PortaDelegata>(u"PortaDelegata", 0x68030001));
        members.push_back(
            qz::propGet<&S::get_norvelLoggerhandler_LogHandler>(u"norvelLoggerhandler_LogHandler", 0x68030000));
        members.push_back(qz::propPutRef<&S::putref_norvelLoggerhandler_LogHandler>(
            u"norvelLoggerhandler_LogHandler", 0x68030000));
#define QZ_STUB_MEMBER(member)                                                                               \
    members.push_back(                                                                                       \
        operationMember<&S::Interface_##member, operation::member>(u"Interface_" #member, stubMemberId(Op::member)));
#define QZ_STUB_LOGERROR()                                                                                   \
    members.push_back(qz::method<&S::LogError>(u"LogError", stubMemberId(logErrorPlace), param(u"ProcName"),    \
                                               param(u"ParName"), param(u"ParValue")));
#include "operations/StubMembers.def"
        return qz::describeInterface<S>(std::move(members));
    }();
    return desc;
}
