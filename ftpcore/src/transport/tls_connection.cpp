// TLS on the session's connections (see tls_connection.h).
#include "transport/tls_connection.h"

#include <cstring>

#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/tls_state.h"
#include "session/wait_loop.h"
#include "transport/control_connection.h"
#include "transport/stack_calls.h"

namespace ftpcore {

namespace {

constexpr const char* kTlsNames[kTlsEntryCount] = {"WSATLSCONTEXT",   "WSATLSFREECONTEXT", "WSATLSSTART",
                                                   "WSATLSHANDSHAKE", "WSATLSQUERY",       "WSATLSERRORTEXT"};

template <typename F>
F entry(TlsState& t, TlsEntry e) {
  return reinterpret_cast<F>(t.entries[e]);
}

int lastError(Session& s) { return reinterpret_cast<WSA_WSAGETLASTERROR>(s.winsockEntries[wsGetLastError])(); }

void freeContext(TlsState& t) {
  if (t.context) entry<WSA_WSATLSFREECONTEXT>(t, tlsFreeContext)(t.context);
  t.context = 0;
  t.contextTrust.clear();
}

// The client context for the trust asked for now; remade when it changed.
short clientContext(Session& s, TlsState& t) {
  std::string trust = t.fingerprint + '\n' + t.certificateFile;
  if (t.context && trust == t.contextTrust) return kOk;
  freeContext(t);
  WSATLSSETUP setup{WSATLS_CLIENT, t.certificateFile.empty() ? nullptr : t.certificateFile.c_str(),
                    t.fingerprint.empty() ? nullptr : t.fingerprint.c_str(), nullptr, nullptr};
  int made = entry<WSA_WSATLSCONTEXT>(t, tlsContext)(&setup);
  if (made == SOCKET_ERROR) return foldError(s, lastError(s));
  t.context = made;
  t.contextTrust = trust;
  return kOk;
}

}  // namespace

TlsState& tlsState(Session& s) {
  if (!s.tls) s.tls = new TlsState;
  return *s.tls;
}

void freeTlsState(Session& s) {
  if (!s.tls) return;
  if (s.tls->bound) freeContext(*s.tls);
  delete s.tls;
  s.tls = nullptr;
}

void bindTlsEntries(Session& s, HINSTANCE module) {
  TlsState& t = tlsState(s);
  t.bound = true;
  for (int i = 0; i < kTlsEntryCount; ++i) {
    t.entries[i] = GetProcAddress(module, kTlsNames[i]);
    t.bound = t.bound && t.entries[i];
  }
}

bool tlsAvailable(Session& s) { return s.stackKind == kStackWinsock && s.tls && s.tls->bound; }

short protectControlConnection(Session& s, FTPSETTINGS* settings, const char* hostName) {
  if (!tlsAvailable(s)) return kTlsUnavailable;
  TlsState& t = *s.tls;
  if (short made = clientContext(s, t)) return made;
  t.host = hostName ? hostName : "";
  // Bytes that came in clear behind the 234 reply are no replies: a man in
  // the middle could have put them there.
  s.receiveCount = 0;
  WaitLoop wait(s, settings, FTPNUM_TIMEOUT_CONNECT);
  int rc = entry<WSA_WSATLSSTART>(t, tlsStart)(SOCKET(s.controlSocket), t.context, hostName, INVALID_SOCKET);
  for (;;) {
    if (rc != SOCKET_ERROR) break;
    int error = lastError(s);
    if (!wouldBlock(s, error)) return foldError(s, error);
    tickStep(s);
    if (wait.expired()) return kTimedOut;
    if (s.cancelRequested) {
      markCancelled(s);
      return kCancelled;
    }
    wait.pause();
    rc = entry<WSA_WSATLSHANDSHAKE>(t, tlsHandshake)(SOCKET(s.controlSocket));
  }
  WSATLSINFO info;
  if (entry<WSA_WSATLSQUERY>(t, tlsQuery)(SOCKET(s.controlSocket), &info) == 0)
    t.peerFingerprint = info.peerFingerprint;
  t.control = true;
  return kOk;
}

short protectDataConnection(Session& s) {
  if (!s.tls || !s.tls->data || !tlsAvailable(s)) return kOk;
  TlsState& t = *s.tls;
  int rc = entry<WSA_WSATLSSTART>(t, tlsStart)(SOCKET(s.dataSocket), t.context, t.host.c_str(),
                                               SOCKET(s.controlSocket));
  if (rc != SOCKET_ERROR) return kOk;
  int error = lastError(s);
  return wouldBlock(s, error) ? kOk : foldError(s, error);
}

void forgetProtection(Session& s) {
  if (!s.tls) return;
  s.tls->control = false;
  s.tls->data = false;
}

}  // namespace ftpcore
