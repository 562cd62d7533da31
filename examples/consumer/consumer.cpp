// A host that calls QZ_VORTAK through the vtables of its public header, as a C++ application
// does: it starts the library, signs in with autentica, ends the session with fine, and prints
// what each call reported. It links only libqzcom; the component libraries are found through
// the registration store.
//
//   qzvortak-consumer CONFIG_FILE LOG_FOLDER    status 0 when both calls report an empty CodErr

#include "qzvortak/QzVortak.h"

#include <cstdio>
#include <string>

namespace {

using qz::Bstr;
using qz::check;
using qz::ComPtr;

ComPtr<wrappedString> text(std::u16string_view value) {
    ComPtr<wrappedString> wrapper = qz::createObject<wrappedString>(u"Tessaro.wrappedString");
    Bstr held(value);
    check(wrapper->put_Value(held.get()));
    return wrapper;
}

ComPtr<wrappedLong> number(LONG value) {
    ComPtr<wrappedLong> wrapper = qz::createObject<wrappedLong>(u"Tessaro.wrappedLong");
    check(wrapper->put_Value(value));
    return wrapper;
}

// What the call left in CodErr and DesErr, and the reply's own error code; true when CodErr is empty.
bool report(const char* operation, _InterfaceStub& stub, _VortakResponse* reply) {
    Bstr code, description;
    check(stub.get_Interface_CodErr(code.out()));
    check(stub.get_Interface_DesErr(description.out()));
    std::printf("%s: CodErr \"%s\", DesErr \"%s\"", operation, qz::toUtf8(code.view()).c_str(),
                qz::toUtf8(description.view()).c_str());
    if (reply) {
        ComPtr<wrappedLong> errorCode;
        check(reply->get_ErrorCode(errorCode.put()));
        LONG value = 0;
        if (errorCode)
            check(errorCode->get_Value(&value));
        std::printf(", reply ErrorCode %ld", static_cast<long>(value));
    }
    std::printf("\n");
    return code.view().empty();
}

std::u16string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return qz::fromUtf8(slash == std::string::npos ? "." : path.substr(0, slash));
}

std::u16string nameOf(const std::string& path) {
    return qz::fromUtf8(path.substr(path.rfind('/') + 1));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qzvortak-consumer CONFIG_FILE LOG_FOLDER\n");
        return 2;
    }
    CoInitialize(nullptr);
    bool clean = false;
    try {
        const ComPtr<_C_QZ_VORTAK> entry = qz::createObject<_C_QZ_VORTAK>(ProgID_C_QZ_VORTAK);
        Bstr folder(folderOf(argv[1])), file(nameOf(argv[1])), logs(qz::fromUtf8(argv[2]));
        check(entry->put_PercorsoXML(folder.get()));
        check(entry->put_NomeFileXML(file.get()));
        check(entry->put_PercorsoLOG(logs.get()));
        check(entry->InizializzazioneQZ());
        ComPtr<_InterfaceStub> stub;
        check(entry->get_QZ_Stub(stub.put()));
        ComPtr<_PortaDelegata> gate;
        if (stub)
            check(stub->get_PortaDelegata(gate.put()));
        if (!gate) {
            std::fprintf(stderr, "qzvortak-consumer: the library did not start (its log says why)\n");
            return 3;
        }

        // Every argument is passed by reference: the host keeps the objects.
        ComPtr<wrappedString> user = text(u"mrossi"), password = text(u"segreta"), version = text(u"27.2");
        ComPtr<_VortakResponse> signedIn;
        check(stub->Interface_autentica(user.inOut(), password.inOut(), version.inOut(), signedIn.put()));
        const bool first = report("autentica", *stub, signedIn.get());

        ComPtr<wrappedLong> session = number(42);
        ComPtr<_VortakResponse> ended;
        check(stub->Interface_fine(user.inOut(), session.inOut(), ended.put()));
        const bool second = report("fine", *stub, ended.get());
        clean = first && second;
    } catch (const qz::RuntimeError& error) {
        std::printf("error %d %s: %s\n", static_cast<int>(error.number()), qz::toUtf8(error.source()).c_str(),
                    qz::toUtf8(error.description()).c_str());
    }
    CoUninitialize();
    return clean ? 0 : 1;
}
