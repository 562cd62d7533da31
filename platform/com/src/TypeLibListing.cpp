/*
 * Writes a type library as UTF-8 text, one tab-separated line per entry, with the kind of entry in
 * the first field. The library comes first, then the coclasses, the interfaces each followed by
 * its members, the aliases, and the records each followed by its fields. Entries keep the order of
 * the lists they come from; nothing is sorted here.
 */
#include "qzcom/Describe.h"
#include "qzcom/Guid.h"
#include "qzcom/Text.h"

#include <cstdio>

namespace qz {

namespace {

std::string hexFlags(std::uint32_t flags) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", flags);
    return buf;
}

// The cast shows a negative id as its 32-bit pattern: -4 becomes 0xFFFFFFFC.
std::string dispidText(DISPID id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<std::uint32_t>(id));
    return buf;
}

std::string versionText(Version v) {
    return std::to_string(v.majorVersion) + "." + std::to_string(v.minorVersion);
}

// An empty field still gets its tab, so a coclass without a default interface keeps its six
// columns.
void line(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& f : fields) {
        if (!first)
            out += '\t';
        out += f;
        first = false;
    }
    out += '\n';
}

} // namespace

std::string typeLibraryListing(const TypeLibrary& lib) {
    std::string out;
    line(out, {"library", toUtf8(lib.name), guidTextUtf8(lib.libid), versionText(lib.version)});
    for (const CoclassDesc& c : lib.coclasses)
        line(out, {"coclass", toUtf8(c.name), guidTextUtf8(c.clsid), hexFlags(c.typeFlags), toUtf8(c.progId),
                   c.defaultInterface ? toUtf8(c.defaultInterface->name) : std::string()});
    for (const InterfaceDesc* i : lib.interfaces) {
        line(out, {"interface", toUtf8(i->name), guidTextUtf8(i->iid), hexFlags(i->typeFlags),
                   versionText(i->version)});
        for (const MemberDesc& m : i->members) {
            std::u16string params;
            for (const ParamDesc& p : m.params) {
                if (!params.empty())
                    params += u",";
                params += p.text();
            }
            line(out, {"member", toUtf8(i->name), toUtf8(m.name), dispidText(m.dispid),
                       toUtf8(kindText(m.kind)), toUtf8(params)});
        }
    }
    // Aliases get a pass of their own, so they follow the last interface and member lines; the
    // fourth field names the interface each belongs to.
    for (const InterfaceDesc* i : lib.interfaces)
        for (const AliasDesc& a : i->aliases)
            line(out,
                 {"alias", toUtf8(a.name), guidTextUtf8(a.iid), toUtf8(i->name), versionText(a.version)});
    for (const RecordDesc* r : lib.records) {
        line(out, {"record", toUtf8(r->name), guidTextUtf8(r->guid)});
        for (const FieldDesc& f : r->fields)
            line(out, {"field", toUtf8(r->name), toUtf8(f.name), toUtf8(f.type.text())});
    }
    return out;
}

} // namespace qz
