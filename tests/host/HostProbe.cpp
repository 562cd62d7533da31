// Answers with the facts that the host layer gives this library about itself.
#include "qzhost/Services.h"

extern "C" void probeFacts(qz::host::LibraryFacts* out) {
    *out = qz::host::thisLibrary();
}
