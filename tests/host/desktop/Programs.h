#pragma once
// Other programs, run with a deadline: the host under test and the X tools that play its user.

#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qz::desktoptest {

using Seconds = std::chrono::duration<double>;

// Changes to the environment a program starts with.
struct Environment {
    std::vector<std::string> set;   // "NAME=value"
    std::vector<std::string> unset; // "NAME"
};

struct Finished {
    bool inTime = false; // false: it was killed at the deadline
    int status = -1;     // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// A program running beside the test; killed when the object dies. Its standard input is a
// pipe that stays open until closeInput(), so that a host holding on it waits there.
class Program {
public:
    Program(const std::vector<std::string>& argv, const Environment& changes = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits until its standard output holds `text`; false at the deadline or at its end.
    bool waitForOutput(const std::string& text, Seconds patience);
    // Writes a line on its standard input.
    void send(const std::string& line);
    void closeInput();
    // Closes its input and waits for its end; kills it at the deadline.
    Finished finish(Seconds patience);
    std::string out() const;
    std::string err() const;
    bool running();

private:
    qz::testsupport::TempFolder folder_{"qz-desktop-run"}; // its standard output and error
    pid_t pid_ = -1;
    int input_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

// Runs a program to its end (killed at the deadline).
Finished run(const std::vector<std::string>& argv, Seconds patience = Seconds(30),
             const Environment& changes = {});

std::string readFile(const std::filesystem::path& path);

} // namespace qz::desktoptest
