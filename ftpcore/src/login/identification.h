// Working out what kind of server is at the other end: from its greeting
// (banner table, version text, the clock an Ondrel server sends), from its
// SYST reply and from the form of its PWD reply.
#pragma once

#include <string>

#include "servertypes/server_types.h"
#include "session/session.h"

namespace ftpcore::login {

inline const char kDefaultVersionPrefix[] = "version ";
inline const char kNoVersionPrefix[] = "^";

// Banner table: sets bannerType, may replace the version prefix, reads the
// server clock of an Ondrel greeting and then the version text.
void identifyGreeting(Session& s, const char* greeting, std::string& versionPrefix);
WORD bannerTypeOf(const char* greeting, const char** versionPrefix);
bool readServerClock(const char* greeting, BYTE clock[6]);
void extractVersion(Session& s, const char* greeting, const std::string& versionPrefix);

// SYST table and the BSD rule.
void identifySystReply(Session& s, const char* reply);

// The server type the PWD reply's form gives, or 0 (the profiles decide).
WORD typeFromPwdReply(Session& s, const char* reply);
// currentDirectory from a PWD reply (kept only when it fits).
void storeCurrentDirectory(Session& s, const char* reply);

}  // namespace ftpcore::login
