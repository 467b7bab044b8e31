// TLS on the module's sockets (see platform/winsock_tls.h). OpenSSL does the
// protocol; it reads and writes the socket through a BIO of our own that
// calls the shared socket layer, so a read that would block registers the
// descriptor for the idle wait exactly as a plain RECV does, and a reset
// is kept for every later call.
//
// A socket whose handshake failed stays marked with the failure: its RECV
// and SEND keep failing with that TLS error, so nothing ever falls back to
// plaintext on a socket that was meant to be protected.
#include <platform/kernel.h>
#include <platform/winsock_tls.h>

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "winsock_state.h"
#include "winsock_tls_hooks.h"

#define WINSOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using sockets::Outcome;

// Errors travel as Berkeley-style numbers inside the module (10000 less).
constexpr int tlsError(int wsaNumber) { return wsaNumber - WSABASEERR; }

// Sessions a client keeps for its next data connections, newest last.
constexpr size_t kKeptSessions = 8;
// How long a closing client connection waits for the server's session
// ticket, which follows the handshake in TLS 1.3. A loaded server may take
// longer than a blink to send it, and a data connection without a fresh
// ticket is refused by a server that takes each ticket once.
constexpr int kTicketWaitMs = 250;
constexpr int kTicketReads = 4;
// How long a close waits for a handshake under way to finish, so that a
// transfer of nothing still ends in order.
constexpr DWORD kFinishHandshakeMs = 2000;

// The bytes a private key file may take; a key is a few kilobytes.
constexpr size_t kKeyFileLimit = 64 * 1024;
constexpr unsigned char kSessionContext[] = "ondrel-ftp";

struct Context {
  SSL_CTX* ctx = nullptr;
  WORD role = 0;
  std::string fingerprint;  // normalised: upper-case hex, no colons
  // Sessions the server issued and none has resumed yet. A TLS 1.3 server
  // may take each ticket once only, so every data connection resumes a
  // fresh one when there is one.
  std::deque<SSL_SESSION*> fresh;
};

struct Connection {
  SSL* ssl = nullptr;
  int context = 0;
  bool done = false;
  bool mustResume = false;
  SOCKET controlSocket = INVALID_SOCKET;  // a server's data connection: the one it resumes
  bool closeSent = false;
  int failure = 0;   // a TLS failure that ended the connection, or 0
  int bioError = 0;  // the last socket error the BIO met
};

std::mutex gMutex;
std::map<int, Context> gContexts;
int gNextContext = 1;
std::map<SOCKET, Connection> gConnections;

// ---- The BIO over a socket number --------------------------------------

SOCKET bioSocket(BIO* bio) { return SOCKET(reinterpret_cast<uintptr_t>(BIO_get_data(bio))); }

Connection* connectionOf(SOCKET number) {
  auto found = gConnections.find(number);
  return found == gConnections.end() ? nullptr : &found->second;
}

int finishBioCall(BIO* bio, Outcome outcome, bool reading, size_t* done) {
  BIO_clear_retry_flags(bio);
  if (outcome.result >= 0) {
    *done = size_t(outcome.result);
    return outcome.result > 0 || !reading ? 1 : 0;
  }
  if (outcome.error == sockets::kWouldBlock) {
    if (reading) BIO_set_retry_read(bio);
    else BIO_set_retry_write(bio);
  } else if (Connection* c = connectionOf(bioSocket(bio))) {
    c->bioError = outcome.error;
  }
  return 0;
}

int bioRead(BIO* bio, char* buffer, size_t length, size_t* done) {
  sockets::Socket* s = winsock::table().find(bioSocket(bio));
  if (!s) return 0;
  int capped = length > 0x7FFFFFFF ? 0x7FFFFFFF : int(length);
  return finishBioCall(bio, sockets::receiveBytes(*s, buffer, capped, false, false), true, done);
}

int bioWrite(BIO* bio, const char* buffer, size_t length, size_t* done) {
  sockets::Socket* s = winsock::table().find(bioSocket(bio));
  if (!s) return 0;
  int capped = length > 0x7FFFFFFF ? 0x7FFFFFFF : int(length);
  return finishBioCall(bio, sockets::sendBytes(*s, buffer, capped, false), false, done);
}

long bioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

// The method lives as long as the module; it is freed when it is unloaded.
struct BioMethod {
  BIO_METHOD* method;
  ~BioMethod() { BIO_meth_free(method); }
};

