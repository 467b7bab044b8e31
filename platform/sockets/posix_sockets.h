// The POSIX side that both socket modules share: a table of socket numbers,
// Berkeley error numbers from errno, and the calls themselves. Each module
// links its own hidden copy and keeps its own table. This header stays free of
// the host's socket headers, whose macros share names with the socket
// libraries' constants; numbers cross it in a neutral form.
//
// A call that answers "would block" registers its descriptor for the next
// idle wait, so that a caller's wait loop can sleep until the socket moves.
#pragma once

#include <platform/types.h>

#include <string>
#include <vector>

namespace sockets {

constexpr int kInterrupted = 4;
constexpr int kBadFile = 9;
constexpr int kFault = 14;
constexpr int kInvalid = 22;
constexpr int kTooManyFiles = 24;
constexpr int kWouldBlock = 35;
constexpr int kInProgress = 36;
constexpr int kAlready = 37;
constexpr int kNotSocket = 38;
constexpr int kMessageSize = 40;
constexpr int kNoProtocolOption = 42;
constexpr int kProtocolNotSupported = 43;
constexpr int kSocketTypeNotSupported = 44;
constexpr int kFamilyNotSupported = 47;
constexpr int kNoBuffers = 55;
constexpr int kNotConnected = 57;
// Name lookups (the Windows Sockets numbers less 10000).
constexpr int kHostNotFound = 1001;
constexpr int kTryAgain = 1002;
constexpr int kNoRecovery = 1003;
constexpr int kNoData = 1004;

// An IPv4 or IPv6 address and port, all in network order. The IPv4 fields
// come first so that the 16-bit callers' brace form {address, port} keeps
// meaning IPv4.
struct Address {
  DWORD address = 0;
  WORD port = 0;
  bool v6 = false;
  BYTE address6[16] = {};
  DWORD flowInfo = 0;
  DWORD scope = 0;
};

enum class Option { ReuseAddress, KeepAlive, OutOfBandInline, SendBuffer, ReceiveBuffer, NoDelay, V6Only, Ignored };

enum class Kind { Stream, Datagram };

// Result of a call: the value (-1 on failure) and the Berkeley error.
struct Outcome {
  int result;
  int error;
};

struct Socket {
  int fd = -1;
  bool v6 = false;  // made for IPv6 addresses
  bool nonBlocking = false;
  bool listening = false;
  // Asynchronous selection (Windows Sockets only).
  UINT watchId = 0;
  HWND window = 0;
  UINT message = 0;
  LONG events = 0;
  LONG armed = 0;  // events that may be posted again
  bool connecting = false;
  // The Berkeley number of an error that ended the connection (a reset).
  // The host reports such an error to one call only and reads 0 after it,
  // which a caller would take for an orderly end; it is kept here and
  // reported to every later receive and send.
  int connectionError = 0;
};

// Socket numbers first..last map to descriptors. A number that is not in
// use, or no longer, is refused as "not a socket".
class SocketTable {
 public:
  SocketTable(int first, int last);
  int insert(int fd);  // -1 when full
  Socket* find(int number);
  void erase(int number);
  int first() const { return first_; }
  int size() const { return int(slots_.size()); }
  Socket* at(int index) { return slots_[size_t(index)].fd < 0 ? nullptr : &slots_[size_t(index)]; }

 private:
  int first_;
  size_t next_ = 0;
  std::vector<Socket> slots_;
};

int berkeleyError(int hostErrno);

Outcome createSocket(SocketTable& table, Kind kind, bool v6 = false);
Outcome setNonBlocking(Socket& s, bool on);
Outcome bindSocket(Socket& s, Address address);
Outcome connectSocket(Socket& s, Address address);
Outcome listenSocket(Socket& s, int backlog);
Outcome acceptSocket(SocketTable& table, Socket& s, Address* peer);
Outcome receiveBytes(Socket& s, char* buffer, int length, bool outOfBand, bool peek);
Outcome sendBytes(Socket& s, const char* buffer, int length, bool outOfBand);
// Up to length bytes from a host file's current position, copied by the
// kernel without passing through the caller; the file position moves on by
// what was sent. 0 at the end of the file. An error of the file's own (a
// read that failed) does not end the connection.
Outcome sendFromFile(Socket& s, int fileFd, int length);
Outcome socketName(Socket& s, Address* address, bool peer);
Outcome setOption(Socket& s, Option option, int value);
Outcome setLinger(Socket& s, bool on, int seconds);
Outcome shutdownSocket(Socket& s, int how);
Outcome bytesReadable(Socket& s);
int pendingError(Socket& s);  // the Berkeley number of a failed connect, or 0
void closeSocket(SocketTable& table, int number);

// Readiness of sockets, waiting at most timeoutMs (-1: no limit). A poll
// with zero timeout that finds nothing registers the sockets for the next
// idle wait.
struct SelectItem {
  int fd;
  bool read, write, except;
  bool readyRead = false, readyWrite = false, readyExcept = false;
};
Outcome selectSockets(std::vector<SelectItem>& items, int timeoutMs);

// Name lookups. A found host fills the name and up to 8 addresses.
struct HostAnswer {
  std::string name;
  std::vector<DWORD> addresses;
};
int lookupName(const char* name, HostAnswer* answer);  // 0 or a lookup error
int lookupAddress(DWORD address, HostAnswer* answer);
int hostName(char* buffer, int capacity);  // 0 or a Berkeley error

// Lookups of either family (the later socket API's getaddrinfo and
// getnameinfo). Names under "localhost" answer the loopback addresses
// without asking the resolver, IPv6 first, so that no resolver can send
// a local connection elsewhere.
enum class Family { Any, V4, V6 };
struct ResolveQuery {
  Family family = Family::Any;
  bool datagram = false;
  bool passive = false;      // no node: the wildcard address, else loopback
  bool numericHost = false;  // no lookup: the node must be an address literal
  bool numericService = false;
  bool canonicalName = false;
};
struct Resolved {
  std::vector<Address> addresses;  // in the order to be tried
  std::string canonicalName;
};
// 0, or a lookup error (kHostNotFound.., kFamilyNotSupported, kInvalid for
// bad flags, kServiceNotFound, kNoBuffers).
constexpr int kServiceNotFound = 109;
constexpr size_t kMaxResolved = 16;
int resolve(const char* node, const char* service, const ResolveQuery& query, Resolved* out);
struct NameQuery {
  bool numericHost = false;
  bool numericService = false;
  bool nameRequired = false;
  bool datagram = false;
};
int nameOf(const Address& address, const NameQuery& query, std::string* host, std::string* service);

// Address literals of either family: 1 parsed, 0 malformed.
int parseLiteral(bool v6, const char* text, BYTE* address);
// The text form, or false when the capacity (with its null) is too small.
bool formatLiteral(bool v6, const BYTE* address, char* buffer, size_t capacity);

// The dotted forms a.b.c.d, a.b.c, a.b and a with decimal, octal and hex
// parts, as inet_addr takes them; INADDR_NONE (all ones) when malformed.
DWORD parseDotted(const char* text);

// Builds the Windows Sockets host record inside `buffer`: the record, the
// alias and address pointer lists, the addresses and the name. Returns the
// bytes needed; nothing is written when the capacity is smaller.
int buildHostRecord(const HostAnswer& answer, char* buffer, int capacity);

}  // namespace sockets
