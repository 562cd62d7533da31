#include "GateClasses.h"

#include "qzcom/Module.h"

const qz::InterfaceDesc& _TestRecord::describe() {
    using R = _TestRecord;
    static const qz::InterfaceDesc desc = qz::describeInterface<R>({
        qz::propGet<&R::get_codice>(u"codice", 0x68030004),
        qz::propPutRef<&R::putref_codice>(u"codice", 0x68030004),
        qz::propGet<&R::get_eta>(u"eta", 0x68030003),
        qz::propPutRef<&R::putref_eta>(u"eta", 0x68030003),
        qz::propGet<&R::get_peso>(u"peso", 0x68030002),
        qz::propPutRef<&R::putref_peso>(u"peso", 0x68030002),
        qz::propGet<&R::get_password>(u"password", 0x68030001),
        qz::propPutRef<&R::putref_password>(u"password", 0x68030001),
        qz::propGet<&R::get_allegato>(u"allegato", 0x68030000),
        qz::propPut<&R::put_allegato>(u"allegato", 0x68030000),
    });
    return desc;
}

const qz::InterfaceDesc& _TestResponse::describe() {
    using R = _TestResponse;
    static const qz::InterfaceDesc desc = qz::describeInterface<R>({
        qz::propGet<&R::get_ErrorCode>(u"ErrorCode", 0x68030002),
        qz::propPutRef<&R::putref_ErrorCode>(u"ErrorCode", 0x68030002),
        qz::propGet<&R::get_ErrorDescr>(u"ErrorDescr", 0x68030001),
        qz::propPutRef<&R::putref_ErrorDescr>(u"ErrorDescr", 0x68030001),
        qz::propGet<&R::get_Result>(u"Result", 0x68030000),
        qz::propPut<&R::put_Result>(u"Result", 0x68030000),
    });
    return desc;
}

namespace qz::tessaro::test {
namespace {
const TypeLibRegistration typeLibrary{u"TessaroTests", guid("{E8C408C0-43AD-4AB4-8635-516727368CF9}")};
const ClassRegistration<TestRecord> record{u"TestRecord",
                                           guid("{F62F7185-5B6D-4901-982F-5AE89AF9A4F6}"),
                                           TypeFlags::Creatable,
                                           {u"QZ_VORTAK.TestRecord", {}}};
const ClassRegistration<TestResponse> response{u"TestResponse",
                                               guid("{ED2CE8B9-9A57-4429-B042-81BCF917BA3B}"),
                                               TypeFlags::Creatable,
                                               {u"QZ_VORTAK.VortakResponse", {}}};
} // namespace
} // namespace qz::tessaro::test
