#pragma once
// The error trap of the entry class's set-up procedures: the body runs, and a runtime error out
// of it (out of memory included) goes to the handler, which runs outside the trap, so that an
// error of the handler itself reaches the caller.

#include "frame/LibraryName.h"

#include <new>
#include <optional>

namespace qz::gateway {

template <class Body, class Handler>
void withErrorTrap(Body&& body, Handler&& onError) {
    std::optional<RuntimeError> caught;
    try {
        body();
        return;
    } catch (const RuntimeError& error) {
        caught = vortak::withLibrarySource(error);
    } catch (const std::bad_alloc&) {
        caught = vortak::libraryError(err::OutOfMemory);
    }
    onError(*caught);
}

} // namespace qz::gateway
