// qzclient: a command-line host for trying QZ_VORTAK against a service. It drives the library
// as a script host does, through IDispatch and type information alone: it creates C_QZ_VORTAK
// by ProgID, starts it, and calls a stub member by name. See the README of tools/.
//
// Exit status: 0 the call returned, 1 it raised an error (written as
// "error NUMBER SOURCE: DESCRIPTION"), 2 the command line is wrong, 3 the library did not
// start (written as "library did not start: NUMBER DESCRIPTION").

#include "Commands.h"
#include "qzcom/Com.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace qzclient;
    CommandLine line;
    try {
        line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "qzclient: " << error.what() << "\n" << usageText;
        return 2;
    }
    try {
        switch (line.command) {
        case Command::Call:
            return runCall(line, std::cout);
        case Command::Code128:
            return runCode128(line, std::cout);
        case Command::List:
            return runList(std::cout);
        case Command::Help:
            std::cout << usageText;
            return 0;
        case Command::Version:
            std::cout << "qzclient " QZ_VERSION "\n";
            return 0;
        }
    } catch (const UsageError& error) {
        std::cerr << "qzclient: " << error.what() << "\n";
        return 2;
    } catch (const qz::RuntimeError& error) {
        std::cout << "error " << error.number() << " " << qz::toUtf8(error.source()) << ": "
                  << qz::toUtf8(error.description()) << std::endl;
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "qzclient: " << error.what() << "\n";
        return 1;
    }
    return 1;
}
