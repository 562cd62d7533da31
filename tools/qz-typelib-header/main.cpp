// qz-typelib-header: writes the C++ header of a component library's own interfaces, read from
// the type library the library carries, for hosts that call it through the vtables.
//
//   qz-typelib-header LIB.so HEADER [--members FILE] [--include NAME]...
//
// Each interface of the library becomes an abstract struct on IDispatch with its IID and its
// members in slot order, named as the library names them (get_X, put_X, putref_X, methods),
// each returning HRESULT with the result through the last pointer; each class gives its CLSID
// and ProgID. Interfaces of other libraries come from the headers named by --include.
// --members writes the interfaces and their members in slot order as
// QZ_PUBLIC_INTERFACE(I) and QZ_PUBLIC_MEMBER(I, member) lines, for checking the header.
//
// Exit codes: 0 written, 1 failure (message on stderr), 2 usage.

#include "qzcom/Describe.h"
#include "qzcom/Guid.h"
#include "qzcom/Text.h"

#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qz::toUtf8;

std::string cppType(const qz::TypeDesc& type) {
    if ((type.vt & VT_ARRAY) != 0)
        return "SAFEARRAY*";
    switch (type.vt) {
    case VT_BSTR:
        return "BSTR";
    case VT_I2:
        return "SHORT";
    case VT_I4:
        return "LONG";
    case VT_UI1:
        return "BYTE";
    case VT_R8:
        return "double";
    case VT_BOOL:
        return "VARIANT_BOOL";
    case VT_VARIANT:
        return "VARIANT";
    case VT_DISPATCH:
        return (type.interfaceName.empty() ? std::string("IDispatch") : toUtf8(type.interfaceName)) + "*";
    case VT_UNKNOWN:
        return (type.interfaceName.empty() ? std::string("IUnknown") : toUtf8(type.interfaceName)) + "*";
    case VT_RECORD:
        if (type.record)
            return toUtf8(type.record().name);
        break;
    default:
        break;
    }
    throw std::runtime_error("no C++ type for automation type " + toUtf8(type.text()));
}

std::string accessorName(const qz::MemberDesc& member) {
    const std::string name = toUtf8(member.name);
    switch (member.kind) {
    case qz::MemberKind::Get:
        return "get_" + name;
    case qz::MemberKind::Let:
        return "put_" + name;
    case qz::MemberKind::Set:
        return "putref_" + name;
    case qz::MemberKind::Method:
        break;
    }
    return name;
}

std::string parameterName(const qz::ParamDesc& param) {
    const std::string name = toUtf8(param.name);
    return name.empty() || name == "RHS" ? std::string("value") : name;
}

// "virtual HRESULT name(T a, U b, R* result) = 0;", one parameter a line when it grows long.
std::string declaration(const qz::MemberDesc& member) {
    std::vector<std::string> parameters;
    for (const qz::ParamDesc& param : member.params)
        parameters.push_back(cppType(param.type) + (param.byRef ? "* " : " ") + parameterName(param));
    if (member.result.vt != VT_VOID)
        parameters.push_back(cppType(member.result) + "* result");
    const std::string head = "    virtual HRESULT " + accessorName(member) + "(";
    std::string line = head;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        line += (i ? ", " : "") + parameters[i];
    line += ") = 0;";
    if (line.size() <= 116)
        return line + "\n";
    std::string wrapped = head + "\n";
    for (std::size_t i = 0; i < parameters.size(); ++i)
        wrapped += "        " + parameters[i] + (i + 1 < parameters.size() ? ",\n" : ") = 0;\n");
    return wrapped;
}

bool ownInterface(const qz::TypeLibrary& lib, const qz::InterfaceDesc& desc) {
    return desc.library.empty() || desc.library == lib.name;
}

