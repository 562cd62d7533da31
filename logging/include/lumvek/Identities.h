#pragma once
// Identities of the type library LumvekLogger: library, classes, interfaces, record, ProgIDs.

#include "qzcom/Types.h"

#include <string_view>

inline constexpr GUID LIBID_LumvekLogger = qz::guid("{819743CF-5EAF-4C7E-95B5-96DB4DEA5711}");
inline constexpr std::u16string_view lumvekTypeLibraryName = u"LumvekLogger";
inline constexpr unsigned short lumvekTypeLibraryMajor = 2;
inline constexpr unsigned short lumvekTypeLibraryMinor = 3;

inline constexpr CLSID CLSID_LogParam = qz::guid("{66E98FBD-1548-4D1A-8DC6-F4AAC060E673}");
inline constexpr CLSID CLSID_LogEnvironment = qz::guid("{6C79CE4D-ED4A-4A93-8257-3B5C00705D7A}");
inline constexpr CLSID CLSID_LogHandler = qz::guid("{02EF1CD2-D804-4459-A973-77430A378322}");

inline constexpr IID IID__LogParam = qz::guid("{83888715-6D6C-4FA0-8724-D21FF6260F39}");
inline constexpr IID IID__LogEnvironment = qz::guid("{A98F5324-A355-4BAD-8641-6C644FB00D51}");
inline constexpr IID IID__LogHandler = qz::guid("{A5786BEF-79EE-48FF-87AA-9AD9C9AA0703}");
// Earlier identities of _LogHandler, answered with the same interface.
inline constexpr IID IID_LogHandler___v0 = qz::guid("{79154A3E-772C-4003-83CF-E69EE0552C2C}");
inline constexpr IID IID_LogHandler___v1 = qz::guid("{68B65B62-FF4C-468A-B53B-1951F0BF90EF}");
inline constexpr IID IID_LogHandler___v2 = qz::guid("{08B45887-D4AF-42FC-A9DD-CA72404C75A9}");

inline constexpr GUID GUID_errStruct = qz::guid("{B441E418-FD97-4B0A-8D84-DCE6B39DB8E9}");

inline constexpr std::u16string_view progIdLogParam = u"LumvekLogger.LogParam";
inline constexpr std::u16string_view progIdLogEnvironment = u"LumvekLogger.LogEnvironment";
inline constexpr std::u16string_view progIdLogHandler = u"LumvekLogger.LogHandler";
