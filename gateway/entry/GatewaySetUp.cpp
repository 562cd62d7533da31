// The gateway set-up of InizializzazioneQZ and the entry error routine.

#include "entry/C_QZ_VORTAK.h"
#include "entry/ErrorTrap.h"
#include "entry/MessageBox.h"
#include "service/InterfaceStub.h"
#include "tessaro/ErrorNumbers.h"

namespace qz::gateway {

using vortak::libraryError;
using vortak::libraryName;

void C_QZ_VORTAK::gatewaySetUp() {
    withErrorTrap(
        [&] {
            const ComPtr<_PortaDelegata> gate =
                createObject<_PortaDelegata>(progIdPortaDelegata, libraryName);
            // A new stub each time; a host that kept the previous one keeps it with its own gate.
            const ComPtr<InterfaceStub> stub = make<InterfaceStub>();
            // Published before the gate is ready: if a later step fails, QZ_Stub already returns
            // this new stub, without a gate, and no longer the previous one. The local pointer
            // keeps the class type for the calls below.
            stub_ = ComPtr<_Interface>(stub->as<_Interface>());

            // One logger for the gate, the stub and the configuration reader.
            const ComPtr<norvelLoggerhandler> gateLogging = queryInterface<norvelLoggerhandler>(gate.get());
            // The gate must also offer the logger interface; a gate without it is reported as a
            // type mismatch.
            if (!gateLogging)
                throw libraryError(err::TypeMismatch);
            check(gateLogging->putref_LogHandler(&logger()), libraryName);
            check(stub->putref_norvelLoggerhandler_LogHandler(&logger()), libraryName);

            const ComPtr<_ConfigReader> reader = createObject<_ConfigReader>(progIdConfigReader, libraryName);
            // The reader needs the logger before it reads, because the outcome of the read is
            // looked up below in that logger's last error.
            check(reader->putref_LogHandler(&logger()), libraryName);
            Bstr path(configurationPath_);
            ComPtr<_PortDefinition> definition;
            check(reader->readDefinition(path.inOut(), definition.put()), libraryName);

            Record<errStruct> last;
            check(logger().get_lastError(last.out()), libraryName);
            // A missing configuration is not treated as an error: the last error is cleared, the
            // user is told, and the plain return keeps the error routine from running.
            if (last->numero == tessaro::err::ConfigMissing) {
                VARIANT_BOOL cleared = VARIANT_FALSE;
                check(logger().clearLastError(&cleared), libraryName);
                // The stub stays without a gate: its operations end on their error path.
                showMessage(
                    u"Non è stato trovato il file di Default di definizione della Porta Delegata. \r\n"
                    u"Selezionare il file nella maschera seguente.",
                    host::MessageIcon::Critical, u"FILE CONFIGURAZIONE QZ NON TROVATO");
                return;
            }
            // Any other number left by the read becomes an exception, so that it reaches the error
            // routine with its own number and text.
            if (last->numero != 0)
                throw RuntimeError(last->numero, std::u16string(libraryName),
                                   std::u16string(bstrView(last->descrizione)));

            check(gate->initialise(definition.get()), libraryName);
            // Handed over only once initialise has succeeded, so the stub never holds a gate that
            // failed to start.
            check(stub->putref_PortaDelegata(gate.get()), libraryName);
        },
        [&](const RuntimeError& error) { entryErrorRoutine(u"initPortaDelegata", error, true); });
}

void C_QZ_VORTAK::entryErrorRoutine(std::u16string name, const RuntimeError& error, bool show) {
    // An error from source Reader in initPortaDelegata is reported as
    // QZ_VORTAKSoap.Reader.initPortaDelegata.
    name = u"QZ_VORTAKSoap." + error.source() + u"." + name;
    Bstr message(error.description() + u"\r\nSorgente: " + name);
    Bstr number(decimalText(error.number()));
    SHORT type = constant(&_LogParam::get_ERROR_TYPEError);
    VARIANT_BOOL showFlag = show ? VARIANT_TRUE : VARIANT_FALSE;
    VARIANT_BOOL done = VARIANT_FALSE;
    check(logger().WriteEvent(message.inOut(), number.inOut(), &type, &showFlag, &done), libraryName);
    // Comes after the event is written, so that an error already reported here is not taken for
    // the result of a later step that looks at the last error.
    check(logger().clearLastError(&done), libraryName);
}

} // namespace qz::gateway
