#pragma once
// What each member of the stub must send (ExpectedRequests.txt, kept apart from the library's
// operation table): per member the operation name sent, the log name, the error trap, the reply
// class and the declared parameters with their wire names.

#include <optional>
#include <string>
#include <vector>

namespace qz::test {

struct CatalogueParameter {
    std::string type; // declared type: wrappedString, wrappedLong, wrappedDouble or a record class
    std::string name; // declared name
    std::optional<std::string> wire; // wire name; none for a parameter that is accepted and not sent

    bool isRecord() const { return !type.starts_with("wrapped"); }
    // The type name sent: "Tessaro." and the wrapper, or "QZ_VORTAK." and the record class.
    std::string typeName() const { return (isRecord() ? "QZ_VORTAK." : "Tessaro.") + type; }
    // The declared type as the type information names it: the wrapper, or the record's interface.
    std::string interfaceName() const { return isRecord() ? "_" + type : type; }
};

struct CatalogueRow {
    std::string member;    // the stub member is "Interface_" + member
    std::string operation; // the operation name sent
    std::string logName;   // empty for an untrapped member
    bool trapped;
    std::string replyClass; // VortakResponse, or ResourceReport for testResources
    std::vector<CatalogueParameter> parameters;

    std::vector<const CatalogueParameter*> sent() const {
        std::vector<const CatalogueParameter*> list;
        for (const CatalogueParameter& p : parameters)
            if (p.wire)
                list.push_back(&p);
        return list;
    }
};

const std::vector<CatalogueRow>& catalogueRows();

} // namespace qz::test
