// The server's configuration store inside the engine: profile files,
// keyword tables, lists of lines, users and the address lists.
#pragma once

#include <ftpcore.h>

#include <string>
#include <vector>

#include "server/server_records.h"

namespace ftpcore::server {

inline constexpr const char* kGlobalSection = "FTP Server Global Data";
inline constexpr const char* kUsersSection = "FTP Server Users";
inline constexpr const char* kValidSection = "FTP Server Valid Clients";
inline constexpr const char* kInvalidSection = "FTP Server Invalid Clients";
inline constexpr const char* kRejectionsSection = "FTP Server Rejections";
inline constexpr const char* kMarkerKey = "Ondrel FTP";
inline constexpr size_t kPasswordSplit = 7;

// Keys of the global section beyond the 35 values of the global record
// (whose layout is fixed), read once when the server starts.
// MAX-SESSIONS-PER-ADDRESS: how many sessions one client address may hold
// at once, logged in or not; a connection beyond it is refused with the
// "too many users" reply. 0, the default, sets no limit: the users of a LAN
// behind one router share one address, and a default small enough to stop
// one client would refuse them.
inline constexpr const char* kMaxPerAddressKey = "MAX-SESSIONS-PER-ADDRESS";
inline constexpr WORD kMaxPerAddressDefault = 0;
// PASSIVE-ADDRESS: the IPv4 address PASV names, for a server behind NAT
// whose clients reach it by another address than its own; empty, the
// default, names the control connection's local address.
inline constexpr const char* kPassiveAddressKey = "PASSIVE-ADDRESS";
// PASSIVE-PORTS: "FIRST-LAST", the ports PASV and EPSV listen on (what a
// firewall lets through); empty, the default, takes any free port.
inline constexpr const char* kPassivePortsKey = "PASSIVE-PORTS";
// UTF8-NAMES: 1 (the default) offers UTF8 in FEAT and takes OPTS UTF8 ON;
// 0 keeps every name on the wire in the ANSI code page.
inline constexpr const char* kUtf8NamesKey = "UTF8-NAMES";
inline constexpr WORD kUtf8NamesDefault = 1;

const char* globalProfile();
const char* userProfile();
std::string helpProfile();

std::string profileString(const char* section, const char* key, const char* fallback, const char* file);
// Decimal digits up to the first other character; the default when the key is missing.
WORD profileNumber(const char* section, const char* key, WORD fallback, const char* file);
bool writeProfile(const char* section, const char* key, const char* value, const char* file);
// Every key of a section, however many and however long.
std::vector<std::string> profileKeys(const char* section, const char* file);

// Keyword tables.
struct Keyword {
  const char* name;
  WORD fallback;
};
inline constexpr int kGlobalKeywordCount = int(sizeof(SERVERGLOBAL::values) / sizeof(WORD));
inline constexpr int kUserKeywordCount = int(sizeof(SERVERUSER::values) / sizeof(WORD));
extern const Keyword kGlobalKeywords[kGlobalKeywordCount];
extern const char* const kUserKeywords[kUserKeywordCount];
WORD userDefault(const SERVERGLOBAL& global, int index);

// Lists of lines ("KEY-00", "KEY-01", ...) as a block of zero-terminated
// lines ended by an empty one.
std::vector<std::string> readLines(const char* section, const char* prefix, const char* file);
HGLOBAL linesToBlock(const std::vector<std::string>& lines, short* error);
std::vector<std::string> blockToLines(HGLOBAL block);

// Directory entries of a user record's block.
std::vector<DirectoryEntry> directoriesOf(const SERVERUSER& user);
DirectoryEntry parseDirectory(const std::string& value, bool defaultEntry);

// The address check of a new connection: true when it is allowed.
bool addressAllowed(const BYTE address[4]);
// One more failed login from the address; true when it was just rejected.
bool countFailedLogin(const BYTE address[4], const SERVERGLOBAL& global);
// The same for a peer of either family (address_lists6.cpp): an IPv6 peer
// is checked against IPv6 entries only and counted by its own address.
bool addressAllowed6(const NetAddress& peer);
bool countFailedLogin(const NetAddress& peer, const BYTE address4[4], const SERVERGLOBAL& global);

// Logged-in statistics added at logout, written to disk by a worker
// (statistics_writer.h); drainStatistics returns once all handed over so far
// are on disk.
void addStatistics(const char* user, DWORD seconds, DWORD cpuMilliseconds);
void drainStatistics();

}  // namespace ftpcore::server
