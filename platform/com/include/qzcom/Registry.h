#pragma once
// The registration stores. The user's store is the file named by QZCOM_REGISTRY, else
// $XDG_DATA_HOME/qzcom/registry.txt, else ~/.local/share/qzcom/registry.txt; the system store
// is qzvortak/registry.txt beside libqzcom itself, where the installed components live. A
// lookup reads the user's store, then the system store. One entry per line, fields separated
// by a tab:
//
//   class      {CLSID}  ProgID  library-path  threading
//   interface  {IID}    name    {LIBID}       (earlier identities too, under their alias names)
//   typelib    {LIBID}  name    major.minor   library-path
//
// A library inside the store's folder is written relative to that folder, so that a store moves
// with the tree it describes; a relative library path is read against the store's folder.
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

std::string storePath();       // the user's store: the one qzregsvr writes unless told otherwise
std::string systemStorePath(); // the system store, beside the installed components
// The stores a lookup reads, in order: the user's store, then the system store.
std::vector<std::string> searchedStores();

std::vector<Entry> readStore(); // the user's store as it is now; empty when missing or unreadable
// The store at path; empty when there is no file there. A file that is there but cannot be read
// (a folder, no permission) throws std::runtime_error saying so.
std::vector<Entry> readStoreFile(const std::string& path);

// The entries of a store's text (comment lines, blank lines and lines without a field left out),
// and the text of a store holding entries.
std::vector<Entry> parseStore(std::string_view text);
std::string storeText(const std::vector<Entry>& entries);
// The first class of the searched stores with that identity; its library as an absolute path.
std::optional<ClassRecord> findClass(const CLSID& clsid);
std::optional<ClassRecord> findProgId(std::u16string_view progId); // case ignored

// The entries a library registers.
std::vector<Entry> entriesOf(const Module& module);
// Replaces, in the user's store, the library's entries (every entry with one of its identities)
// by entries; with an empty list it removes them.
HRESULT update(const std::vector<Entry>& remove, const std::vector<Entry>& add);

} // namespace qz::registry