BIO_METHOD* socketBioMethod() {
  static BioMethod kept{[] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "winsock socket");
    BIO_meth_set_read_ex(m, bioRead);
    BIO_meth_set_write_ex(m, bioWrite);
    BIO_meth_set_ctrl(m, bioControl);
    BIO_meth_set_create(m, [](BIO* b) {
      BIO_set_init(b, 1);
      return 1;
    });
    return m;
  }()};
  return kept.method;
}

// ---- Contexts ------------------------------------------------------------

Context* contextOf(SSL_CTX* ctx) {
  for (auto& [id, context] : gContexts)
    if (context.ctx == ctx) return &context;
  return nullptr;
}

void freeSessions(Context& context) {
  for (SSL_SESSION* session : context.fresh) SSL_SESSION_free(session);
  context.fresh.clear();
}

// Keeps each session a server issues (called with the lock held: sessions
// arrive inside reads and handshakes).
int keepNewSession(SSL* ssl, SSL_SESSION* session) {
  Context* context = contextOf(SSL_get_SSL_CTX(ssl));
  if (!context) return 0;
  if (context->fresh.size() == kKeptSessions) {
    SSL_SESSION_free(context->fresh.front());
    context->fresh.pop_front();
  }
  context->fresh.push_back(session);
  return 1;  // the session is ours now
}

std::string normalisedFingerprint(const char* text) {
  std::string hex;
  for (const char* at = text; *at; ++at) {
    if (*at == ':' || *at == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(*at))) return {};
    hex += char(std::toupper(static_cast<unsigned char>(*at)));
  }
  return hex.size() == 2 * SHA256_DIGEST_LENGTH ? hex : std::string();
}

// "AB:CD:..." of the SHA-256 of a certificate; `colons` false leaves them out.
std::string certificateFingerprint(X509* certificate, bool colons) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (!certificate || !X509_digest(certificate, EVP_sha256(), digest, &length)) return {};
  std::string text;
  char byte[4];
  for (unsigned i = 0; i < length; ++i) {
    std::snprintf(byte, sizeof byte, colons && i ? ":%02X" : "%02X", digest[i]);
    text += byte;
  }
  return text;
}

// The key is read from a descriptor whose permissions were checked on that
// same descriptor, so a file swapped after the check is never the one read.
int loadPrivateKey(SSL_CTX* ctx, const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return tlsError(WSATLS_ECERTIFICATE);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return tlsError(WSATLS_ECERTIFICATE);
  }
  if (info.st_mode & (S_IRWXG | S_IRWXO)) {
    ::close(fd);
    return tlsError(WSATLS_EKEYEXPOSED);
  }
  std::vector<char> bytes(kKeyFileLimit);
  size_t got = 0;
  for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;) got += size_t(n);
  ::close(fd);
  EVP_PKEY* key = nullptr;
  if (got < bytes.size()) {
    BIO* memory = BIO_new_mem_buf(bytes.data(), int(got));
    key = PEM_read_bio_PrivateKey(memory, nullptr, nullptr, nullptr);
    BIO_free(memory);
  }
  OPENSSL_cleanse(bytes.data(), bytes.size());
  bool used = key && SSL_CTX_use_PrivateKey(ctx, key) == 1 && SSL_CTX_check_private_key(ctx) == 1;
  EVP_PKEY_free(key);
  return used ? 0 : tlsError(WSATLS_ECERTIFICATE);
}

// With a trusted fingerprint the chain is not judged here; the leaf
// certificate is compared once the handshake is done.
int trustAnyChain(int, X509_STORE_CTX*) { return 1; }

int configure(Context& made, const WSATLSSETUP& setup) {
  SSL_CTX* ctx = made.ctx;
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (setup.role == WSATLS_SERVER) {
    if (!setup.certificateFile || !setup.keyFile) return tlsError(WSATLS_ECERTIFICATE);
    if (SSL_CTX_use_certificate_chain_file(ctx, setup.certificateFile) != 1) return tlsError(WSATLS_ECERTIFICATE);
    if (int failed = loadPrivateKey(ctx, setup.keyFile)) return failed;
    SSL_CTX_set_session_id_context(ctx, kSessionContext, sizeof kSessionContext - 1);
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_SERVER);
    return 0;
  }
  SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  SSL_CTX_sess_set_new_cb(ctx, keepNewSession);
  if (setup.fingerprint && *setup.fingerprint) {
    made.fingerprint = normalisedFingerprint(setup.fingerprint);
    if (made.fingerprint.empty()) return sockets::kInvalid;
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, trustAnyChain);
    return 0;
  }
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  if (SSL_CTX_set_default_verify_paths(ctx) != 1) return tlsError(WSATLS_ECERTIFICATE);
  if (setup.caFile && *setup.caFile && SSL_CTX_load_verify_locations(ctx, setup.caFile, nullptr) != 1)
    return tlsError(WSATLS_ECERTIFICATE);
  return 0;
}

