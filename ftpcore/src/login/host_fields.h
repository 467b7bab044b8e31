// Loading a server type's listing layout into the session and the
// settings, and the server's display name.
#pragma once

#include <string>

#include "session/session.h"

namespace ftpcore::login {

// Session fields always; the settings too unless the type is still being
// set up (serverType 256) or no settings record is given.
void applyHostFields(Session& s, FTPSETTINGS* settings);
std::string hostDisplayName(const Session& s, const FTPSETTINGS* settings, int capacity, bool* known);

}  // namespace ftpcore::login
