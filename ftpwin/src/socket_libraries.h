// Binding a socket library for the transport: loading the module, its
// start-up entry and its version rules. A quiet failure lets selection go on
// to the next transport; a hard one has shown its message and ends the
// program.
#pragma once

#include <platform/types.h>

namespace ftpwin {

enum class Binding { bound, failedQuietly, failedHard };

inline constexpr char kWinsockLibrary[] = "WINSOCK.DLL";
// The lowest versions the program works with, as major and minor.
inline constexpr unsigned kWinsockMinimumMajor = 1, kWinsockMinimumMinor = 1;
inline constexpr unsigned kJsbMinimumMajor = 2, kJsbMinimumMinor = 1;
// The Windows Sockets version asked of WSAStartup: 1.1.
inline constexpr WORD kWinsockRequestedVersion = 0x0101;

// Loads "WINSOCK.DLL" and starts it; on success the program state holds the
// module, its version, its description and its two entries. `onlyChoice`
// makes a module that cannot be loaded a hard failure.
Binding bindWinsock(bool onlyChoice);

// Loads the JSB module that vsl.ini names and checks its version text; on
// success the program state holds the module, its version and its entries.
Binding bindJsb(bool onlyChoice);

// A socket library's version text: digits "." digits "."; FALSE unless both
// points were seen.
bool parseJsbVersion(const char* text, unsigned& major, unsigned& minor);

}  // namespace ftpwin