// ---- Handshake and errors --------------------------------------------------

int verifyFailure(long result) {
  switch (result) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return tlsError(WSATLS_EHOSTNAME);
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID: return tlsError(WSATLS_EEXPIRED);
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN: return tlsError(WSATLS_ESELFSIGNED);
    default: return tlsError(WSATLS_EUNTRUSTED);
  }
}

int reasonFailure(int reason) {
  switch (reason) {
    case SSL_R_WRONG_VERSION_NUMBER:
    case SSL_R_PACKET_LENGTH_TOO_LONG:
    case SSL_R_RECORD_LENGTH_MISMATCH:
    case SSL_R_HTTP_REQUEST:
    case SSL_R_HTTPS_PROXY_REQUEST:
    case SSL_R_UNKNOWN_PROTOCOL:
    case SSL_R_UNEXPECTED_MESSAGE:
    case SSL_R_UNEXPECTED_RECORD:
    case SSL_R_LENGTH_MISMATCH: return tlsError(WSATLS_ENOTTLS);
    case SSL_R_UNSUPPORTED_PROTOCOL:
    case SSL_R_NO_PROTOCOLS_AVAILABLE:
    case SSL_R_VERSION_TOO_LOW:
    case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION: return tlsError(WSATLS_EOLDPROTOCOL);
    case SSL_R_UNEXPECTED_EOF_WHILE_READING: return tlsError(WSATLS_EDROPPED);
    default: return tlsError(WSATLS_EHANDSHAKE);
  }
}

// The TLS error behind a failed OpenSSL call; kWouldBlock while it waits.
int failureOf(Connection& c, int returned) {
  int kind = SSL_get_error(c.ssl, returned);
  if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE) return sockets::kWouldBlock;
  if (kind == SSL_ERROR_ZERO_RETURN) return tlsError(WSATLS_EDROPPED);
  unsigned long queued = ERR_peek_last_error();
  int reason = ERR_GET_REASON(queued);
  // An end of the connection without the closing alert: during the
  // handshake the peer dropped it; after it the stream may be cut short,
  // which the caller must weigh.
  bool cut = (kind == SSL_ERROR_SYSCALL && !c.bioError) || reason == SSL_R_UNEXPECTED_EOF_WHILE_READING;
  if (cut) return tlsError(c.done ? WSATLS_ETRUNCATED : WSATLS_EDROPPED);
  if (kind == SSL_ERROR_SYSCALL) return c.done ? c.bioError : tlsError(WSATLS_EDROPPED);
  if (reason == SSL_R_CERTIFICATE_VERIFY_FAILED) return verifyFailure(SSL_get_verify_result(c.ssl));
  return reasonFailure(reason);
}

// Checks that only a finished handshake can make: the pinned certificate
// and, on a server's data connection, the resumed session.
int settle(Connection& c) {
  const Context& context = gContexts[c.context];
  if (!context.fingerprint.empty()) {
    X509* peer = SSL_get1_peer_certificate(c.ssl);
    bool same = certificateFingerprint(peer, false) == context.fingerprint;
    X509_free(peer);
    if (!same) return tlsError(WSATLS_EFINGERPRINT);
  }
  if (c.mustResume && !SSL_session_reused(c.ssl)) return tlsError(WSATLS_ENOREUSE);
  // The client spent a ticket on this connection; a fresh one goes out
  // with the next reply on the control connection, which the client reads
  // (the data connection itself issues none).
  if (c.mustResume)
    if (Connection* control = connectionOf(c.controlSocket)) SSL_new_session_ticket(control->ssl);
  return 0;
}

// Re-arms the notices of a socket under asynchronous selection for what
// TLS waits for: a record to read, or room to write.
void rearm(SOCKET number, SSL* ssl) {
  sockets::Socket* s = winsock::table().find(number);
  if (!s || !s->events) return;
  s->armed |= s->events & (SSL_want_write(ssl) ? FD_WRITE : FD_READ | FD_CLOSE);
  winsock::refreshWatch(*s);
}

