// The start-up where it cannot start the gateway: no configuration named, a configuration file
// that is missing, one that the framework refuses.

#include "EntryFixture.h"
#include "operations/Operations.h"

#include <vector>

namespace qz::test {
namespace {

using host::MessageIcon;

// The box text is compared exactly, so the space before the first line break is part of the
// expectation.
const std::u16string configurationMissingText =
    u"Non è stato trovato il file di Default di definizione della Porta Delegata. \r\n"
    u"Selezionare il file nella maschera seguente.";

// Every operation of the stub, from the operation table: its member, its log name and whether
// it traps its errors.
struct OperationInfo {
    std::u16string member;
    std::string logName;
    bool trapped;
};
// Built from Operations.def by defining QZ_OPERATION around the include, so an operation added to
// that table is tested here with no change to this file. The list is made once, at the first call.
const std::vector<OperationInfo>& everyOperation() {
    static const std::vector<OperationInfo> list = {
#define QZ_OPERATION(member, name, logName, trap, ...) {u"Interface_" #member, logName, trap},
#include "operations/Operations.def"
#undef QZ_OPERATION
    };
    return list;
}

// Calls a member through IDispatch with an empty reference for each of its parameters.
Variant callWithNothing(IDispatch* object, const MemberDesc& member) {
    // Invoke takes its arguments in reverse order, which makes no difference here because all of
    // them are the same null object reference. The count comes from the member's own description,
    // so one helper fits operations of different lengths.
    std::vector<VARIANT> args(member.params.size());
    for (VARIANT& a : args) {
        VariantInit(&a);
        a.vt = VT_DISPATCH;
        a.pdispVal = nullptr;
    }
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    Variant result;
    EXCEPINFO info{};
    UINT argError = 0;
    // A failed call has to leave here as an exception: the loop over the operations recognises the
    // untrapped ones by the RuntimeError it catches.
    checkInvoke(
        object->Invoke(member.dispid, IID_NULL, 0, DISPATCH_METHOD, &params, result.out(), &info, &argError),
        info);
    return result;
}

using EntryFailure = EntryFixture;

struct MissingSetting {
    const char* name;
    std::u16string folder;
    std::u16string file;
};
void PrintTo(const MissingSetting& c, std::ostream* os) {
    *os << c.name;
}
class EntryWithoutConfiguration : public EntryFixture,
                                  public ::testing::WithParamInterface<MissingSetting> {};

// The two settings are checked before the log set-up and the gate: the start-up still returns
// S_OK, yet no marker was searched for, no file opened and no stub made.
TEST_P(EntryWithoutConfiguration, ShowsTheMessageAndDoesNothingElse) {
    configure(GetParam().folder, GetParam().file);
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 1u);
    expectBox(scripted.messageBoxes().shown[0],
              u"Valorizzare Percorso e nome File XML prima di inizializzare la PORTA", u"QZ_VORTAK",
              MessageIcon::None);
    EXPECT_TRUE(scripted.files().searches.empty());
    EXPECT_TRUE(scripted.files().openings.empty());
    EXPECT_TRUE(scripted.windows().shown.empty());
    EXPECT_FALSE(stub());
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryWithoutConfiguration,
                         ::testing::Values(MissingSetting{"NoFolder", u"", u"gateway.xml"},
                                           MissingSetting{"NoFile", u"/etc/qz", u""},
                                           MissingSetting{"Neither", u"", u""}),
                         [](const auto& param) { return param.param.name; });

// The folder exists but stays empty, so both settings pass the first check and the reading of the
// file is what fails. The stub is made all the same, with a null gate, and the operations are then
// called in that state.
TEST_F(EntryFailure, AMissingConfigurationFileLeavesAStubWithoutGate) {
    const TempFolder folder;
    configure(folder.text(), u"gateway.xml");
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);

