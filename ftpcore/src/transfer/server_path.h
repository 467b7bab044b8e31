// The server path a send writes to: relative to a directory chosen in the
// client's server tree, in the server's own spelling, with the options
// some servers want after the name.
#pragma once

#include <string>

#include "session/session.h"
#include "transfer/transfer_options.h"

namespace ftpcore {

// 0 with the path, or 24 when the server's path form cannot express it.
short buildServerPath(const Session& s, const TransferOptions& options, const char* serverName,
                      const char* targetDirectory, short targetLevel, std::string* path);

// HP 3000 files are made with a record limit; 0 when none is needed.
DWORD hp3000Records(char method, DWORD size);

// The 128-byte header a Macintosh server wants in front of a binary file.
inline constexpr int kMacBinaryHeader = 128;
bool isMacBinaryHeader(const BYTE* header, int length);

}  // namespace ftpcore