// One step of the handshake: 0 done, kWouldBlock, or the failure (kept).
int handshakeStep(SOCKET number, Connection& c) {
  if (c.failure) return c.failure;
  if (c.done) return 0;
  ERR_clear_error();
  int returned = SSL_do_handshake(c.ssl);
  int failure = returned == 1 ? settle(c) : failureOf(c, returned);
  ERR_clear_error();
  if (failure == sockets::kWouldBlock) {
    rearm(number, c.ssl);
    return failure;
  }
  if (failure) {
    c.failure = failure;
    c.closeSent = true;  // no alert of ours follows a failed handshake
    return failure;
  }
  c.done = true;
  // A caller whose send met the handshake waits for FD_WRITE.
  winsock::postNotice(number, FD_WRITE);
  return 0;
}

bool isDotted(const char* host) {
  for (const char* at = host; *at; ++at)
    if (!std::isdigit(static_cast<unsigned char>(*at)) && *at != '.') return false;
  return *host != 0;
}

int setUpConnection(SOCKET number, int contextId, const char* hostName, SOCKET resumeOf) {
  auto context = gContexts.find(contextId);
  if (context == gContexts.end()) return sockets::kInvalid;
  if (connectionOf(number)) return sockets::kInvalid;  // already started
  Connection* resumed = resumeOf == INVALID_SOCKET ? nullptr : connectionOf(resumeOf);
  if (resumeOf != INVALID_SOCKET && (!resumed || !resumed->done || resumed->context != contextId))
    return tlsError(WSATLS_ENOTSTARTED);
  SSL* ssl = SSL_new(context->second.ctx);
  BIO* bio = ssl ? BIO_new(socketBioMethod()) : nullptr;
  if (!bio) {
    SSL_free(ssl);
    return sockets::kNoBuffers;
  }
  BIO_set_data(bio, reinterpret_cast<void*>(uintptr_t(number)));
  SSL_set_bio(ssl, bio, bio);
  Connection& c = gConnections[number];
  c.ssl = ssl;
  c.context = contextId;
  if (context->second.role == WSATLS_SERVER) {
    SSL_set_accept_state(ssl);
    c.mustResume = resumed != nullptr;
    c.controlSocket = resumeOf;
    // A data connection issues no session tickets: a client that only
    // sends would leave them unread, and its close would then reset the
    // connection under the last bytes of its upload.
    if (c.mustResume) SSL_set_num_tickets(ssl, 0);
    return 0;
  }
  SSL_set_connect_state(ssl);
  if (hostName && *hostName && context->second.fingerprint.empty()) {
    X509_VERIFY_PARAM* check = SSL_get0_param(ssl);
    if (isDotted(hostName)) {
      X509_VERIFY_PARAM_set1_ip_asc(check, hostName);
    } else {
      SSL_set_tlsext_host_name(ssl, hostName);
      X509_VERIFY_PARAM_set1_host(check, hostName, 0);
    }
  }
  if (resumed) {
    Context& kept = context->second;
    SSL_SESSION* session = nullptr;
    if (!kept.fresh.empty()) {
      session = kept.fresh.back();
      kept.fresh.pop_back();
    } else {
      session = SSL_get1_session(resumed->ssl);
    }
    if (session) SSL_set_session(ssl, session);
    SSL_SESSION_free(session);
  }
  return 0;
}

// A client's connection under TLS 1.3 reads the session ticket that
// follows the handshake before it goes, briefly, so that the next data
// connection has a fresh session to resume: a connection that only sent
// (an upload) never read it.
void collectTicket(SOCKET number, Connection& c) {
  const Context& context = gContexts[c.context];
  size_t before = context.fresh.size();
  if (context.role != WSATLS_CLIENT || !c.done || c.failure || SSL_version(c.ssl) < TLS1_3_VERSION) return;
  sockets::Socket* s = winsock::table().find(number);
  if (!s) return;
  bool wasNonBlocking = s->nonBlocking;
  sockets::setNonBlocking(*s, true);
  char byte;
  size_t got = 0;
  for (int i = 0; i < kTicketReads; ++i) {
    ERR_clear_error();
    if (SSL_read_ex(c.ssl, &byte, 1, &got) == 1 || SSL_get_error(c.ssl, 0) != SSL_ERROR_WANT_READ) break;
    if (context.fresh.size() != before) break;
    pollfd ready{s->fd, POLLIN, 0};
    if (::poll(&ready, 1, kTicketWaitMs) != 1) break;
  }
  ERR_clear_error();
  if (!wasNonBlocking) sockets::setNonBlocking(*s, false);
}

