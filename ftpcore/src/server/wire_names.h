// Names on the wire after OPTS UTF8 ON: UTF-8 there, ANSI (code page 1252)
// inside the engine, with nothing lost or guessed in either direction.
#pragma once

#include <string>

#include "server/server_records.h"

namespace ftpcore::server {

enum class WireName { ok, notUtf8, notAnsi };

// The ANSI form of a name the client sent. Without UTF-8 names the bytes
// are the name as they are. A malformed sequence (overlong, a surrogate,
// cut short, a stray continuation byte) is `notUtf8`; a character that
// ANSI lacks is `notAnsi`: a name is taken whole or refused, never cut
// into a different one.
WireName nameFromWire(const ServerSession& s, const std::string& wire, std::string* ansi);

// ANSI text (a reply or a listing line) as the client reads it. A byte
// that ANSI leaves unassigned goes out as U+FFFD, which no name here has,
// so it can never be sent back as another file's name.
std::string textToWire(const ServerSession& s, const std::string& ansi);

}  // namespace ftpcore::server
