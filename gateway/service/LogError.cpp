// LogError: the parameter trace that a host may write. The value of a parameter whose name marks a
// secret is written as "***", as in the request trace.

#include "qzcom/SecretNames.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/Services.h"
#include "service/InterfaceStub.h"

#include <memory>
#include <new>

namespace qz::gateway {

namespace host = qz::host;

namespace {

// The folder of the user's state folder that holds the trace when the library's own folder
// may not be written.
constexpr std::u16string_view stateSubfolder = u"qzvortak";

// <module name>.log in the library's own folder, for appending; where this user may not write
// there (an installed tree belongs to root), the same file in <user's state folder>\qzvortak,
// which is created when missing.
std::unique_ptr<host::TextFile> openTrace() {
    host::FileSystem& files = host::services().files();
    const host::LibraryFacts library = host::thisLibrary();
    const std::u16string name = library.moduleName + u".log";
    try {
        return files.open(library.folder + u"\\" + name, host::OpenMode::Append, vortak::libraryName);
    } catch (const RuntimeError& error) {
        const std::u16string state = files.userStateFolder();
        if (error.number() != err::PermissionDenied || state.empty())
            throw;
        const std::u16string folder = state + u"\\" + std::u16string(stateSubfolder);
        files.createFolders(folder, vortak::libraryName);
        return files.open(folder + u"\\" + name, host::OpenMode::Append, vortak::libraryName);
    }
}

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
            const auto file = openTrace();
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
