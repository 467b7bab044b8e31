// One connection of the stand-in manager over a POSIX socket: connecting
// or listening without blocking, a bounded queue of bytes still to send,
// and the state numbers the manager reports in the control block.
#pragma once

#include <platform/dosnet.h>

#include <string>
#include <vector>

namespace dosnet {

// Bytes a connection accepts for sending before a write takes nothing.
constexpr size_t kSendQueueBytes = 16384;
// Data connections send once this much is queued (or at the next request
// that is not a write).
constexpr size_t kSendBatchBytes = 8192;
// Bytes taken from the socket at once; reads are served from them.
constexpr size_t kReceiveAheadBytes = 65536;

class Connection {
 public:
  ~Connection() { close(true); }

  // Each returns a manager status (DOSNET_OK ...).
  BYTE openActive(const char* host, WORD port);
  BYTE bindPassive(WORD* port);  // binds once; the port it got
  BYTE listenPassive();
  BYTE refresh();  // moves a connect, accept, queue or peer close along
  BYTE read(BYTE* bytes, WORD capacity, WORD* count);
  BYTE write(const BYTE* bytes, WORD count, bool telnet, WORD* taken);
  BYTE interrupt();   // Telnet interrupt-process, in line
  BYTE urgentMark();  // Telnet data mark, as urgent data
  void close(bool reset);

  BYTE state() const { return state_; }
  WORD queued() const { return WORD(queue_.size()); }
  DWORD localAddress() const { return localAddress_; }

 private:
  BYTE flush();
  BYTE fail(int error);
  void established();

  int fd_ = -1;
  BYTE state_ = DOSNET_STATE_CLOSED;
  bool passive_ = false;
  bool lastWasCr_ = false;  // a CR went out as CR LF; a LF right after it is dropped
  DWORD localAddress_ = 0;  // network order, once established
  std::string queue_;
  std::vector<char> inbox_;  // read ahead, served from inboxAt_ on
  size_t inboxAt_ = 0;
};

// The manager's status for a host error number.
BYTE statusFromErrno(int error);

}  // namespace dosnet
