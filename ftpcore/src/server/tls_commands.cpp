// AUTH TLS, PBSZ and PROT, and TLS on the server's connections through the
// socket module's TLS entries. The certificate and key come from
// TLS-CERTIFICATE-FILE and TLS-KEY-FILE in the global settings; without
// both (or when they cannot be used) the server offers no TLS. A user
// section's TLS-REQUIRED=1, or the global one, makes USER refuse that user
// on a connection without TLS, before the password can cross in clear, and
// refuses its data connections without PROT P.
#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <cstring>

#include <ftpcore_strings.h>

#include "server/config_store.h"
#include "server/engine.h"
#include "session/tls_state.h"
#include "transport/stack_calls.h"
#include "transport/tls_connection.h"

namespace ftpcore::server {

namespace {

constexpr const char* kCertificateKey = "TLS-CERTIFICATE-FILE";
constexpr const char* kKeyFileKey = "TLS-KEY-FILE";
constexpr const char* kRequiredKey = "TLS-REQUIRED";

template <typename F>
F entry(ServerRecord& server, TlsEntry e) {
  return reinterpret_cast<F>(tlsState(*server.stack).entries[e]);
}

int lastError(ServerRecord& server) {
  return reinterpret_cast<WSA_WSAGETLASTERROR>(server.stack->winsockEntries[wsGetLastError])();
}

void logTlsFailure(ServerRecord& server, int error) {
  char text[160] = "";
  entry<WSA_WSATLSERRORTEXT>(server, tlsErrorText)(error, text, sizeof text);
  logServer(server, FTPSRVN_ERROR, formatText(kLogTlsFailed, text[0] ? text : "TLS cannot start"));
}

}  // namespace

void setUpServerTls(ServerRecord& server) {
  server.tlsRequired = profileNumber(kGlobalSection, kRequiredKey, 0, globalProfile()) != 0;
  std::string certificate = profileString(kGlobalSection, kCertificateKey, "", globalProfile());
  std::string key = profileString(kGlobalSection, kKeyFileKey, "", globalProfile());
  if (certificate.empty() || key.empty() || !tlsAvailable(*server.stack)) return;
  WSATLSSETUP setup{WSATLS_SERVER, nullptr, nullptr, certificate.c_str(), key.c_str()};
  int made = entry<WSA_WSATLSCONTEXT>(server, tlsContext)(&setup);
  if (made == SOCKET_ERROR) return logTlsFailure(server, lastError(server));
  server.tlsContext = made;
}

void freeServerTls(ServerRecord& server) {
  if (server.tlsContext) entry<WSA_WSATLSFREECONTEXT>(server, tlsFreeContext)(server.tlsContext);
  server.tlsContext = 0;
}

bool mustUseTls(const ServerSession& s) {
  if (s.server->tlsRequired) return true;
  std::string name(s.user.name, strnlen(s.user.name, sizeof s.user.name));
  return !name.empty() && GetPrivateProfileInt(name.c_str(), kRequiredKey, 0, userProfile()) != 0;
}

void commandAuth(ServerSession& s, const std::string& arg) {
  if (!s.server->tlsContext) return reply(s, kReplyTlsNotConfigured);
  if (s.tlsControl || s.tlsStartPending) return reply(s, kReplyTlsAlready);
  if (!platform::equalsIgnoreCase(arg, "TLS") && !platform::equalsIgnoreCase(arg, "TLS-C"))
    return reply(s, kReplyAuthMechanism, arg.substr(0, 8).c_str());
  // A login under way starts again inside TLS.
  if (!s.loggedIn) s.loginState = LoginState::expectingUser;
  s.tlsStartPending = true;
  reply(s, kReplyAuthTls);
}

void startControlTls(ServerSession& s) {
  s.tlsStartPending = false;
  // Bytes that came in clear behind AUTH TLS are no commands: a man in the
  // middle could have put them there.
  s.receiveCount = 0;
  s.line.clear();
  s.lineHeld = false;
  ServerRecord& server = *s.server;
  int rc = entry<WSA_WSATLSSTART>(server, tlsStart)(SOCKET(s.controlSocket), server.tlsContext, nullptr,
                                                    INVALID_SOCKET);
  if (rc == SOCKET_ERROR && !wouldBlock(*server.stack, lastError(server))) {
    logTlsFailure(server, lastError(server));
    s.stopRequested = true;
    return;
  }
  // The handshake goes on inside the next reads and writes.
  s.tlsControl = true;
}

void commandPbsz(ServerSession& s, const std::string&) {
  if (!s.tlsControl) return reply(s, kReplyNeedsAuth, "PBSZ");
  // Only 0 is meaningful over TLS; any size asked for is answered with it.
  s.protectionBufferSet = true;
  reply(s, kReplyPbszSet);
}

void commandProt(ServerSession& s, const std::string& arg) {
  if (!s.tlsControl) return reply(s, kReplyNeedsAuth, "PROT");
  if (!s.protectionBufferSet) return reply(s, kReplyProtNeedsPbsz);
  if (platform::equalsIgnoreCase(arg, "P") || platform::equalsIgnoreCase(arg, "C")) {
    s.protectData = platform::equalsIgnoreCase(arg, "P");
    return reply(s, kReplyProtSet, s.protectData ? "P" : "C");
  }
  reply(s, kReplyProtUnknown, arg.substr(0, 8).c_str());
}

bool protectDataSocket(ServerSession& s, int socket) {
  if (!s.protectData) {
    if (!s.loggedIn || !mustUseTls(s)) return true;
    reply(s, kReplyDataNeedsProt);
    return false;
  }
  ServerRecord& server = *s.server;
  // The data connection must resume the control connection's session: a
  // stranger who found the passive port has no such session.
  int rc = entry<WSA_WSATLSSTART>(server, tlsStart)(SOCKET(socket), server.tlsContext, nullptr,
                                                    SOCKET(s.controlSocket));
  if (rc == SOCKET_ERROR && !wouldBlock(*server.stack, lastError(server))) {
    logTlsFailure(server, lastError(server));
    reply(s, kReplyCannotOpenData);
    return false;
  }
  return true;
}

}  // namespace ftpcore::server
