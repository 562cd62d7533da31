#pragma once
// Runs the built qzclient as a separate process, as a user runs it from a shell.

#include <string>
#include <vector>

namespace qz::test {

struct QzClientRun {
    int status = -1; // exit status; -1 when it did not exit normally
    std::string out; // standard output
    std::string err; // standard error
};

// Runs qzclient with these arguments in the current environment and waits for it.
QzClientRun runQzClient(const std::vector<std::string>& arguments);

} // namespace qz::test
