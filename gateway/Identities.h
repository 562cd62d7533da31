#pragma once
// Identities of the type library QZ_VORTAK and of the service classes. The record classes and
// the envelope carry theirs in their definition files.

#include "qzcom/Types.h"

inline constexpr GUID LIBID_QZ_VORTAK = qz::guid("{AFA3E351-2083-44FF-B9D2-CD15805CB4A0}");
inline constexpr unsigned short qzVortakTypeLibraryMajor = 27;
inline constexpr unsigned short qzVortakTypeLibraryMinor = 2;

inline constexpr CLSID CLSID_Interface = qz::guid("{37D25E45-A02F-43F6-A53E-DE1C43DDEB16}");
inline constexpr CLSID CLSID_InterfaceStub = qz::guid("{E974C21A-278A-4C8C-B483-F0006399DA96}");
