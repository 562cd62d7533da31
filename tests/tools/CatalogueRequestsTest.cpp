// Every member of the stub, called through qzclient against the loopback service: the
// request the service records carries the row's operation name and, slot by slot, its wire
// names, type names and the host's values, and nothing else; the reply comes back; a service
// fault reaches CodErr and DesErr.

#include "CatalogueTable.h"
#include "QzClientSession.h"

#include <cctype>

namespace qz::test {
namespace {

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What the host gives one parameter on the command line, and what the request must then carry.
struct HostValue {
    std::string word;     // ARG=VALUE or ARG.PROPERTY=VALUE, the names in another case
    std::string property; // for a record: the property that is set
    std::string expected; // the value's text as the request file writes it
};

// Distinct values per row and slot, so that a value in the wrong slot or row shows.
HostValue hostValue(const CatalogueRow& row, std::size_t rowIndex, const CatalogueParameter& p,
                    std::size_t slot) {
    const std::string arg = upper(p.name);
    if (p.isRecord()) {
        const std::string property = firstTextProperty(p.type);
        const std::string text = row.member + "/" + p.name + "." + property + " è";
        return {arg + "." + upper(property) + "=" + text, property, text};
    }
    if (p.type == "wrappedLong") {
        const std::string number = std::to_string(1000 * (rowIndex + 1) + slot);
        return {arg + "=" + number, "", number};
    }
    if (p.type == "wrappedDouble") {
        const std::string number = std::to_string(rowIndex + 1) + ".25";
        return {arg + "=" + number, "", number};
    }
    const std::string text = row.member + "/" + p.name + " è";
    return {arg + "=" + text, "", text};
}

// The member as a host may name it: with "Interface_", or without it in lower case.
std::string memberWord(const CatalogueRow& row, std::size_t rowIndex) {
    return rowIndex % 2 == 0 ? "Interface_" + row.member : lower(row.member);
}

std::string replyObject(const CatalogueRow& row) {
    const std::string text = "risposta a " + row.operation;
    if (row.replyClass == "ResourceReport")
        return "<object type=\"Tessaro.ResourceReport\">"
               "<property name=\"Status\" type=\"Tessaro.wrappedLong\"><long>3</long></property>"
               "<property name=\"Description\" type=\"Tessaro.wrappedString\"><string>" +
               text +
               "</string></property>"
               "<property name=\"Details\" type=\"Variant\"><null/></property></object>";
    return "<object type=\"QZ_VORTAK.VortakResponse\">"
           "<property name=\"ErrorCode\" type=\"Tessaro.wrappedLong\"><long>" +
           std::to_string(row.sent().size()) +
           "</long></property>"
           "<property name=\"ErrorDescr\" type=\"Tessaro.wrappedString\"><string>" +
           text +
           "</string></property>"
           "<property name=\"Result\" type=\"Variant\"><string>" +
           row.operation + "</string></property></object>";
}

// qzclient's text of that reply, after an empty CodErr and DesErr.
std::string replyText(const CatalogueRow& row) {
    const std::string text = "\"risposta a " + row.operation + "\"";
    if (row.replyClass == "ResourceReport")
        return "CodErr: \"\"\nDesErr: \"\"\nReply: ResourceReport\n  Status: 3\n  Description: " + text +
               "\n  Details: Null\n";
    return "CodErr: \"\"\nDesErr: \"\"\nReply: VortakResponse\n  ErrorCode: " +
           std::to_string(row.sent().size()) + "\n  ErrorDescr: " + text + "\n  Result: \"" + row.operation +
           "\"\n";
}

void expectRecord(const Json& value, const HostValue& host) {
    ASSERT_EQ(value.kind, Json::Kind::Object);
    ASSERT_NE(value.find(host.property), nullptr);
    for (const auto& [name, property] : value.members) {
        SCOPED_TRACE(name);
        if (name == host.property) {
            EXPECT_EQ(property["type"].text, "Tessaro.wrappedString");
            EXPECT_EQ(property["value"].text, host.expected);
        } else {
            EXPECT_TRUE(property["value"].isNull());
        }
    }
}

// The recorded request against the row: its name, then exactly the sent slots, in order.
void expectRequest(const Json& request, const CatalogueRow& row, const std::vector<HostValue>& values) {
    ASSERT_EQ(request.members.size(), 3u);
    EXPECT_EQ(request["operation"].text, row.operation);
    const std::vector<Json>& params = request["params"].items;
    std::vector<std::size_t> sentIndex;
    for (std::size_t i = 0; i < row.parameters.size(); ++i)
        if (row.parameters[i].wire)
            sentIndex.push_back(i);
    ASSERT_EQ(params.size(), sentIndex.size());
    for (std::size_t k = 0; k < params.size(); ++k) {
        const CatalogueParameter& p = row.parameters[sentIndex[k]];
        const HostValue& host = values[sentIndex[k]];
        SCOPED_TRACE("slot " + std::to_string(k + 1) + " " + p.name);
        ASSERT_EQ(params[k].members.size(), 4u);
        EXPECT_EQ(params[k]["slot"].text, std::to_string(k + 1));
        EXPECT_EQ(params[k]["name"].text, *p.wire);
        EXPECT_EQ(params[k]["type"].text, p.typeName());
        if (p.isRecord())
            expectRecord(params[k]["value"], host);
        else
            EXPECT_EQ(params[k]["value"].text, host.expected);
    }
}

using Catalogue = QzClientSession;

TEST_F(Catalogue, EveryOperationSendsItsRowAndReturnsTheReplyOrTheFault) {
    const std::vector<CatalogueRow>& rows = catalogueRows();
    ASSERT_EQ(rows.size(), 77u); // 74 of Interface, 3 of the stub only
    for (const CatalogueRow& row : rows)
        reply(row.operation + ".xml", replyEnvelope(replyObject(row)));

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const CatalogueRow& row = rows[r];
        SCOPED_TRACE(row.member);
        std::vector<std::string> words{"call", memberWord(row, r)};
        std::vector<HostValue> values;
        for (std::size_t i = 0; i < row.parameters.size(); ++i) {
            values.push_back(hostValue(row, r, row.parameters[i], i + 1));
            words.push_back(values.back().word);
        }
        const QzClientRun run = qzclient(words);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, replyText(row));
        const std::vector<Json> recorded = requests();
        ASSERT_EQ(recorded.size(), r + 1); // one request per call
        expectRequest(recorded.back(), row, values);
        EXPECT_EQ(logFile().find("Sorgente"), std::string::npos); // no error path
    }

    // A fault of the service: CodErr 50011 and the fault's text, and no reply.
    clearReplies();
    for (const CatalogueRow& row : rows)
        reply(row.operation + ".fault", "guasto di " + row.operation);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const CatalogueRow& row = rows[r];
        SCOPED_TRACE(row.member);
        const QzClientRun run = qzclient({"call", memberWord(row, r + 1)});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out,
                  "CodErr: \"50011\"\nDesErr: \"guasto di " + row.operation + "\"\nReply: Nothing\n");
        EXPECT_EQ(requests().back()["operation"].text, row.operation);
        EXPECT_EQ(logFile().find("Sorgente"), std::string::npos);
    }
}

} // namespace
} // namespace qz::test
