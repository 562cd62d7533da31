// The type library Tessaro: its classes, and the exports of Tessaro.so.

#include "ConfigReader.h"
#include "Gate.h"
#include "Parametro.h"
#include "Results.h"
#include "Wrappers.h"
#include "qzcom/Module.h"
#include "tessaro/Tessaro.h"

namespace qz::tessaro {
namespace {

using TypeFlags::Creatable;
constexpr std::uint32_t NotCreatable = 0; // handed out by Tessaro only

const TypeLibRegistration typeLibrary{
    tessaroTypeLibraryName, LIBID_Tessaro, {tessaroTypeLibraryMajor, tessaroTypeLibraryMinor}};

// The wrapper classes carry their interfaces' names in their ProgIDs only: a class and an
// interface of one type library do not share a name.
const ClassRegistration<WrappedString> stringWrapper{
    u"StringWrapper", CLSID_wrappedString, Creatable, {std::u16string(progIdWrappedString), {}}};
const ClassRegistration<WrappedLong> longWrapper{
    u"LongWrapper", CLSID_wrappedLong, Creatable, {std::u16string(progIdWrappedLong), {}}};
const ClassRegistration<WrappedDouble> doubleWrapper{
    u"DoubleWrapper", CLSID_wrappedDouble, Creatable, {std::u16string(progIdWrappedDouble), {}}};
const ClassRegistration<Parametro> parametro{u"Parametro", CLSID_Parametro};
const ClassRegistration<PortaDelegata> portaDelegata{u"PortaDelegata", CLSID_PortaDelegata};
const ClassRegistration<ConfigReader> configReader{u"ConfigReader", CLSID_ConfigReader};
const ClassRegistration<PortDefinition> portDefinition{u"PortDefinition", CLSID_PortDefinition, NotCreatable};
const ClassRegistration<ErrorDetail> errorDetail{u"ErrorDetail", CLSID_ErrorDetail, NotCreatable};
const ClassRegistration<ResourceReport> resourceReport{u"ResourceReport", CLSID_ResourceReport};

} // namespace
} // namespace qz::tessaro

QZ_COM_LIBRARY()
