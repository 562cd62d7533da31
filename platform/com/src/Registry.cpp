#include "qzcom/Registry.h"

#include "LibraryFile.h"
#include "qzcom/Guid.h"
#include "qzcom/Text.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The folder of the installed components, below libqzcom's own (set by the build).
#ifndef QZ_COMPONENT_FOLDER
#error "QZ_COMPONENT_FOLDER names the components' folder beside libqzcom"
#endif

namespace qz::registry {

namespace {

constexpr const char* header =
    "# qzcom registration store: kind, identity, then the entry's fields; tab-separated";

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string fileOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty() || folder == "/" || folder == ".")
        return true;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!makeFolders(folderOf(folder)))
        return false;
    return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

std::vector<Entry> parse(std::istream& in) {
    std::vector<Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        // Carriage returns at the end of a line are its line end (CR LF, or stray ones), not the
        // last field's text: every entry then writes back as it was read.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        Entry e;
        std::size_t start = 0;
        bool first = true;
        while (true) {
            const auto tab = line.find('\t', start);
            std::string part = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            if (first)
                e.kind = std::move(part);
            else
                e.fields.push_back(std::move(part));
            first = false;
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (!e.fields.empty())
            entries.push_back(std::move(e));
    }
    return entries;
}

// The entries of the store at path; none when it cannot be opened.
std::vector<Entry> entriesAt(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return {};
    return parse(in);
}

std::string serialise(const std::vector<Entry>& entries) {
    std::string out = std::string(header) + "\n";
    for (const Entry& e : entries) {
        out += e.kind;
        for (const std::string& f : e.fields)
            out += "\t" + f;
        out += "\n";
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

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Temporary files that a writer left behind when it died (only writers holding the lock
// create them, so under the lock every one of them is stale).
void removeStaleTemporaries(const std::string& path) {
    const std::string folder = folderOf(path), prefix = fileOf(path) + ".tmp.";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0)
            unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

class StoreLock {
public:
    explicit StoreLock(const std::string& path) {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~StoreLock() {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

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
    const std::string library = detail::libraryFile(reinterpret_cast<const void*>(&systemStorePath));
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

std::vector<Entry> parseStore(std::string_view text) {
    std::istringstream in{std::string(text)};
    return parse(in);
}

std::string storeText(const std::vector<Entry>& entries) {
    return serialise(entries);
}

std::vector<Entry> readStore() {
    return entriesAt(storePath());
}

std::vector<Entry> readStoreFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        throw std::runtime_error(path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        throw std::runtime_error(path + " is not a file");
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path + ": cannot be read (" + std::strerror(errno) + ")");
    std::vector<Entry> entries = parse(in);
    if (in.bad())
        throw std::runtime_error(path + ": cannot be read");
    return entries;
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
    for (const std::string& store : searchedStores())
        for (const Entry& e : entriesAt(store))
            if (auto c = classFrom(e); c && matches(*c)) {
                c->library = absoluteFromStore(c->library, folderOf(store));
                return c;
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

HRESULT update(const std::vector<Entry>& remove, const std::vector<Entry>& add) {
    const std::string path = storePath();
    if (!makeFolders(folderOf(path)))
        return REGDB_E_WRITEREGDB;
    StoreLock lock(path);
    if (!lock.held())
        return REGDB_E_WRITEREGDB;
    removeStaleTemporaries(path);

    std::vector<Entry> entries = entriesAt(path);
    std::set<std::string> gone;
    for (const Entry& e : remove)
        gone.insert(keyOf(e));
    std::vector<Entry> kept;
    for (Entry& e : entries)
        if (!gone.count(keyOf(e)))
            kept.push_back(std::move(e));
    for (Entry e : add) {
        if (std::string* library = libraryField(e))
            *library = relativeToStore(*library, folderOf(path));
        kept.push_back(std::move(e));
    }

    std::random_device rd;
    const std::string temp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(rd());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return REGDB_E_WRITEREGDB;
    const bool written = writeAll(fd, serialise(kept)) && fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return REGDB_E_WRITEREGDB;
    }
    if (const int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return S_OK;
}

} // namespace qz::registry