    ASSERT_EQ(scripted.messageBoxes().shown.size(), 1u);
    expectBox(scripted.messageBoxes().shown[0], configurationMissingText,
              u"FILE CONFIGURAZIONE QZ NON TROVATO", MessageIcon::Critical);
    EXPECT_TRUE(scripted.windows().shown.empty());
    const ComPtr<_InterfaceStub> s = stub();
    ASSERT_TRUE(s);
    EXPECT_FALSE(gateOf(s.get()));
    // the reader's report is the one block; the last error was cleared, then the start event set it
    const std::string log = logFile();
    const std::string head =
        startOfLog() + "Tipo Evento: ERRORE - Data: " + now + "\r\nNumero Errore: 50001\r\n";
    ASSERT_EQ(log.substr(0, head.size()), head) << log;
    // The head already holds one event title, so a search from its end shows that no second block
    // follows.
    EXPECT_EQ(log.find("Tipo Evento", head.size()), std::string::npos) << log;
    Record<errStruct> last;
    ASSERT_EQ(logger()->get_lastError(last.out()), S_OK);
    EXPECT_EQ(last->numero, 0);
    // Without the marker the start event is not written to the log, but it is still kept as the
    // last error's description: 0x10000000 gives "Exe hInstance - 268435456".
    EXPECT_EQ(utf8(bstrView(last->descrizione)), "Exe hInstance - " + std::to_string(instanceHandle));

    // every operation then ends on its error path: logged when it traps, raised when it does not
    scripted.files().addFile(logPath);
    std::string expected;
    for (const OperationInfo& op : everyOperation()) {
        SCOPED_TRACE(utf8(op.member));
        const InterfaceDesc& desc = _InterfaceStub::describe();
        const MemberDesc& member = desc.members.at(static_cast<std::size_t>(desc.findName(op.member)));
        try {
            const Variant reply = callWithNothing(s.get(), member);
            // Both branches confirm the table's trap flag: a return without exception is right for
            // a trapping operation, the catch for one that does not trap.
            EXPECT_TRUE(op.trapped);
            EXPECT_FALSE(reply.toObject());
            expected += errorBlock("91", utf8(errorText(err::ObjectVariableNotSet)) +
                                             "\r\nSorgente: InterfaceStub.QZ_VORTAK." + op.logName);
        } catch (const RuntimeError& error) {
            EXPECT_FALSE(op.trapped);
            EXPECT_EQ(error.number(), err::ObjectVariableNotSet);
            EXPECT_EQ(utf8(error.source()), "QZ_VORTAK");
        }
        // The null gate causes a run-time error, not a gateway error, so the stub's code stays
        // empty on both paths.
        EXPECT_EQ(codErr(s.get()), u"");
    }
    // The blocks were gathered in call order, so equality also shows that an operation that raises
    // writes nothing.
    EXPECT_EQ(logFile(), expected);
    EXPECT_EQ(scripted.messageBoxes().shown.size(), 1u);
}

TEST_F(EntryFailure, AConfigurationTheFrameworkRefusesIsLoggedAndShown) {
    const TempFolder folder;
    // Well-formed XML, with adress where an accepted configuration has address.
    folder.write("gateway.xml", "<gateway version=\"1\"><adress>http://127.0.0.1:1/</adress></gateway>\n");
    configure(folder.text(), u"gateway.xml");
    ASSERT_EQ(entry->InizializzazioneQZ(), S_OK);

    // the reader reports 50002; the set-up raises it and the entry error routine logs and shows it
    const std::string log = logFile();
    const std::string head = startOfLog() + "Tipo Evento: ERRORE - Data: " + now +
                             "\r\nNumero Errore: 50002\r\nDescrizione errore: ";
    ASSERT_EQ(log.substr(0, head.size()), head) << log;
    // The description depends on the temporary folder, so it is cut out of the log, from the end
    // of the head to the next line break, and reused to build the rest of the expectation.
    const std::string description = log.substr(head.size(), log.find("\r\n", head.size()) - head.size());
    EXPECT_NE(description.find(folder.path().string()), std::string::npos) << description;
    const std::string routineBlock = setUpErrorBlock(50002, description);
    EXPECT_EQ(log, startOfLog() + errorBlock("50002", description) + routineBlock);

    ASSERT_EQ(scripted.windows().shown.size(), 1u);
    const auto& form = scripted.windows().shown[0];
    EXPECT_EQ(utf8(form.form.name), "FrmShowError");
    // The form shows the block without its closing line break, hence two characters fewer.
    EXPECT_EQ(utf8(form.textsAfterLoad.at(u"Text1")), routineBlock.substr(0, routineBlock.size() - 2));
    EXPECT_TRUE(scripted.messageBoxes().shown.empty());
    const ComPtr<_InterfaceStub> s = stub();
    ASSERT_TRUE(s);
    EXPECT_FALSE(gateOf(s.get()));
    Record<errStruct> last;
    ASSERT_EQ(logger()->get_lastError(last.out()), S_OK);
    EXPECT_EQ(last->numero, 0);
}

} // namespace
} // namespace qz::test