// A connection closed before its handshake finished (an empty listing or
// file goes at once) would end in a peer's handshake error; the close
// finishes it first, waiting in poll for at most kFinishHandshakeMs.
void finishHandshake(SOCKET number, Connection& c) {
  if (c.done || c.failure) return;
  sockets::Socket* s = winsock::table().find(number);
  if (!s) return;
  bool wasNonBlocking = s->nonBlocking;
  sockets::setNonBlocking(*s, true);
  DWORD start = GetTickCount();
  while (handshakeStep(number, c) == sockets::kWouldBlock) {
    DWORD spent = GetTickCount() - start;
    if (spent >= kFinishHandshakeMs) break;
    pollfd ready{s->fd, short(SSL_want_write(c.ssl) ? POLLOUT : POLLIN), 0};
    if (::poll(&ready, 1, int(kFinishHandshakeMs - spent)) != 1) break;
  }
  if (!wasNonBlocking) sockets::setNonBlocking(*s, false);
}

void sendCloseAlert(Connection& c) {
  if (c.closeSent || !c.done) return;
  c.closeSent = true;
  ERR_clear_error();
  SSL_shutdown(c.ssl);  // one try: the alert goes if the socket takes it
  ERR_clear_error();
}

struct ErrorText {
  int error;
  const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {WSATLS_EHOSTNAME, "The server's certificate was issued for another host name."},
    {WSATLS_EEXPIRED, "The server's certificate has expired or is not valid yet."},
    {WSATLS_ESELFSIGNED, "The server's certificate is self-signed and not trusted."},
    {WSATLS_EUNTRUSTED, "The server's certificate is not signed by a trusted authority."},
    {WSATLS_EHANDSHAKE, "The TLS handshake failed."},
    {WSATLS_EDROPPED, "The peer closed the connection during TLS."},
    {WSATLS_ENOTTLS, "The peer did not answer with TLS."},
    {WSATLS_EOLDPROTOCOL, "The peer offers only TLS versions older than 1.2."},
    {WSATLS_ENOREUSE, "The data connection did not resume the control connection's TLS session."},
    {WSATLS_ECERTIFICATE, "The certificate or its private key cannot be used."},
    {WSATLS_EKEYEXPOSED, "The private key file is readable by others than its owner."},
    {WSATLS_EFINGERPRINT, "The server's certificate does not match the trusted fingerprint."},
    {WSATLS_ENOTSTARTED, "The connection carries no TLS."},
    {WSATLS_ETRUNCATED, "The peer closed the connection without ending TLS; the data may be cut short."},
};

}  // namespace

namespace winsock::tls {

bool started(SOCKET number) {
  std::lock_guard lock(gMutex);
  return connectionOf(number) != nullptr;
}

Outcome receive(SOCKET number, char* buffer, int length, bool peek) {
  std::lock_guard lock(gMutex);
  Connection* c = connectionOf(number);
  if (!c) return {-1, tlsError(WSATLS_ENOTSTARTED)};
  if (int step = handshakeStep(number, *c)) return {-1, step};
  if (length <= 0) return {0, 0};
  ERR_clear_error();
  size_t got = 0;
  int ok = peek ? SSL_peek_ex(c->ssl, buffer, size_t(length), &got) : SSL_read_ex(c->ssl, buffer, size_t(length), &got);
  if (ok == 1) return {int(got), 0};
  int kind = SSL_get_error(c->ssl, ok);
  if (kind == SSL_ERROR_ZERO_RETURN) return {0, 0};  // the peer's closing alert: an orderly end
  int failure = failureOf(*c, ok);
  ERR_clear_error();
  if (failure != sockets::kWouldBlock) c->failure = failure;
  else rearm(number, c->ssl);
  return {-1, failure};
}

Outcome send(SOCKET number, const char* buffer, int length) {
  std::lock_guard lock(gMutex);
  Connection* c = connectionOf(number);
  if (!c) return {-1, tlsError(WSATLS_ENOTSTARTED)};
  if (int step = handshakeStep(number, *c)) return {-1, step};
  if (length <= 0) return {0, 0};
  ERR_clear_error();
  size_t went = 0;
  int ok = SSL_write_ex(c->ssl, buffer, size_t(length), &went);
  if (ok == 1) return {int(went), 0};
  int failure = failureOf(*c, ok);
  ERR_clear_error();
  if (failure != sockets::kWouldBlock) c->failure = failure;
  else rearm(number, c->ssl);
  return {-1, failure};
}

int pendingBytes(SOCKET number) {
  std::lock_guard lock(gMutex);
  Connection* c = connectionOf(number);
  return c && c->done && !c->failure ? SSL_pending(c->ssl) : 0;
}

void closeAlert(SOCKET number) {
  std::lock_guard lock(gMutex);
  if (Connection* c = connectionOf(number)) sendCloseAlert(*c);
}

void forget(SOCKET number) {
  std::lock_guard lock(gMutex);
  Connection* c = connectionOf(number);
  if (!c) return;
  finishHandshake(number, *c);
  collectTicket(number, *c);
  sendCloseAlert(*c);
  SSL_free(c->ssl);
  gConnections.erase(number);
}

}  // namespace winsock::tls

