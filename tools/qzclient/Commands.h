#pragma once
// The three commands of qzclient. Each returns the exit status: 0 when the call returned; a
// runtime error raised to the host (qz::RuntimeError) and a UsageError propagate to main.

#include "CommandLine.h"

#include <ostream>

namespace qzclient {

// The exit status of a call whose library did not start: InizializzazioneQZ left the stub
// without a gate.
inline constexpr int notStarted = 3;

// Starts the library as the command line says, calls the stub member and writes CodErr,
// DesErr and the reply; or, when the library did not start, one line that says why.
int runCall(const CommandLine& line, std::ostream& out);
// Writes the character codes of the Code 128 text, in decimal, separated by blanks.
int runCode128(const CommandLine& line, std::ostream& out);
// Writes every member of the stub with its declared parameters and types, one per line.
int runList(std::ostream& out);

} // namespace qzclient