std::string headerText(const qz::TypeLibrary& lib, const std::vector<std::string>& includes) {
    const std::string libName = toUtf8(lib.name);
    const std::string version =
        std::to_string(lib.version.majorVersion) + "." + std::to_string(lib.version.minorVersion);
    std::ostringstream out;
    out << "#pragma once\n"
        << "// The interfaces of the type library " << libName << " " << version
        << ", for hosts that call its objects\n"
        << "// through their vtables. Generated from the library's type library by qz-typelib-header:\n"
        << "// do not edit.\n\n"
        << "#include \"qzcom/Com.h\"\n";
    for (const std::string& include : includes)
        out << "#include \"" << include << "\"\n";
    out << "\n#include <string_view>\n\n";
    out << "inline constexpr GUID LIBID_" << libName << " = qz::guid(\"" << qz::guidTextUtf8(lib.libid)
        << "\");\n\n";
    for (const qz::InterfaceDesc* desc : lib.interfaces)
        if (ownInterface(lib, *desc))
            out << "struct " << toUtf8(desc->name) << ";\n";
    for (const qz::InterfaceDesc* desc : lib.interfaces) {
        if (!ownInterface(lib, *desc))
            continue;
        const std::string name = toUtf8(desc->name);
        out << "\nstruct " << name << " : IDispatch {\n"
            << "    QZ_INTERFACE(" << name << ", \"" << qz::guidTextUtf8(desc->iid) << "\")\n";
        for (const qz::MemberDesc& member : desc->members)
            out << declaration(member);
        out << "};\n";
    }
    out << "\n// The classes: identity and ProgID.\n";
    for (const qz::CoclassDesc& coclass : lib.coclasses) {
        const std::string name = toUtf8(coclass.name);
        out << "inline constexpr CLSID CLSID_" << name << " = qz::guid(\"" << qz::guidTextUtf8(coclass.clsid)
            << "\");\n"
            << "inline constexpr std::u16string_view ProgID_" << name << " = u\"" << toUtf8(coclass.progId)
            << "\";\n";
    }
    return out.str();
}

std::string memberList(const qz::TypeLibrary& lib) {
    std::ostringstream out;
    for (const qz::InterfaceDesc* desc : lib.interfaces) {
        if (!ownInterface(lib, *desc))
            continue;
        const std::string name = toUtf8(desc->name);
        out << "QZ_PUBLIC_INTERFACE(" << name << ")\n";
        for (const qz::MemberDesc& member : desc->members)
            out << "QZ_PUBLIC_MEMBER(" << name << ", " << accessorName(member) << ")\n";
    }
    return out.str();
}

// Writes text to path unless the file holds it already, so that its includers are not rebuilt
// for nothing.
void writeFile(const std::string& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() == text)
            return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

const qz::TypeLibrary& typeLibraryOf(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw std::runtime_error("cannot load " + path + ": " + dlerror());
    auto get = reinterpret_cast<const qz::TypeLibrary* (*)()>(dlsym(handle, "QzGetTypeLibrary"));
    const qz::TypeLibrary* lib = get ? get() : nullptr;
    if (!lib)
        throw std::runtime_error(path + " holds no type library");
    return *lib;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() < 2) {
        std::cerr << "usage: qz-typelib-header LIB.so HEADER [--members FILE] [--include NAME]...\n";
        return 2;
    }
    std::string members;
    std::vector<std::string> includes;
    for (std::size_t i = 2; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size() || (arguments[i] != "--members" && arguments[i] != "--include")) {
            std::cerr << "qz-typelib-header: unexpected " << arguments[i] << "\n";
            return 2;
        }
        if (arguments[i] == "--members")
            members = arguments[i + 1];
        else
            includes.push_back(arguments[i + 1]);
    }
    try {
        const std::string library =
            arguments[0].find('/') == std::string::npos ? "./" + arguments[0] : arguments[0];
        const qz::TypeLibrary& lib = typeLibraryOf(library);
        writeFile(arguments[1], headerText(lib, includes));
        if (!members.empty())
            writeFile(members, memberList(lib));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "qz-typelib-header: " << e.what() << "\n";
        return 1;
    }
}
