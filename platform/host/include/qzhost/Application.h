#pragma once
// Facts about the library that asks: where it was loaded from, its name and load address,
// and the identifier of the calling thread.

#include <cstdint>
#include <string>

namespace qz::host {

struct LibraryFacts {
    std::u16string folder;         // directory of the shared object, without a trailing "/"
    std::u16string moduleName;     // file name without extension: "QZ_VORTAK" for QZ_VORTAK.so
    std::uintptr_t instanceHandle; // load base address; stable for the life of the process
};

class Application {
public:
    virtual ~Application() = default;
    // Facts of the shared object (or program) that contains `address`.
    virtual LibraryFacts library(const void* address) = 0;
    virtual std::int32_t threadId() = 0;
};

// The real service: the dynamic loader's answer (dladdr) and gettid.
class LoaderApplication final : public Application {
public:
    LibraryFacts library(const void* address) override;
    std::int32_t threadId() override;
};

// "QZ_VORTAK.so" -> "QZ_VORTAK", "libx.so.1.2" -> "libx", "tool.bin" -> "tool", "tool" -> "tool".
std::u16string moduleNameOf(std::u16string_view fileName);

} // namespace qz::host
