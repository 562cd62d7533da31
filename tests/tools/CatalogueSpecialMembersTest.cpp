// The members whose request or error handling differs from the rule, and wire names whose case
// or type differs from their declaration: each checked against the values the service's
// protocol gives, independently of the operation table.

#include "CatalogueTable.h"
#include "QzClientSession.h"

#include <set>

namespace qz::test {
namespace {

// name, type and value of each recorded parameter, in slot order
std::vector<std::string> slots(const Json& request) {
    std::vector<std::string> list;
    for (const Json& p : request["params"].items)
        list.push_back(p["slot"].text + " " + p["name"].text + " " + p["type"].text + " " +
                       (p["value"].isNull() ? "null" : p["value"].text));
    return list;
}

class SpecialMembers : public QzClientSession {
protected:
    // A reply the stub cannot take (a record where the response belongs): the call ends on the
    // member's error path.
    void replyWithNoResponse() const {
        reply("default.xml", replyEnvelope("<object type=\"QZ_VORTAK.Tabella\"></object>"));
    }
};

TEST_F(SpecialMembers, EliminaPrevenzioneCuraVigilanzaAcceptsCodAziendaAndDoesNotSendIt) {
    const std::vector<std::string> expected{
        "1 userId Tessaro.wrappedString mrossi", "2 sessionId Tessaro.wrappedLong 42",
        "3 idSede Tessaro.wrappedString S-1", "4 anno Tessaro.wrappedString 2024"};
    const char* const aziende[] = {"codAzienda=080101", "codAzienda=altra", "codAzienda=null", nullptr};
    for (const char* azienda : aziende) {
        SCOPED_TRACE(azienda ? azienda : "codAzienda not given");
        std::vector<std::string> words{"call",          "eliminaPrevenzioneCuraVigilanza",
                                       "userId=mrossi", "sessionId=42",
                                       "idSede=S-1",    "anno=2024"};
        if (azienda)
            words.push_back(azienda);
        const QzClientRun run = qzclient(words);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(requests().back()["operation"].text, "eliminaPrevenzioneCuraVigilanza");
        EXPECT_EQ(slots(requests().back()), expected); // an array of 5: slots 1 to 4
    }
}

TEST_F(SpecialMembers, BothYearListMembersSendOneRequestAndLogUnderOneName) {
    for (const char* member : {"Interface_elencoAnniPrevenzioneCuraVigilanza_ORI",
                               "Interface_elencoAnniPrevenzioneCuraVigilanza"}) {
        SCOPED_TRACE(member);
        const QzClientRun run = qzclient({"call", member, "userId=mrossi", "sessionId=42", "idSede=S-1"});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(requests().back()["operation"].text, "elencoAnniPrevenzioneCuraVigilanza");
        EXPECT_EQ(slots(requests().back()), (std::vector<std::string>{"1 userId Tessaro.wrappedString mrossi",
                                                                      "2 sessionId Tessaro.wrappedLong 42",
                                                                      "3 idSede Tessaro.wrappedString S-1"}));

        replyWithNoResponse();
        qzclient({"call", member});
        clearReplies();
        EXPECT_NE(logFile().find(
                      "Sorgente: InterfaceStub.QZ_VORTAK.Interface_elencoAnniPrevenzioneCuraVigilanza\r\n"),
                  std::string::npos)
            << logFile();
    }
}

TEST_F(SpecialMembers, ElencoVisiteDebitoInformativoLogsUnderItsBareName) {
    replyWithNoResponse();
    const QzClientRun run = qzclient({"call", "elencoVisiteDebitoInformativo"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(logFile().find("Sorgente: InterfaceStub.QZ_VORTAK.elencoVisiteDebitoInformativo\r\n"),
              std::string::npos)
        << logFile();
    EXPECT_EQ(logFile().find("Interface_elencoVisiteDebitoInformativo"), std::string::npos);
}

TEST_F(SpecialMembers, EightInformationDebtMembersHaveNoErrorTrap) {
    const std::set<std::string> untrapped{
        "aggiornaVisitaDebitoInformativo",   "aggiornaAltraPrestazioneClinica",
        "aggiornaPromozionePrevenzioneCura", "aggiornaPrevenzioneCuraVigilanza",
        "getExcelDebitoInformativo",         "eliminaPromozionePrevenzioneCura",
        "eliminaPrevenzioneCuraVigilanza",   "eliminaPrevenzioneCuraVigilanzaPerChiave"};
    std::set<std::string> inTable;
    for (const CatalogueRow& row : catalogueRows())
        if (!row.trapped)
            inTable.insert(row.member);
    EXPECT_EQ(inTable, untrapped);
    replyWithNoResponse();
    for (const std::string& member : untrapped) {
        SCOPED_TRACE(member);
        EXPECT_EQ(qzclient({"call", member}).status, 1);
    }
}

// Slots whose wire name differs in case from the declared name, or whose type differs between
// operations that share a wire name; and members that a host names with another initial.
TEST_F(SpecialMembers, WireNamesAndTypesAsTheServiceExpectsThem) {
    const struct Case {
        const char* member; // as the host names it
        const char* operation;
        std::size_t slot;
        const char* wire;
        const char* type;
    } cases[] = {
        {"fine", "fine", 2, "sessionid", "Tessaro.wrappedLong"},
        {"calcolaCodiceFiscale", "calcolaCodiceFiscale", 5, "datanascita", "Tessaro.wrappedString"},
        {"calcolaCodiceFiscale", "calcolaCodiceFiscale", 7, "provincia", "Tessaro.wrappedString"},
        {"aggiornaVisitaAtleta", "aggiornaVisitaAtleta", 3, "visita", "QZ_VORTAK.Visita"},
        {"aggiornaVisitaSport", "aggiornaVisitaSport", 3, "visita", "QZ_VORTAK.VisitaSport"},
        {"aggiornaVisitaSpecialistica", "aggiornaVisitaSpecialistica", 3, "tabella", "QZ_VORTAK.Tabella"},
        {"aggiornaVisitaDebitoInformativo", "aggiornaVisitaDebitoInformativo", 3, "visita",
         "QZ_VORTAK.VisitaDebitoInformativo"},
        {"elencoAltrePrestazioniCliniche", "elencoAltrePrestazioniCliniche", 4, "idatleta",
         "Tessaro.wrappedString"},
        {"elencoAltrePrestazioniCliniche", "elencoAltrePrestazioniCliniche", 5, "datavisita",
         "Tessaro.wrappedString"},
        {"elencoAltrePrestazioniCliniche", "elencoAltrePrestazioniCliniche", 6, "tipoprestazione",
         "Tessaro.wrappedString"},
        {"elencoAltrePrestazioniCliniche", "elencoAltrePrestazioniCliniche", 7, "idmedico",
         "Tessaro.wrappedString"},
        {"elencoAltrePrestazioniCliniche", "elencoAltrePrestazioniCliniche", 8, "tipovisita",
         "Tessaro.wrappedString"},
        {"executeInsPosDebitoria", "executeInsPosDebitoria", 4, "datavisita", "Tessaro.wrappedString"},
        {"elencoPraticaDebitoria", "elencoPraticaDebitoria", 3, "NumeroPraticaDeb", "Tessaro.wrappedString"},
        {"executeIdModalitaRimborso", "executeIdModalitaRimborso", 4, "IdPratica", "Tessaro.wrappedLong"},
        {"praticaPerStampa", "praticaPerStampa", 6, "Importo", "Tessaro.wrappedDouble"},
        {"getExcelDebitoInformativo", "getExcelDebitoInformativo", 3, "idSede", "Tessaro.wrappedLong"},
        {"elencoVisiteDebitoInformativo", "elencoVisiteDebitoInformativo", 3, "idSede",
         "Tessaro.wrappedString"},
        {"elencoMediciVisitatori", "elencoMediciVisitatori", 3, "idSede", "Tessaro.wrappedLong"},
        {"elencoVisiteAtleta", "elencoVisiteAtleta", 4, "idSede", "Tessaro.wrappedString"},
        {"elencoSocietaSportive", "elencoSocietaSportive", 3, "idSport", "Tessaro.wrappedString"},
        {"elencoVisiteSport", "elencoVisiteSport", 3, "idSport", "Tessaro.wrappedLong"},
        {"InfoTavola", "infoTavola", 3, "tavola", "Tessaro.wrappedString"},
        {"INTERFACE_INFOUTENTE", "infoUtente", 3, "codUtente", "Tessaro.wrappedString"},
        {"InfoSede", "infoSede", 3, "codSede", "Tessaro.wrappedLong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " slot " + std::to_string(c.slot));
        const QzClientRun run = qzclient({"call", c.member});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const Json request = requests().back();
        EXPECT_EQ(request["operation"].text, c.operation);
        const std::vector<Json>& params = request["params"].items;
        ASSERT_GE(params.size(), c.slot);
        EXPECT_EQ(params[c.slot - 1]["name"].text, c.wire);
        EXPECT_EQ(params[c.slot - 1]["type"].text, c.type);
    }
    // testResources sends no parameter at all
    ASSERT_EQ(qzclient({"call", "testResources"}).status, 0);
    EXPECT_EQ(requests().back()["operation"].text, "testResources");
    EXPECT_TRUE(requests().back()["params"].items.empty());
}

} // namespace
} // namespace qz::test
