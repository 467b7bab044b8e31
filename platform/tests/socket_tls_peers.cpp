// The faulty loopback peers of the TLS tests (see socket_tls_peers.h).
#include "socket_tls_peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace tlstest {
namespace {

constexpr int kWaitMs = 5000;

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, kWaitMs) == 1;
}

void answerTls(int fd, const std::string& certificate, const std::string& key, bool old) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (old) {
    // Security level 0 lets this library speak the versions it retired.
    SSL_CTX_set_cipher_list(ctx, "DEFAULT:@SECLEVEL=0");
    SSL_CTX_set_min_proto_version(ctx, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(ctx, TLS1_1_VERSION);
  }
  SSL_CTX_use_certificate_chain_file(ctx, certificate.c_str());
  SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM);
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  timeval limit{kWaitMs / 1000, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  // The old server fails here: the client wants 1.2 or later.
  if (SSL_accept(ssl) == 1) {
    static const char kHalf[] = "half a file";
    SSL_write(ssl, kHalf, sizeof kHalf - 1);
  }
  SSL_free(ssl);  // without SSL_shutdown: no closing alert
  SSL_CTX_free(ctx);
}

}  // namespace

FaultyPeer::FaultyPeer(PeerFault fault, const std::string& certificate, const std::string& key) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
  ::listen(listener_, 1);
  socklen_t length = sizeof at;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length);
  port_ = ntohs(at.sin_port);
  worker_ = std::thread(&FaultyPeer::serve, this, fault, certificate, key);
}

FaultyPeer::~FaultyPeer() {
  worker_.join();
  ::close(listener_);
}

void FaultyPeer::serve(PeerFault fault, std::string certificate, std::string key) {
  if (!readable(listener_)) return;
  int fd = ::accept(listener_, nullptr, nullptr);
  if (fd < 0) return;
  char hello[4096];
  switch (fault) {
    case PeerFault::PlainText: {
      static const char kGreeting[] = "220 Plain service ready\r\n";
      ::send(fd, kGreeting, sizeof kGreeting - 1, MSG_NOSIGNAL);
      if (readable(fd)) ::recv(fd, hello, sizeof hello, 0);
      break;
    }
    case PeerFault::DropAtHello:
      if (readable(fd)) ::recv(fd, hello, sizeof hello, 0);
      break;
    case PeerFault::OldProtocol: answerTls(fd, certificate, key, true); break;
    case PeerFault::CutMidStream: answerTls(fd, certificate, key, false); break;
  }
  ::close(fd);
}

}  // namespace tlstest
