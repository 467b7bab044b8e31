// The local file a receive writes: the caller's directory and name, or a
// name made from the server's, always a single component inside the
// chosen directory.
#pragma once

#include <string>

#include "session/session.h"

namespace ftpcore {

inline constexpr size_t kLocalPathLimit = 127;  // what FILEKIT accepts

// The last component of a server path, for any of the servers' path forms.
std::string serverNamePart(const char* serverName);

// 0 with the path filled, or the FILEKIT error (5) when no usable local
// name results.
WORD makeLocalPath(const FTPSETTINGS& settings, const Session& s, const char* localName, const char* localDirectory,
                   const char* serverName, std::string* path);

// A name made from outside text must not name a directory or climb out of one.
bool isPlainLocalName(const std::string& name);

}  // namespace ftpcore
