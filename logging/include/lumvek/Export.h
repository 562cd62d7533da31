#pragma once
// Symbols that Lumvek.so offers to the libraries that link it (the rest stays hidden).

#define LUMVEK_API __attribute__((visibility("default")))
