// The log set-up of InizializzazioneQZ: the one log file of the session, emptied at every start.

#include "entry/C_QZ_VORTAK.h"
#include "entry/ErrorTrap.h"
#include "entry/MessageBox.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/Services.h"

namespace qz::gateway {

using vortak::libraryName;

namespace {

ComPtr<_Collection> headerLines() {
    const host::LibraryFacts library = host::thisLibrary();
    host::Services& services = host::services();
    ComPtr<_Collection> lines = createCollection();
    for (const std::u16string& line : {
             std::u16string(u"Tessaro Test Client - Client di Test Porta Delegata VB - File di Log"),
             u"Data : " + host::generalDate(services.clock().now()),
             u"Thread Id: " + decimalText(services.application().threadId()),
             u"Nome processo: " + library.moduleName,
         })
        collectionAdd(lines.get(), Variant::fromString(line));
    return lines;
}

} // namespace

void C_QZ_VORTAK::logSetUp() {
    withErrorTrap(
        [&] {
            _LogEnvironment& environment = logEnvironment();
            Bstr name(nomeFileLOG_), folder(percorsoLOG_);
            check(environment.put_setFileLog(name.inOut()), libraryName);
            check(environment.put_setFileLogPath(folder.inOut()), libraryName);

            // Only the marker's presence counts; it is never opened.
            const bool verbose =
                !host::services().files().findFile(percorsoLOG_ + u"\\Debug.dat", libraryName).empty();
            SHORT level =
                constant(verbose ? &_LogParam::get_LOG_LEVELVerbose : &_LogParam::get_LOG_LEVELError);
            check(environment.put_setLogLevel(&level), libraryName);
            SHORT type = constant(&_LogParam::get_LOGTYPENormal);
            check(environment.put_setLogtype(&type), libraryName);
            VARIANT_BOOL append = VARIANT_FALSE;
            check(environment.put_setAppendMode(&append), libraryName);

            check(logger().putref_setEnv(&environment), libraryName);
            check(logger().LogInitialize(), libraryName);

            ComPtr<_Collection> header = headerLines();
            Variant ignored;
            check(logger().LogLoadHeader(header.inOut(), ignored.out()), libraryName);
        },
        [&](const RuntimeError& error) {
            showMessage(u"ERRORE : " + decimalText(error.number()) + u" - " + error.description());
            startWithoutDestination();
        });
}

// A failed LogInitialize has taken the new settings all the same, and a logger that an earlier
// start-up initialised stays initialised: each event would then go to the file that cannot be
// written and fail, the framework's reports and the stub's calls with it. The logger is started
// instead with no destination: nothing is written or shown, and its last error still describes
// every event.
void C_QZ_VORTAK::startWithoutDestination() {
    SHORT nowhere = 0; // a log type without destination
    check(logEnvironment().put_setLogtype(&nowhere), libraryName);
    check(logger().putref_setEnv(&logEnvironment()), libraryName);
    check(logger().LogInitialize(), libraryName);
}

} // namespace qz::gateway
