#pragma once
// GetOSVersion of the log handler: the Windows version as a short text.

#include "qzhost/SystemVersion.h"

#include <string>

namespace lumvek {

// The short text for a filled version record ("95", "98", "3.51", "4.0", "2000", "WinXP",
// the empty text, or "Versione sconosciuta").
std::u16string osVersionName(const OSVERSIONINFOA& info);

// Asks GetVersionExA (size 148, service-pack text of 128 blanks; its result is not looked at)
// and names the version.
std::u16string currentOsVersion();

// The versions on which the handler takes the event log as missing.
bool lacksEventLog(std::u16string_view osVersion);

} // namespace lumvek
