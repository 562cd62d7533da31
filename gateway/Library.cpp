// QZ_VORTAK.so: its type library, its service and envelope classes, and the exports of a
// component library. The record classes register themselves (records/Registration.cpp).

#include "Identities.h"
#include "envelope/EnvelopeClasses.h"
#include "service/Interface.h"
#include "service/InterfaceStub.h"

static const qz::TypeLibRegistration typeLibrary{
    qz::vortak::libraryName, LIBID_QZ_VORTAK, {qzVortakTypeLibraryMajor, qzVortakTypeLibraryMinor}};
static const qz::ClassRegistration<qz::gateway::Interface> interfaceClass{u"Interface", CLSID_Interface,
                                                                          qz::TypeFlags::Creatable};
static const qz::ClassRegistration<qz::gateway::InterfaceStub> stubClass{
    u"InterfaceStub", CLSID_InterfaceStub, qz::TypeFlags::Creatable};
QZ_REGISTER_RECORD_CLASS(VortakResponse)
QZ_REGISTER_RECORD_CLASS(StreamDebitoInformativo)

QZ_COM_LIBRARY()
