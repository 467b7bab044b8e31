// SIZE where the server lists it: a file's size without listing it.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace ftpcore {

// The size a "213 <digits>" reply names: false for any other reply, for
// digits that do not fit 64 bits, and for anything after them but spaces.
bool readSizeReply(const char* reply, uint64_t* size);

// Whether SIZE may be sent: the server listed it and the session allows it.
bool sizeQueryAllowed(const Session& s);

// Sends SIZE for `serverName`; *known tells whether the reply gave a size.
// The control connection's error, or 0 (also when the server refused).
short askServerSize(Session& s, FTPSETTINGS* settings, const char* serverName, FTPNOTIFY* notify, bool* known,
                    uint64_t* size);

}  // namespace ftpcore
