// The server record and the per-connection session record. Both are the
// engine's own (callers hold 16-bit handles), so they use natural alignment.
#pragma once

#include <ftpcore.h>
#include <platform/winsock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "server/machine_facts.h"
#include "session/session.h"
#include "transport/net_address.h"

namespace ftpcore::server {

inline constexpr int kSlots = 32;
inline constexpr int kReceiveSize = 256;
// The longest command line taken, without its end; a longer one is refused
// whole, so that no cut or split line ever runs.
inline constexpr size_t kLineLimit = kReceiveSize;
inline constexpr int kReplyLimit = 255;
// Command indexes run through the command table; a line that names no
// command has the index past its end.
inline constexpr int kCommandCount = 47;
inline constexpr int kUnknownCommand = kCommandCount;

// One directory entry of a user: the rights byte and the DOS path as
// configured, plus the qualified form the rights are matched on.
struct DirectoryEntry {
  BYTE rights;
  std::string path;
  std::string qualified;
};

enum class DataState {
  readCommands,
  sendReply,
  waitData,
  listing,
  sendFile,
  receiveFile,
  transferDone,
  resolving,
  pause,
  close,
};

// The login step a session is at, by its letter.
enum class LoginState : char { expectingUser = 'u', expectingPass = 'p', expectingAccount = 'a', loggedIn = 's' };

enum class DataMode { none, active, passive };
enum class Lookup { none, clientName, email };
enum class Pending { none, list, nlst, mlsd, retr, stor, appe };

struct ServerRecord;

struct ServerSession {
  FTPSERVERSESSION handle = 0;
  ServerRecord* server = nullptr;
  short lastError = 0;
  int slot = -1;
  LONG processId = 0;

  // Where the session's work goes on.
  DataState state = DataState::readCommands;
  DataState afterReply = DataState::readCommands;
  Pending pending = Pending::none;
  LoginState loginState = LoginState::expectingUser;
  int command = kUnknownCommand;
  char type = 'A', format = 'N', structure = 'F', mode = 'S';

  // The user.
  SERVERUSER user{};
  std::vector<DirectoryEntry> directories;
  std::string email;
  std::string account;
  bool noWelcome = false;
  bool loggedIn = false;
  // Wrong passwords on this connection; the answer to one waits until
  // pauseUntil, then the session goes on with afterPause.
  int failedPasswords = 0;
  DWORD pauseUntil = 0;
  DataState afterPause = DataState::readCommands;
  BYTE rights = 0;
  std::string currentDirectory;  // "C:\DIR", as the DOS layer takes it
  std::string driveMemory[26];
  char status[25] = "";

  // The control connection.
  int controlSocket = -1;
  char receive[kReceiveSize];
  int receiveCount = 0;
  std::string line;
  bool lineTooLong = false;          // the line under way is skipped up to its end
  bool afterCarriageReturn = false;  // a line feed now ends no line
  bool lineHeld = false;             // `line` waits for the running transfer to end
  size_t argument = 0;
  std::string output;  // reply bytes still to send
  bool stopRequested = false;
  WORD inUse = 0;
  std::string renameFrom;
  bool renamePending = false;
  // OPTS UTF8 ON: names and replies on the wire are UTF-8, the engine's
  // own text stays ANSI.
  bool utf8Names = false;
  // The facts MLSD and MLST give (kFact* bits, OPTS MLST chooses them).
  WORD machineFacts = kAllFacts;
  // TLS (AUTH TLS, PBSZ, PROT): the control connection starts it once the
  // 234 reply has gone; data connections under PROT P resume its session.
  bool tlsStartPending = false;
  bool tlsControl = false;
  bool protectionBufferSet = false;
  bool protectData = false;

