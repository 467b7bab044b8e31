// What a session keeps for TLS: the level and trust asked for, the socket
// module's TLS entries when it has them, the context made from the trust,
// and what the connection carries now. Kept apart from the session record,
// which stays as it was laid out; made at the first use.
#pragma once

#include <platform/winsock_tls.h>

#include <string>

#include <ftpcore.h>

namespace ftpcore {

struct Session;

// The module's TLS entries in binding order.
enum TlsEntry { tlsContext, tlsFreeContext, tlsStart, tlsHandshake, tlsQuery, tlsErrorText, kTlsEntryCount };

struct TlsState {
  WORD level = FTPTLS_OFF;
  bool levelChosen = false;     // set by the caller or a settings file, not by default
  std::string fingerprint;      // the one certificate trusted, or empty
  std::string certificateFile;  // trusted beside the system's, or empty
  FARPROC entries[kTlsEntryCount] = {};
  bool bound = false;  // the module has every entry
  int context = 0;
  std::string contextTrust;  // the trust the context was made from
  bool control = false;      // the control connection is protected
  bool data = false;         // PROT P: data connections are protected
  std::string peerFingerprint;
  std::string host;  // the name the control connection's certificate was checked against
};

TlsState& tlsState(Session& s);
void freeTlsState(Session& s);

}  // namespace ftpcore
