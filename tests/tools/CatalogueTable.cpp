#include "CatalogueTable.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qz::test {

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, separator);)
        fields.push_back(field);
    return fields;
}

CatalogueRow readRow(const std::string& line) {
    const std::vector<std::string> fields = split(line, '\t');
    if (fields.size() < 5 || (fields[3] != "trapped" && fields[3] != "untrapped"))
        throw std::runtime_error("ExpectedRequests.txt: cannot read '" + line + "'");
    CatalogueRow row{fields[0], fields[1], fields[3] == "trapped" ? fields[2] : "", fields[3] == "trapped",
                     fields[4], {}};
    for (std::size_t i = 5; i < fields.size(); ++i) {
        const std::vector<std::string> words = split(fields[i], ' ');
        if (words.size() != 3)
            throw std::runtime_error("ExpectedRequests.txt: cannot read parameter '" + fields[i] + "'");
        row.parameters.push_back(
            {words[0], words[1], words[2] == "-" ? std::nullopt : std::optional(words[2])});
    }
    return row;
}

} // namespace

const std::vector<CatalogueRow>& catalogueRows() {
    static const std::vector<CatalogueRow> rows = [] {
        std::ifstream in(QZ_TEST_EXPECTED_REQUESTS);
        if (!in)
            throw std::runtime_error("cannot open " QZ_TEST_EXPECTED_REQUESTS);
        std::vector<CatalogueRow> list;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                list.push_back(readRow(line));
        return list;
    }();
    return rows;
}

} // namespace qz::test