WINSOCK_EXPORT int WSATLSCONTEXT(const WSATLSSETUP* setup) {
  if (!setup) return winsock::failWith(sockets::kFault);
  if (setup->role != WSATLS_CLIENT && setup->role != WSATLS_SERVER) return winsock::failWith(sockets::kInvalid);
  Context made;
  made.role = setup->role;
  made.ctx = SSL_CTX_new(setup->role == WSATLS_SERVER ? TLS_server_method() : TLS_client_method());
  if (!made.ctx) return winsock::failWith(sockets::kNoBuffers);
  ERR_clear_error();
  int failed = configure(made, *setup);
  ERR_clear_error();
  if (failed) {
    SSL_CTX_free(made.ctx);
    return winsock::failWith(failed);
  }
  std::lock_guard lock(gMutex);
  int id = gNextContext++;
  gContexts[id] = std::move(made);
  return id;
}

WINSOCK_EXPORT int WSATLSFREECONTEXT(int context) {
  std::lock_guard lock(gMutex);
  auto found = gContexts.find(context);
  if (found == gContexts.end()) return winsock::failWith(sockets::kInvalid);
  for (const auto& [number, c] : gConnections)
    if (c.context == context) return winsock::failWith(sockets::kInvalid);  // still in use
  freeSessions(found->second);
  SSL_CTX_free(found->second.ctx);
  gContexts.erase(found);
  return 0;
}

WINSOCK_EXPORT int WSATLSSTART(SOCKET s, int context, const char* hostName, SOCKET resumeOf) {
  if (!winsock::table().find(s)) return winsock::failWith(sockets::kNotSocket);
  std::lock_guard lock(gMutex);
  if (int failed = setUpConnection(s, context, hostName, resumeOf)) return winsock::failWith(failed);
  int step = handshakeStep(s, gConnections[s]);
  return step ? winsock::failWith(step) : 0;
}

WINSOCK_EXPORT int WSATLSHANDSHAKE(SOCKET s) {
  std::lock_guard lock(gMutex);
  Connection* c = connectionOf(s);
  if (!c) return winsock::failWith(tlsError(WSATLS_ENOTSTARTED));
  int step = handshakeStep(s, *c);
  return step ? winsock::failWith(step) : 0;
}

WINSOCK_EXPORT int WSATLSQUERY(SOCKET s, WSATLSINFO* info) {
  if (!info) return winsock::failWith(sockets::kFault);
  std::lock_guard lock(gMutex);
  Connection* c = connectionOf(s);
  if (!c || !c->done || c->failure) return winsock::failWith(tlsError(WSATLS_ENOTSTARTED));
  std::memset(info, 0, sizeof *info);
  info->version = WORD(SSL_version(c->ssl));
  info->resumed = SSL_session_reused(c->ssl) ? 1 : 0;
  std::snprintf(info->cipher, sizeof info->cipher, "%s", SSL_get_cipher_name(c->ssl));
  X509* peer = SSL_get1_peer_certificate(c->ssl);
  std::snprintf(info->peerFingerprint, sizeof info->peerFingerprint, "%s", certificateFingerprint(peer, true).c_str());
  X509_free(peer);
  return 0;
}

WINSOCK_EXPORT int WSATLSSHUTDOWN(SOCKET s) {
  std::lock_guard lock(gMutex);
  Connection* c = connectionOf(s);
  if (!c) return winsock::failWith(tlsError(WSATLS_ENOTSTARTED));
  sendCloseAlert(*c);
  return 0;
}

WINSOCK_EXPORT int WSATLSERRORTEXT(int error, char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  for (const ErrorText& known : kErrorTexts) {
    if (known.error != error) continue;
    int written = std::snprintf(buffer, size_t(capacity), "%s", known.text);
    return written < capacity ? written : capacity - 1;
  }
  buffer[0] = 0;
  return 0;
}
