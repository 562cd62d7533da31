#pragma once
// The registration store: one text file (path in QZCOM_REGISTRY, else
// $XDG_DATA_HOME/qzcom/registry.txt, else ~/.local/share/qzcom/registry.txt), one entry per
// line, fields separated by a tab:
//
//   class      {CLSID}  ProgID  library-path  threading
//   interface  {IID}    name    {LIBID}       (earlier identities too, under their alias names)
//   typelib    {LIBID}  name    major.minor   library-path
//
// Writers take an exclusive lock on "<store>.lock", read the store, write the new content to
// a temporary file in the same folder and rename it over the store: a crash mid-write leaves
// the old store, and concurrent writers lose no entry.

#include "qzcom/Module.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::registry {

struct ClassRecord {
    CLSID clsid{};
    std::u16string progId;
    std::string library;
    std::u16string threading;
};

struct Entry {
    std::string kind;                // "class", "interface", "typelib"
    std::vector<std::string> fields; // after the kind, as written (UTF-8)

    bool operator==(const Entry&) const = default;
};

std::string storePath();
std::vector<Entry> readStore(); // the store as it is now; empty when missing

// The entries of a store's text (comment lines, blank lines and lines without a field left out),
// and the text of a store holding entries.
std::vector<Entry> parseStore(std::string_view text);
std::string storeText(const std::vector<Entry>& entries);
std::optional<ClassRecord> findClass(const CLSID& clsid);
std::optional<ClassRecord> findProgId(std::u16string_view progId); // case ignored

// The entries a library registers.
std::vector<Entry> entriesOf(const Module& module);
// Replaces the library's entries (every entry with one of its identities) by entries;
// with an empty list it removes them.
HRESULT update(const std::vector<Entry>& remove, const std::vector<Entry>& add);

} // namespace qz::registry
