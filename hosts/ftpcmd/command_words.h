// What ftpcmd itself reads in a command line before the engine runs it:
// the words that leave the program, and an `open` that names a port.
#pragma once

#include <optional>
#include <string>

// quit, exit (as the engine abbreviates them) and bye, without arguments.
bool leavesProgram(const std::string& line);

// A bare `open` (no server named).
bool isBareOpen(const std::string& line);

// `open HOST:PORT ...`: the line without the port, and the port. A name
// with more than one colon (an IPv6 address) is left alone.
struct OpenWithPort {
  std::string line;
  unsigned port;
};
std::optional<OpenWithPort> openWithPort(const std::string& line);

// The server an `open` line names (its second word), or "".
std::string openedServer(const std::string& line);

// An open or user line that carries a password (kept out of the history).
bool holdsSecret(const std::string& line);
