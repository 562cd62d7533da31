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
// A line that holds no entry (a comment, a blank line, a line without a tab) is passed over by
// readers and kept as it stood by writers.
//
// A library inside the store's folder is written relative to that folder, so that a store moves
// with the tree it describes; a relative library path is read against the store's folder. A store
// that is a symbolic link stands for the file it names: its folder is that file's folder.
//
// Writers take an exclusive lock on "<file>.lock", read the store, write the new content to a
// temporary file in the same folder and rename it over the store: a crash mid-write leaves the
// old store, and concurrent writers lose no entry. A store that is there but cannot be read, or
// is not a regular file, fails the update and stays as it is. No store is read or written past
// storeSizeLimit bytes.

#include "qzcom/Module.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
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

// The most a store file may hold, some hundred times what the whole tree registers: a larger file
// is no store, and reading it is refused rather than filling the memory.
inline constexpr std::size_t storeSizeLimit = std::size_t{16} << 20; // 16 MiB

// A store that cannot be read (REGDB_E_READREGDB) or written (REGDB_E_WRITEREGDB); what() names the
// store and says why: "/x/registry.txt is not a file", "/x/registry.txt: cannot be read (Permission
// denied)".
class StoreError : public std::runtime_error {
public:
    StoreError(HRESULT hr, const std::string& what)
        : std::runtime_error(what)
        , hr_(hr) {}
    HRESULT hr() const noexcept { return hr_; }

private:
    HRESULT hr_;
};

std::string storePath();       // the user's store: the one qzregsvr writes unless told otherwise
std::string systemStorePath(); // the system store, beside the installed components
// The stores a lookup reads, in order: the user's store, then the system store.
std::vector<std::string> searchedStores();
// The searched stores for a message, separated by ", "; one that a lookup passes over says why
// ("/x/registry.txt is not a file").
std::string searchedStoresText();

std::vector<Entry> readStore(); // the user's store as it is now; empty when missing or unreadable
// The store at path; empty when there is no file there. A file that is there but cannot be read
// (a folder, a FIFO, no permission, over storeSizeLimit) throws StoreError saying so.
std::vector<Entry> readStoreFile(const std::string& path);

// The entries of a store's text (comment lines, blank lines and lines without a field left out),
// and the text of a store holding entries.
std::vector<Entry> parseStore(std::string_view text);
std::string storeText(const std::vector<Entry>& entries);
// The first class of the searched stores with that identity; its library as an absolute path.
// A store that cannot be read is passed over.
std::optional<ClassRecord> findClass(const CLSID& clsid);
std::optional<ClassRecord> findProgId(std::u16string_view progId); // case ignored

// The entries a library registers.
std::vector<Entry> entriesOf(const Module& module);
// Replaces, in the user's store, the entries with an identity of remove by add; with an empty add
// it removes them. removed, if given, receives how many entries went. Nothing is written when
// nothing would change. A failure (REGDB_E_READREGDB, REGDB_E_WRITEREGDB) leaves the store as it
// was and sets the thread's error information, whose description names the store and says why.
HRESULT update(const std::vector<Entry>& remove, const std::vector<Entry>& add,
               std::size_t* removed = nullptr);

} // namespace qz::registry
