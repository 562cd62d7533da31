// The log set-up of InizializzazioneQZ: the one log file of the session, emptied at every start.

#include "entry/C_QZ_VORTAK.h"
#include "entry/ErrorTrap.h"
#include "entry/MessageBox.h"
#include "lumvek/Lumvek.h"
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
    // Set while LogInitialize runs on a logger that an earlier start-up left initialised.
    bool restartingLogger = false;
    SHORT level = 0;
    withErrorTrap(
        [&] {
            _LogEnvironment& environment = logEnvironment();
            Bstr name(nomeFileLOG_), folder(percorsoLOG_);
            check(environment.put_setFileLog(name.inOut()), libraryName);
            check(environment.put_setFileLogPath(folder.inOut()), libraryName);

            // Only the marker's presence counts; it is never opened.
            const bool verbose =
                !host::services().files().findFile(percorsoLOG_ + u"\\Debug.dat", libraryName).empty();
            level = constant(verbose ? &_LogParam::get_LOG_LEVELVerbose : &_LogParam::get_LOG_LEVELError);
            check(environment.put_setLogLevel(&level), libraryName);
            SHORT type = constant(&_LogParam::get_LOGTYPENormal);
            check(environment.put_setLogtype(&type), libraryName);
            VARIANT_BOOL append = VARIANT_FALSE;
            check(environment.put_setAppendMode(&append), libraryName);

            check(logger().putref_setEnv(&environment), libraryName);
            VARIANT_BOOL initialized = VARIANT_FALSE;
            check(logger().get_isInitialized(&initialized), libraryName);
            restartingLogger = initialized != VARIANT_FALSE;
            check(logger().LogInitialize(), libraryName);
            restartingLogger = false;

            ComPtr<_Collection> header = headerLines();
            Variant ignored;
            check(logger().LogLoadHeader(header.inOut(), ignored.out()), libraryName);
        },
        [&](const RuntimeError& error) {
            showMessage(u"ERRORE : " + decimalText(error.number()) + u" - " + error.description());
            if (restartingLogger)
                startWithoutDestination(level);
        });
}

// A LogInitialize that fails has taken the new settings all the same, and a logger that an
// earlier start-up initialised stays initialised: each event would then go to the file that
// cannot be written and fail, the framework's reports and the stub's calls with it. That logger
// is started again with no destination, from settings of its own (the log set-up's file, folder
// and level), so that QZ_LogEnv keeps what the log set-up gave it: nothing is written or shown,
// and its last error still describes every event. A logger that was never initialised needs
// none of this: it writes nothing until a LogInitialize succeeds.
void C_QZ_VORTAK::startWithoutDestination(SHORT level) {
    const ComPtr<_LogEnvironment> nowhere = lumvek::createLogEnvironment();
    Bstr name(nomeFileLOG_), folder(percorsoLOG_);
    check(nowhere->put_setFileLog(name.inOut()), libraryName);
    check(nowhere->put_setFileLogPath(folder.inOut()), libraryName);
    check(nowhere->put_setLogLevel(&level), libraryName);
    SHORT noDestination = 0; // a log type without destination
    check(nowhere->put_setLogtype(&noDestination), libraryName);

    check(logger().putref_setEnv(nowhere.get()), libraryName);
    check(logger().LogInitialize(), libraryName);
    check(logger().putref_setEnv(&logEnvironment()), libraryName); // the host's settings, as before
}

} // namespace qz::gateway
