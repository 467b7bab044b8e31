// FEAT after login: the server's feature list into the session's record.
#pragma once

#include "session/session.h"

namespace ftpcore {

// Sends FEAT unless the session was told not to (FTPSV_ASK_FEATURES 0)
// and keeps what a 211 reply lists; any other answer leaves the record
// empty, so that the session goes on with the basic commands alone. The
// control connection's error, or 0.
short askServerFeatures(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify);

}  // namespace ftpcore
