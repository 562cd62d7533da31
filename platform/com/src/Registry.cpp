#include "qzcom/Registry.h"

#include "LibraryFile.h"
#include "StoreFile.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Guid.h"
#include "qzcom/Text.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>

// The folder of the installed components, below libqzcom's own (set by the build).
#ifndef QZ_COMPONENT_FOLDER
#error "QZ_COMPONENT_FOLDER names the components' folder beside libqzcom"
#endif

namespace qz::registry {

using detail::folderOf;
using detail::storeFile;

namespace {

constexpr const char* header =
    "# qzcom registration store: kind, identity, then the entry's fields; tab-separated";

// A line of a store as it was read: an entry, or a line that holds none (a comment, a blank line,
// a line without a tab), kept as it stood so that a writer gives it back unchanged.
struct Line {
    std::optional<Entry> entry;
    std::string text;
};

// The entry of a line: its kind, then a field after each tab; none for a line without a tab.
std::optional<Entry> entryOf(std::string_view line) {
    if (line.empty() || line[0] == '#' || line.find('\t') == std::string_view::npos)
        return std::nullopt;
    Entry e;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const auto tab = line.find('\t', start);
        std::string part(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (first)
            e.kind = std::move(part);
        else
            e.fields.push_back(std::move(part));
        first = false;
        if (tab == std::string_view::npos)
            return e;
        start = tab + 1;
    }
}

std::vector<Line> parseLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        const std::string_view raw =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Carriage returns at the end of a line are its line end (CR LF, or stray ones), not the
        // last field's text: every entry then writes back as it was read.
        std::string_view line = raw;
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (std::optional<Entry> e = entryOf(line))
            lines.push_back({std::move(e), {}});
        else
            lines.push_back({std::nullopt, std::string(raw)});
    }
    return lines;
}

std::vector<Entry> parse(std::string_view text) {
    std::vector<Entry> entries;
    for (Line& line : parseLines(text))
        if (line.entry)
            entries.push_back(std::move(*line.entry));
    return entries;
}

void appendEntry(std::string& out, const Entry& e) {
    out += e.kind;
    for (const std::string& f : e.fields)
        out += "\t" + f;
    out += "\n";
}

std::string serialise(const std::vector<Entry>& entries) {
    std::string out = std::string(header) + "\n";
    for (const Entry& e : entries)
        appendEntry(out, e);
    return out;
}

std::string serialise(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines) {
        if (line.entry)
            appendEntry(out, *line.entry);
        else
            out += line.text + "\n";
    }
    return out;
}

