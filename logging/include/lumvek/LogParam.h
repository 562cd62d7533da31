#pragma once
// _LogParam: the constants of the logging vocabulary (log types, levels, error types), each
// readable and writable per instance. The members are listed in LogParam.def:
//   HRESULT get_LOGTYPENormal(SHORT* result);  HRESULT put_LOGTYPENormal(SHORT newValue);  ...

#include "lumvek/Identities.h"
#include "qzcom/Members.h"

struct _LogParam : IDispatch {
    QZ_INTERFACE(_LogParam, "{83888715-6D6C-4FA0-8724-D21FF6260F39}")
#define LUMVEK_LOG_PARAM(name, initial, dispid)                                                              \
    virtual HRESULT get_##name(SHORT* result) = 0;                                                           \
    virtual HRESULT put_##name(SHORT newValue) = 0;
#include "lumvek/LogParam.def"

    static const qz::InterfaceDesc& describe();
};

inline const qz::InterfaceDesc& _LogParam::describe() {
    static const qz::InterfaceDesc desc = qz::describeInterface<_LogParam>({
#define LUMVEK_LOG_PARAM(name, initial, dispid)                                                              \
    qz::propGet<&_LogParam::get_##name>(u"" #name, dispid),                                                  \
        qz::propPut<&_LogParam::put_##name>(u"" #name, dispid),
#include "lumvek/LogParam.def"
    });
    return desc;
}
