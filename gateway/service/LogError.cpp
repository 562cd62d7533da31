// LogError: the parameter trace that a host may write. The value of a parameter whose name marks a
// secret is written as "***", as in the request trace.

#include "qzcom/SecretNames.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/Services.h"
#include "service/InterfaceStub.h"

#include <new>

namespace qz::gateway {

namespace host = qz::host;

namespace {
void showFailure(const std::u16string& procName) {
    host::services().messageBoxes().show({u"Error in " + procName, std::u16string(vortak::libraryName),
                                          host::MessageIcon::None, host::MessageButtons::Ok});
}
} // namespace

HRESULT InterfaceStub::LogError(BSTR* ProcName, BSTR* ParName, BSTR* ParValue) {
    const auto text = [](BSTR* argument) { return std::u16string(bstrView(argument ? *argument : nullptr)); };
    return boundary([&] {
        const std::u16string procName = text(ProcName);
        try {
            const host::LibraryFacts library = host::thisLibrary();
            const auto file =
                host::services().files().open(library.folder + u"\\" + library.moduleName + u".log",
                                              host::OpenMode::Append, vortak::libraryName);
            file->writeLine(u"Parametri metodo: " + procName);
            const std::u16string name = text(ParName);
            file->writeLine(u" Nome parametro: " + name + u", Valore: " +
                            (isSecretName(name) ? std::u16string(u"***") : text(ParValue)));
            file->writeLine(u"  " + host::generalDate(host::services().clock().now()));
            file->close();
        } catch (const RuntimeError&) {
            showFailure(procName);
        } catch (const std::bad_alloc&) {
            showFailure(procName);
        }
    });
}

} // namespace qz::gateway