std::string keyOf(const Entry& e) {
    std::string id = e.fields.empty() ? std::string() : e.fields[0];
    for (char& c : id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e.kind + "\t" + id;
}

// Field text without tabs or line breaks, which would break the line format.
std::string clean(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The field of an entry that names a library file, if its kind has one.
std::string* libraryField(Entry& e) {
    const std::size_t at = e.kind == "class" ? 2 : e.kind == "typelib" ? 3 : 0;
    return at != 0 && e.fields.size() > at ? &e.fields[at] : nullptr;
}

std::string resolvedFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

// A library inside the store's folder, relative to that folder; any other as it is.
std::string relativeToStore(const std::string& library, const std::string& storeFolder) {
    const std::string prefix = resolvedFolder(storeFolder) + "/";
    return library.compare(0, prefix.size(), prefix) == 0 && library.size() > prefix.size()
               ? library.substr(prefix.size())
               : library;
}

std::string absoluteFromStore(const std::string& library, const std::string& storeFolder) {
    return library.empty() || library[0] == '/' ? library : storeFolder + "/" + library;
}

} // namespace

std::string storePath() {
    if (const char* p = std::getenv("QZCOM_REGISTRY"); p && *p)
        return p;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/qzcom/registry.txt";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/qzcom/registry.txt";
}

std::string systemStorePath() {
    const std::string library = qz::detail::libraryFile(reinterpret_cast<const void*>(&systemStorePath));
    if (library.empty())
        return {};
    return folderOf(library) + "/" QZ_COMPONENT_FOLDER "/registry.txt";
}

std::vector<std::string> searchedStores() {
    std::vector<std::string> stores{storePath()};
    if (std::string system = systemStorePath(); !system.empty() && system != stores.front())
        stores.push_back(std::move(system));
    return stores;
}

std::string searchedStoresText() {
    std::string list;
    for (const std::string& store : searchedStores()) {
        std::string item = store;
        try {
            detail::readStoreText(store);
        } catch (const StoreError& e) {
            item = e.what();
        }
        list += (list.empty() ? "" : ", ") + item;
    }
    return list;
}

std::vector<Entry> parseStore(std::string_view text) {
    return parse(text);
}

std::string storeText(const std::vector<Entry>& entries) {
    return serialise(entries);
}

std::vector<Entry> readStore() {
    try {
        return readStoreFile(storePath());
    } catch (const StoreError&) {
        return {};
    }
}

std::vector<Entry> readStoreFile(const std::string& path) {
    const std::optional<std::string> text = detail::readStoreText(path);
    return text ? parse(*text) : std::vector<Entry>{};
}

namespace {
std::optional<ClassRecord> classFrom(const Entry& e) {
    if (e.kind != "class" || e.fields.size() < 3)
        return std::nullopt;
    auto clsid = guidFromText(e.fields[0]);
    if (!clsid)
        return std::nullopt;
    return ClassRecord{*clsid, fromUtf8(e.fields[1]), e.fields[2],
                       e.fields.size() > 3 ? fromUtf8(e.fields[3]) : u"Apartment"};
}
} // namespace

namespace {
// The first class of the searched stores that matches; a store that cannot be read is passed over.
template <class Match>
std::optional<ClassRecord> findInStores(Match matches) {
    for (const std::string& store : searchedStores()) {
        std::vector<Entry> entries;
        try {
            entries = readStoreFile(store);
        } catch (const StoreError&) {
            continue; // searchedStoresText() says why
        }
        for (const Entry& e : entries)
            if (auto c = classFrom(e); c && matches(*c)) {
                c->library = absoluteFromStore(c->library, folderOf(storeFile(store)));
                return c;
            }
    }
    return std::nullopt;
}
} // namespace

std::optional<ClassRecord> findClass(const CLSID& clsid) {
    return findInStores([&](const ClassRecord& c) { return c.clsid == clsid; });
}

std::optional<ClassRecord> findProgId(std::u16string_view progId) {
    return findInStores([&](const ClassRecord& c) { return sameName(c.progId, progId); });
}

std::vector<Entry> entriesOf(const Module& module) {
    const TypeLibrary& lib = module.typeLibrary();
    const std::string path = clean(module.path());
    const std::string libid = guidTextUtf8(lib.libid);
    std::vector<Entry> out;
    for (const CoclassDesc& c : lib.coclasses) {
        const ClassEntry* e = module.findClass(c.clsid);
        out.push_back({"class",
                       {guidTextUtf8(c.clsid), clean(toUtf8(c.progId)), path,
                        clean(toUtf8(e ? e->threading : u"Apartment"))}});
    }
    for (const InterfaceDesc* i : lib.interfaces) {
        out.push_back({"interface", {guidTextUtf8(i->iid), clean(toUtf8(i->name)), libid}});
        for (const AliasDesc& a : i->aliases)
            out.push_back({"interface", {guidTextUtf8(a.iid), clean(toUtf8(a.name)), libid}});
    }
    if (!lib.name.empty())
        out.push_back(
            {"typelib",
             {libid, clean(toUtf8(lib.name)),
              std::to_string(lib.version.majorVersion) + "." + std::to_string(lib.version.minorVersion),
              path}});
    return out;
}

namespace {

// The update of the store file under its lock; how many entries went.
std::size_t updateFile(const std::string& file, const std::vector<Entry>& remove,
                       const std::vector<Entry>& add) {
    // Looked at before anything is made beside it (a FIFO, a device), or for nothing.
    if (!detail::storeFileThere(file) && add.empty())
        return 0;
    detail::makeStoreFolder(file);
    detail::StoreLock lock(file);
    detail::removeStaleTemporaries(file);

    const std::optional<std::string> text = detail::readStoreText(file);
    std::vector<Line> lines = text ? parseLines(*text) : std::vector<Line>{};
    if (lines.empty())
        lines.push_back({std::nullopt, header});
    std::set<std::string> gone;
    for (const Entry& e : remove)
        gone.insert(keyOf(e));
    const std::size_t before = lines.size();
    std::erase_if(lines, [&](const Line& line) { return line.entry && gone.count(keyOf(*line.entry)); });
    const std::size_t removed = before - lines.size();
    if (removed == 0 && add.empty())
        return 0;
    for (Entry e : add) {
        if (std::string* library = libraryField(e))
            *library = relativeToStore(*library, folderOf(file));
        lines.push_back({std::move(e), {}});
    }
    detail::replaceStoreFile(file, serialise(lines));
    return removed;
}

} // namespace

HRESULT update(const std::vector<Entry>& remove, const std::vector<Entry>& add, std::size_t* removed) {
    const std::string path = storePath();
    try {
        // Through a symbolic link to the file it names: the link stays, and the lock and the
        // temporary file are the named file's, in its folder.
        const std::size_t gone = updateFile(storeFile(path), remove, add);
        if (removed)
            *removed = gone;
        return S_OK;
    } catch (const StoreError& e) {
        setErrorInfo(e.hr(), numberOf(e.hr()), u"", fromUtf8(std::string("store ") + e.what()));
        return e.hr();
    }
}

} // namespace qz::registry
