#pragma once
// errStruct: the last error a LogHandler reports (module ConstLog). A receiver owns its copy:
// hold it in qz::Record<errStruct>, or free descrizione with SysFreeString.

#include "lumvek/Identities.h"
#include "qzcom/Members.h"

struct errStruct {
    BSTR descrizione; // message of the last event
    LONG numero;      // numeric value of its error code

    static const qz::RecordDesc& describe();
};

inline const qz::RecordDesc& errStruct::describe() {
    static const qz::RecordDesc desc = qz::describeRecord<errStruct>(
        u"errStruct", GUID_errStruct,
        {qz::field<&errStruct::descrizione>(u"descrizione"), qz::field<&errStruct::numero>(u"numero")});
    return desc;
}
