// The local file a receive writes: the caller's directory and name, or a
// name made from the server's, always a single component inside the
// chosen directory.
#pragma once

#include <string>

#include "session/session.h"

namespace ftpcore {

// The longest local path FILEKIT takes for a path's drive, without the
// terminator (127, or more on a long-name drive).
size_t localPathLimit(const std::string& path);

// The last component of a server path, for any of the servers' path forms.
std::string serverNamePart(const char* serverName);

// 0 with the path filled, or the FILEKIT error (5) when no usable local
// name results.
WORD makeLocalPath(const FTPSETTINGS& settings, const Session& s, const char* localName, const char* localDirectory,
                   const char* serverName, std::string* path);

// A name made from outside text must not name a directory or climb out of one.
bool isPlainLocalName(const std::string& name);

}  // namespace ftpcore
