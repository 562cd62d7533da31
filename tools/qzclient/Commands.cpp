/*
 * Carries out the commands call, code128 and list against the library's entry object, which each
 * of them creates by ProgID inside its own COM apartment. A call is matched against the declared
 * stub interface first; then the settings are applied, the library is started, and only then is
 * the stub fetched and called. code128 needs the entry object and its settings but no start, and
 * list reads type descriptions alone. Results go to the stream passed in, while usage mistakes and
 * a missing stub interface leave as exceptions.
 */
#include "Commands.h"

#include "HostArguments.h"
#include "Startup.h"
#include "TypeLookup.h"
#include "ValueText.h"

namespace qzclient {

namespace {

constexpr std::u16string_view entryProgId = u"QZ_VORTAK.C_QZ_VORTAK";
constexpr std::u16string_view stubPrefix = u"Interface_";

qz::ComPtr<IDispatch> createEntry() {
    return createByProgId(entryProgId);
}

// --config FILE names PercorsoXML (its folder) and NomeFileXML; --log-dir DIR is PercorsoLOG.
void applySettings(IDispatch* entry, const CommandLine& line) {
    if (line.config) {
        const std::string& file = *line.config;
        const std::size_t slash = file.rfind('/');
        // conf/qz.xml gives folder conf, /qz.xml gives /, and a bare qz.xml gives the current
        // folder. Without the middle case, a file in the root would get an empty folder.
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : file.substr(0, slash);
        const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        qz::putProperty(entry, u"PercorsoXML", qz::Variant::fromString(qz::fromUtf8(folder)));
        qz::putProperty(entry, u"NomeFileXML", qz::Variant::fromString(qz::fromUtf8(name)));
    }
    if (line.logDir)
        qz::putProperty(entry, u"PercorsoLOG", qz::Variant::fromString(qz::fromUtf8(*line.logDir)));
}

// The stub's interface, from the declared type of QZ_Stub: known before any stub exists.
const qz::InterfaceDesc& stubInterface(IDispatch* entry) {
    const qz::MemberDesc* qzStub = findMember(descriptionOf(entry), u"QZ_Stub", qz::MemberKind::Get);
    // A missing QZ_Stub and an interface that is not found both leave stub null, so the one check
    // below covers them.
    const qz::InterfaceDesc* stub = qzStub ? interfaceWithId(qzStub->result.iid) : nullptr;
    if (!stub)
        throw qz::RuntimeError(qz::err::ObjectDoesntSupport, u"qzclient",
                               u"the entry class names no stub interface for QZ_Stub");
    return *stub;
}

// The stub method named member, with or without "Interface_", in any case.
const qz::MemberDesc& stubMethod(const qz::InterfaceDesc& stub, std::u16string_view member) {
    // The name as typed goes first and wins over its prefixed form: Foo is looked up as Foo, then
    // as Interface_Foo.
    const qz::MemberDesc* found = findMember(stub, member, qz::MemberKind::Method);
    if (!found)
        found = findMember(stub, std::u16string(stubPrefix) + std::u16string(member), qz::MemberKind::Method);
    if (!found)
        throw UsageError(qz::toUtf8(member) + " is no method of the stub (qzclient list shows them)");
    return *found;
}

std::string text(IDispatch* object, std::u16string_view property) {
    return quoted(qz::getProperty(object, property).toString());
}

std::string parameterList(const qz::MemberDesc& member) {
    std::string list;
    for (const qz::ParamDesc& param : member.params) {
        if (!list.empty())
            list += ", ";
        list += qz::toUtf8(param.name) + ": " + qz::toUtf8(typeText(param.type));
    }
    return list;
}

// A property's type: what its get returns, else what its let or set takes.
std::string propertyTypeText(const qz::InterfaceDesc& desc, const qz::MemberDesc& member) {
    for (const qz::MemberDesc& other : desc.members)
        if (other.kind == qz::MemberKind::Get && qz::sameName(other.name, member.name))
            return qz::toUtf8(typeText(other.result));
    // A property without a get is described by its last parameter, since the assigned value comes
    // after any index parameters.
    return member.params.empty() ? std::string("?") : qz::toUtf8(typeText(member.params.back().type));
}

// Ties COM to a scope. Each command declares it before its first ComPtr: locals are destroyed in
// reverse order, so the objects are released before CoUninitialize runs. Copying is off because a
// copy would uninitialise a second time.
class Apartment {
public:
    Apartment() { CoInitialize(nullptr); }
    ~Apartment() { CoUninitialize(); }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
};

} // namespace

int runCall(const CommandLine& line, std::ostream& out) {
    const Apartment apartment;
    const qz::ComPtr<IDispatch> entry = createEntry();
    // Resolved before the settings and the start, so a mistyped member ends in UsageError without
    // the library being started.
    const qz::MemberDesc& member = stubMethod(stubInterface(entry.get()), line.member);
    HostArguments arguments(member, line.assignments);

    applySettings(entry.get(), line);
    qz::callMethod(entry.get(), u"InizializzazioneQZ");
    // Has to come before QZ_Stub is read: after a failed start the command prints the reason and
    // returns notStarted, with no stub fetched or called.
    if (const std::optional<StartFailure> failure = startFailure(entry.get())) {
        out << "library did not start: " << failure->number << " " << qz::toUtf8(failure->description)
            << std::endl;
        return notStarted;
    }
    const qz::ComPtr<IDispatch> stub = qz::getProperty(entry.get(), u"QZ_Stub").toObject();

    arguments.build();
    // Passes the name as the library declares it, because the one typed may lack the prefix or
    // differ in case.
    const qz::Variant reply = arguments.call(stub.get(), member.name);
    out << "CodErr: " << text(stub.get(), u"Interface_CodErr") << "\n";
    out << "DesErr: " << text(stub.get(), u"Interface_DesErr") << "\n";
    writeValue(out, "Reply", reply.raw());
    return 0;
}

int runCode128(const CommandLine& line, std::ostream& out) {
    const Apartment apartment;
    const qz::ComPtr<IDispatch> entry = createEntry();
    applySettings(entry.get(), line);
    const qz::Variant chaine = qz::Variant::fromString(line.text);
    const std::u16string result = qz::callMethod(entry.get(), u"code128", {chaine}).toString();
    std::string codes;
    // Writes each UTF-16 code unit as a decimal number, so characters a terminal cannot show stay
    // readable: a result of AB prints as 65 66, and an empty result as an empty line.
    for (const char16_t c : result) {
        if (!codes.empty())
            codes += ' ';
        codes += std::to_string(static_cast<unsigned>(c));
    }
    out << codes << "\n";
    return 0;
}

int runList(std::ostream& out) {
    const Apartment apartment;
    const qz::ComPtr<IDispatch> entry = createEntry();
    const qz::InterfaceDesc& stub = stubInterface(entry.get());
    // One line per name: a method with its parameters and result, a property with its accessors.
    for (std::size_t i = 0; i < stub.members.size(); ++i) {
        const qz::MemberDesc& member = stub.members[i];
        // The accessors of one property are separate members sharing a name. The first of them
        // prints the line for the whole group, and the later ones are skipped here.
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j)
            seen = seen || qz::sameName(stub.members[j].name, member.name);
        if (seen)
            continue;
        const std::string name = qz::toUtf8(member.name);
        if (member.kind == qz::MemberKind::Method) {
            out << name << "(" << parameterList(member) << ")";
            if (member.result.vt != VT_VOID)
                out << ": " << qz::toUtf8(typeText(member.result));
            out << "\n";
            continue;
        }
        std::string kinds;
        // Starting at i is enough, as the check above has shown that no earlier member has this
        // name; the kinds appear in declaration order.
        for (std::size_t j = i; j < stub.members.size(); ++j)
            if (qz::sameName(stub.members[j].name, member.name))
                kinds += (kinds.empty() ? "" : ", ") + qz::toUtf8(qz::kindText(stub.members[j].kind));
        out << name << " [" << kinds << "]: " << propertyTypeText(stub, member) << "\n";
    }
    return 0;
}

} // namespace qzclient
