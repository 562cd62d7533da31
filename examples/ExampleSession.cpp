// An example host program: it drives QZ_VORTAK as an application would, by ProgID and late binding
// through IDispatch, without any header of the library. It starts the gateway, logs in with
// autentica, lists the payment practices of one practice number, and prints what came back.
//
//   example-session CONFIG_FOLDER CONFIG_FILE LOG_FOLDER

#include "qzcom/Com.h"

#include <cstdio>
#include <string>

namespace {

using qz::callMethod;
using qz::ComPtr;
using qz::getProperty;
using qz::putProperty;
using qz::Variant;

std::string text(const std::u16string& s) {
    return qz::toUtf8(s);
}

// A value wrapper of the gateway framework holding a text or a number.
ComPtr<IDispatch> wrappedString(const std::u16string& value) {
    ComPtr<IDispatch> w = qz::createObject<IDispatch>(u"Tessaro.wrappedString");
    putProperty(w.get(), u"Value", Variant::fromString(value));
    return w;
}
ComPtr<IDispatch> wrappedLong(LONG value) {
    ComPtr<IDispatch> w = qz::createObject<IDispatch>(u"Tessaro.wrappedLong");
    putProperty(w.get(), u"Value", Variant::fromInt32(value));
    return w;
}

void printValue(const Variant& value, int indent);

// A record as its properties, read through its type information; a wrapper as its value.
void printObject(IDispatch* object, int indent) {
    const qz::InterfaceDesc* desc = qz::describeObject(object);
    const std::u16string type = desc ? desc->name : u"?";
    if (type.starts_with(u"wrapped")) {
        if (getProperty(object, u"IsNull").toBool())
            std::printf("Null\n");
        else
            printValue(getProperty(object, u"Value"), indent);
        return;
    }
    std::printf("%s\n", text(type.starts_with(u"_") ? type.substr(1) : type).c_str());
    for (const qz::MemberDesc& member : desc->members) {
        if (member.kind != qz::MemberKind::Get || !member.params.empty())
            continue;
        std::printf("%*s%s = ", indent + 2, "", text(member.name).c_str());
        printValue(getProperty(object, member.name), indent + 2);
    }
}

void printValue(const Variant& value, int indent) {
    if (value.isEmpty()) {
        std::printf("Empty\n");
    } else if (value.isNull()) {
        std::printf("Null\n");
    } else if (value.isObject()) {
        const ComPtr<IDispatch> object = value.toObject();
        if (object)
            printObject(object.get(), indent);
        else
            std::printf("Nothing\n");
    } else if ((value.vt() & VT_ARRAY) != 0) {
        const qz::SafeArray array = qz::SafeArray::copyOf(value.raw().parray);
        std::printf("array of %lu\n", static_cast<unsigned long>(array.count()));
        for (LONG i = array.lowerBound(); i <= array.upperBound(); ++i) {
            std::printf("%*s(%ld) ", indent + 2, "", static_cast<long>(i));
            printValue(array.at(i), indent + 2);
        }
    } else if (value.vt() == VT_BSTR) {
        std::printf("\"%s\"\n", text(value.toString()).c_str());
    } else {
        std::printf("%s\n", text(value.toString()).c_str());
    }
}

// What an operation left: the stub's CodErr and DesErr, and the reply envelope.
void printOutcome(const char* operation, IDispatch* stub, const Variant& reply) {
    std::printf("%s\n", operation);
    std::printf("  CodErr = \"%s\"\n", text(getProperty(stub, u"Interface_CodErr").toString()).c_str());
    std::printf("  DesErr = \"%s\"\n", text(getProperty(stub, u"Interface_DesErr").toString()).c_str());
    std::printf("  reply = ");
    printValue(reply, 2);
}

int runSession(const std::u16string& configFolder, const std::u16string& configFile, const std::u16string& logFolder) {
    const ComPtr<IDispatch> vortak = qz::createObject<IDispatch>(u"QZ_VORTAK.C_QZ_VORTAK");
    putProperty(vortak.get(), u"PercorsoXML", Variant::fromString(configFolder));
    putProperty(vortak.get(), u"NomeFileXML", Variant::fromString(configFile));
    putProperty(vortak.get(), u"PercorsoLOG", Variant::fromString(logFolder));
    callMethod(vortak.get(), u"InizializzazioneQZ");

    const ComPtr<IDispatch> stub = getProperty(vortak.get(), u"QZ_Stub").toObject();
    if (!stub) {
        std::printf("InizializzazioneQZ made no stub\n");
        return 1;
    }

    const ComPtr<IDispatch> user = wrappedString(u"mrossi");
    const ComPtr<IDispatch> password = wrappedString(u"password-di-prova");
    const ComPtr<IDispatch> version = wrappedString(u"27.2");
    const Variant login = callMethod(stub.get(), u"Interface_autentica",
                                     {Variant::fromObject(user.get()), Variant::fromObject(password.get()),
                                      Variant::fromObject(version.get())});
    printOutcome("autentica", stub.get(), login);

    // The session number comes back as the login's result.
    LONG session = 0;
    if (const ComPtr<IDispatch> response = login.toObject()) {
        const Variant result = getProperty(response.get(), u"Result");
        if (!result.isEmpty() && !result.isNull() && !result.isObject())
            session = result.toInt32();
    }
    const ComPtr<IDispatch> sessionId = wrappedLong(session);
    const ComPtr<IDispatch> practice = wrappedString(u"2024/000731");
    const Variant practices = callMethod(stub.get(), u"Interface_elencoPraticaDebitoria",
                                         {Variant::fromObject(user.get()), Variant::fromObject(sessionId.get()),
                                          Variant::fromObject(practice.get())});
    printOutcome("elencoPraticaDebitoria", stub.get(), practices);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CONFIG_FOLDER CONFIG_FILE LOG_FOLDER\n", argv[0]);
        return 2;
    }
    // Line by line, so that the output keeps its order with what the library writes to stderr.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    CoInitialize(nullptr);
    int status = 1;
    try {
        status = runSession(qz::fromUtf8(argv[1]), qz::fromUtf8(argv[2]), qz::fromUtf8(argv[3]));
    } catch (const qz::RuntimeError& error) {
        std::fprintf(stderr, "error %d (%s): %s\n", error.number(), text(error.source()).c_str(),
                     text(error.description()).c_str());
    }
    CoUninitialize();
    return status;
}
