#pragma once
// Identities of the type library Tessaro: library, classes, interfaces, ProgIDs, and the classes
// whose objects it creates and reads.
// The three wrapper interface identities are fixed (the main library's records declare them).

#include "qzcom/Types.h"

#include <string_view>

inline constexpr GUID LIBID_Tessaro = qz::guid("{F81333B6-6C52-4D77-BB7D-DED7AC28DAC2}");
inline constexpr std::u16string_view tessaroTypeLibraryName = u"Tessaro";
inline constexpr unsigned short tessaroTypeLibraryMajor = 1;
inline constexpr unsigned short tessaroTypeLibraryMinor = 0;

inline constexpr IID IID_wrappedString = qz::guid("{00C4A6B1-9A9F-4A99-ACB0-1A35D2CB7989}");
inline constexpr IID IID_wrappedLong = qz::guid("{2CA7C79A-9EFE-485B-B6E0-19737CA9A5C1}");
inline constexpr IID IID_wrappedDouble = qz::guid("{75E1C49B-B1EE-475C-93CB-820D9F613AB4}");
inline constexpr IID IID__Parametro = qz::guid("{1C22CF8E-936C-4C9D-86EB-D9234D851BCF}");
inline constexpr IID IID__PortaDelegata = qz::guid("{5AB522BD-B2C5-4C99-B536-0488D6E6CD59}");
inline constexpr IID IID_norvelLoggerhandler = qz::guid("{E1DBBD87-4481-46D1-87E7-8B160F15FC40}");
inline constexpr IID IID__ConfigReader = qz::guid("{B6D15A36-5F40-4AFE-A674-8AD21A91F818}");
inline constexpr IID IID__PortDefinition = qz::guid("{61DAE81E-27C9-41A7-AFEC-1BBA7BB6F83C}");
inline constexpr IID IID__ErrorDetail = qz::guid("{29E52CF2-F8A4-4662-8FDA-31E4CC87D0B6}");
inline constexpr IID IID__ResourceReport = qz::guid("{20627D26-4B23-4FAE-A4B7-28F77EC6C464}");

inline constexpr CLSID CLSID_wrappedString = qz::guid("{68226865-FC6F-409B-A0BA-CDE048A02534}");
inline constexpr CLSID CLSID_wrappedLong = qz::guid("{B59C1A13-6E36-4DAA-A125-3FDA831DBCBE}");
inline constexpr CLSID CLSID_wrappedDouble = qz::guid("{A97B521D-9715-4DC3-BD9C-8C7D327F509F}");
inline constexpr CLSID CLSID_Parametro = qz::guid("{D1EAC9EC-D856-4BE2-964D-874A35B9661A}");
inline constexpr CLSID CLSID_PortaDelegata = qz::guid("{DAA69A25-7EB4-4D2D-8C7B-692A42A11D07}");
inline constexpr CLSID CLSID_ConfigReader = qz::guid("{5372666E-C212-4489-889B-869179981E18}");
inline constexpr CLSID CLSID_PortDefinition = qz::guid("{867A222A-79FC-4F0E-B33E-1F119D284683}");
inline constexpr CLSID CLSID_ErrorDetail = qz::guid("{6396CC61-CAB3-44F3-BC20-221421BA1643}");
inline constexpr CLSID CLSID_ResourceReport = qz::guid("{E2E1DA7D-58CA-4CE1-B417-8834D5281BFE}");

// The wrapper ProgIDs are also the type names the stub sends for wrapper parameters.
inline constexpr std::u16string_view progIdWrappedString = u"Tessaro.wrappedString";
inline constexpr std::u16string_view progIdWrappedLong = u"Tessaro.wrappedLong";
inline constexpr std::u16string_view progIdWrappedDouble = u"Tessaro.wrappedDouble";
inline constexpr std::u16string_view progIdParametro = u"Tessaro.Parametro";
inline constexpr std::u16string_view progIdPortaDelegata = u"Tessaro.PortaDelegata";
inline constexpr std::u16string_view progIdConfigReader = u"Tessaro.ConfigReader";
inline constexpr std::u16string_view progIdPortDefinition = u"Tessaro.PortDefinition";
inline constexpr std::u16string_view progIdErrorDetail = u"Tessaro.ErrorDetail";
inline constexpr std::u16string_view progIdResourceReport = u"Tessaro.ResourceReport";

// The classes whose objects Tessaro creates from a reply and reads from a request, by the prefix of
// their ProgIDs: the main library's and its own. Fixed here, and not a setting: no reply and no
// configuration can widen what gets created.
inline constexpr std::u16string_view servedProgIdPrefixes[] = {u"QZ_VORTAK.", u"Tessaro."};