  // Data connections and transfers.
  DataMode dataMode = DataMode::none;
  // EPSV ALL: the client takes only extended passive mode from now on.
  bool extendedPassiveOnly = false;
  BYTE portAddress[4] = {};
  WORD portNumber = 0;
  int dataSocket = -1;
  int listenSocket = -1;
  bool connectInProgress = false;
  HGLOBAL bufferHandle = 0;
  BYTE* buffer = nullptr;
  DWORD bufferSize = 0;
  DWORD bufferFill = 0;
  DWORD bufferSent = 0;
  QFILEHANDLE file = 0;
  std::string fileName;  // qualified, for the "in use" checks
  std::string shownName;
  DWORD fileSize = 0;
  DWORD allocated = 0;
  DWORD transferred = 0;
  // REST: where the next RETR or STOR starts; the file is read up to it
  // (restartSkip bytes still to pass) before any data moves.
  uint64_t restartAt = 0;
  DWORD restartSkip = 0;
  bool restartTruncate = false;  // a STOR from inside the file cuts it there
  bool sending = false;
  bool receiving = false;
  // A STOR over an existing file empties it only once the upload has
  // begun, so that an upload that never comes costs the file nothing.
  bool truncatePending = false;
  // Listings.
  QFILEMATCH match = 0;
  bool matchFromStat = false;
  bool listDirectories = true;
  BYTE listRights = 0;
  LONG listFiles = 0, listDirs = 0, listBytes = 0;
  std::string listDirectory;  // the directory an MLSD lists
  std::string listText;       // lines not yet sent
  bool listEnded = false;

  // Addresses.
  BYTE clientAddress[4] = {};
  BYTE serverAddress[4] = {};
  // The control connection's ends of either family; for an IPv6 peer the
  // four-byte fields stay 0.0.0.0 and every IPv4-only command is refused.
  NetAddress client;
  NetAddress local;
  NetAddress activeTarget;  // EPRT's address and port
  char clientName[64] = "";
  // The asynchronous name lookup under way (the client's name or an
  // e-mail host) and the record its answer is written to; the socket
  // module fills only a record aligned for its pointers.
  HANDLE lookup = 0;
  Lookup lookupFor = Lookup::none;
  DWORD lookupDeadline = 0;
  bool lookupFound = false;
  BYTE lookupAddress[4] = {};
  alignas(void*) char lookupAnswer[1024] = {};
  BYTE greetingClock[6] = {};

  // Limits, all in milliseconds (0: none).
  WORD filter = 0;
  DWORD maxIdle = 0, maxLogin = 0, maxLoggingIn = 0;
  DWORD sessionTimeout = 0;  // TIMEOUT-SESSION
  DWORD slice = 50, boost = 200, carried = 0;
  DWORD loginTime = 0, lastCommand = 0, connectTime = 0;
  // MAX-LOGGING-IN-TIME counts from the connection or the last logout;
  // commands do not renew it, so a client that never logs in cannot keep
  // its slot with commands, or with bytes that never make one.
  DWORD loggingInSince = 0;
  DWORD stallDeadline = 0, waitDeadline = 0, recheckDeadline = 0;
  bool recheckPending = false;
  bool endedIdle = false;
  DWORD cpuMilliseconds = 0;
  PLATFORMTIME connectedAt{};
  SERVERGLOBAL global{};
};

struct ServerRecord {
  FTPSERVERHANDLE handle = 0;
  FTPHANDLE listening = 0;
  Session* stack = nullptr;
  int listenSocket = -1;
  bool listenV6 = false;  // the listener is IPv6 (with "::", IPv4 peers too)
  int sessions = 0;
  int loggedIn = 0;
  int anonymous = 0;
  DWORD roundSlice = 50;
  DWORD roundDeadline = 0;
  bool qaMode = false;
  int passthrough = -1;
  bool protectFromOwners = false;
  LONG nextProcessId = 0;
  ServerSession* slots[kSlots] = {};
  HWND window = 0;
  bool eventDriven = false;
  bool lookupsDisabled = false;
  WORD maxPerAddress = 0;  // MAX-SESSIONS-PER-ADDRESS, 0: no limit
  char reply[256] = "";
  char startText[64] = "";
  std::string protectedPath;
  // Passive mode: the address to announce (announceSet false: the control
  // connection's local address) and the ports to listen on (0, 0: any).
  bool announceSet = false;
  BYTE announceAddress[4] = {};
  WORD passiveFirst = 0, passiveLast = 0;
  WORD passiveNext = 0;     // the port last given out
  bool utf8Offered = true;  // UTF8-NAMES
  SERVERGLOBAL global{};
  int tlsContext = 0;        // the certificate and key, when configured and usable
  bool tlsRequired = false;  // TLS-REQUIRED=1: every user must log in over TLS
};

ServerRecord* findServer(FTPSERVERHANDLE handle);
ServerSession* findServerSession(FTPSERVERSESSION handle);
FTPSERVERHANDLE registerServer(ServerRecord* server);
FTPSERVERSESSION registerServerSession(ServerSession* session);
void forgetServer(FTPSERVERHANDLE handle);
void forgetServerSession(FTPSERVERSESSION handle);

}  // namespace ftpcore::server
