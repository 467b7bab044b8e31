// TLS on the Windows Sockets module's sockets over loopback: both sides of
// a handshake through the module itself (non-blocking, interleaved on one
// thread), the certificate checks a client makes, session reuse, plaintext
// through RECV, SEND, SELECT and the asynchronous notices, the closing
// alert, and peers that fail the handshake.
#include <gtest/gtest.h>

#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/winsock_tls.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "socket_tls_peers.h"
#include "test_certificates.h"
#include "test_home.h"
#include "winsock_calls.h"

namespace {

using platform::testing::ScopedPlatformHome;
using platform::testing::TempFolder;
using platform::testing::TestCertificates;

constexpr DWORD kPatienceMs = 10000;

using sockettest::bind;

// The module with the calls every socket test binds, and this file's own.
struct Winsock : sockettest::WinsockCalls {
  WSA_SELECT select = bind<WSA_SELECT>(module, "SELECT");
  WSA_IOCTLSOCKET ioctl = bind<WSA_IOCTLSOCKET>(module, "IOCTLSOCKET");
  WSA_WSAGETLASTERROR lastError = bind<WSA_WSAGETLASTERROR>(module, "WSAGETLASTERROR");
  WSA_WSAASYNCSELECT asyncSelect = bind<WSA_WSAASYNCSELECT>(module, "WSAASYNCSELECT");
  WSA_WSATLSCONTEXT context = bind<WSA_WSATLSCONTEXT>(module, "WSATLSCONTEXT");
  WSA_WSATLSFREECONTEXT freeContext = bind<WSA_WSATLSFREECONTEXT>(module, "WSATLSFREECONTEXT");
  WSA_WSATLSSTART start = bind<WSA_WSATLSSTART>(module, "WSATLSSTART");
  WSA_WSATLSHANDSHAKE handshake = bind<WSA_WSATLSHANDSHAKE>(module, "WSATLSHANDSHAKE");
  WSA_WSATLSQUERY query = bind<WSA_WSATLSQUERY>(module, "WSATLSQUERY");
  WSA_WSATLSERRORTEXT errorText = bind<WSA_WSATLSERRORTEXT>(module, "WSATLSERRORTEXT");
};

SOCKADDR_IN loopback(WORD portNetwork) {
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_port = portNetwork;
  a.sin_addr = 0x0100007F;  // 127.0.0.1 in network order
  return a;
}

WORD toNetwork(unsigned short port) { return WORD((port >> 8) | (port << 8)); }

std::vector<UINT> gNotices;  // events of the asynchronous notices seen

LRESULT noticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    gNotices.push_back(WSAGETSELECTEVENT(lParam));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class SocketTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TempFolder;
    certificates = new TestCertificates(platform::testing::makeTestCertificates(folder->path()));
  }
  static void TearDownTestSuite() {
    delete certificates;
    delete folder;
  }

  void SetUp() override {
    PlatformReloadHome();
    ASSERT_EQ(ws.startup(MAKEWORD(1, 1), &data), 0);
  }
  void TearDown() override {
    ws.cleanup();
    for (int id : contexts) ws.freeContext(id);
  }

  int clientContext(const char* caFile, const char* fingerprint = nullptr) {
    WSATLSSETUP setup{WSATLS_CLIENT, caFile, fingerprint, nullptr, nullptr};
    int id = ws.context(&setup);
    EXPECT_GT(id, 0) << ws.lastError();
    contexts.push_back(id);
    return id;
  }
  int serverContext(const platform::testing::CertificatePair& pair) {
    WSATLSSETUP setup{WSATLS_SERVER, nullptr, nullptr, pair.certificate.c_str(), pair.key.c_str()};
    int id = ws.context(&setup);
    EXPECT_GT(id, 0) << ws.lastError();
    contexts.push_back(id);
    return id;
  }

  SOCKET nonBlocking(SOCKET s) {
    DWORD on = 1;
    EXPECT_EQ(ws.ioctl(s, FIONBIO, &on), 0);
    return s;
  }

  // A client socket connected to `port` (network order).
  SOCKET connectTo(WORD port) {
    SOCKET client = ws.socket(AF_INET, SOCK_STREAM, 0);
    SOCKADDR_IN to = loopback(port);
    EXPECT_EQ(ws.connect(client, reinterpret_cast<SOCKADDR*>(&to), sizeof to), 0);
    return nonBlocking(client);
  }

  // A connected pair over a fresh listener: {client, server}.
  std::pair<SOCKET, SOCKET> connectedPair() {
    if (listener == INVALID_SOCKET) {
      listener = ws.socket(AF_INET, SOCK_STREAM, 0);
      SOCKADDR_IN any = loopback(0);
      EXPECT_EQ(ws.bindTo(listener, reinterpret_cast<SOCKADDR*>(&any), sizeof any), 0);
      EXPECT_EQ(ws.listen(listener, 4), 0);
      int length = sizeof any;
      ws.getsockname(listener, reinterpret_cast<SOCKADDR*>(&any), &length);
      listenPort = any.sin_port;
    }
    SOCKET client = connectTo(listenPort);
    SOCKET server = ws.accept(listener, nullptr, nullptr);
    EXPECT_NE(server, INVALID_SOCKET);
    return {client, nonBlocking(server)};
  }

  // The outcome of one side: 0 once done, else the error it ended with.
  struct Side {
    SOCKET s;
    int context;
    const char* host;
    SOCKET resumeOf;
    bool begun = false;
    int result = WSAEWOULDBLOCK;
  };

  void step(Side& side) {
    if (side.result != WSAEWOULDBLOCK) return;
    int rc = side.begun ? ws.handshake(side.s) : ws.start(side.s, side.context, side.host, side.resumeOf);
    side.begun = true;
    side.result = rc == 0 ? 0 : ws.lastError();
  }

  // Drives both handshakes on this thread, sleeping in the idle wait.
  void handshakeBoth(Side& client, Side& server) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kPatienceMs) {
      step(client);
      step(server);
      bool clientWaits = client.result == WSAEWOULDBLOCK, serverWaits = server.result == WSAEWOULDBLOCK;
      // A side that failed leaves the other waiting for what never comes
      // unless the failure closed its socket; both are judged by now.
      if ((!clientWaits && !serverWaits) || (!clientWaits && client.result) || (!serverWaits && server.result)) {
        if (!clientWaits && client.result && serverWaits) {
          ws.close(client.s);
          client.s = INVALID_SOCKET;
          continue;
        }
        if (!serverWaits && server.result && clientWaits) {
          ws.close(server.s);
          server.s = INVALID_SOCKET;
          continue;
        }
        return;
      }
      PlatformIdleWait(50);
    }
    ADD_FAILURE() << "the handshake did not end";
  }

  // A handshake between a client context and a server context; returns the
  // two sides (the sockets stay open for the test).
  std::pair<Side, Side> handshake(int clientId, int serverId, const char* host = "127.0.0.1",
                                  SOCKET clientResume = INVALID_SOCKET, SOCKET serverResume = INVALID_SOCKET) {
    auto [c, s] = connectedPair();
    Side client{c, clientId, host, clientResume};
    Side server{s, serverId, nullptr, serverResume};
    handshakeBoth(client, server);
    return {client, server};
  }

  // Sends all of `bytes` on `from` while reading `to`, both non-blocking.
  std::string exchange(SOCKET from, SOCKET to, const std::string& bytes) {
    std::string got;
    size_t sent = 0;
    char buffer[16384];
    DWORD start = GetTickCount();
    while (got.size() < bytes.size() && GetTickCount() - start < kPatienceMs) {
      if (sent < bytes.size()) {
        int went = ws.send(from, bytes.data() + sent, int(bytes.size() - sent), 0);
        if (went > 0) sent += size_t(went);
        else EXPECT_EQ(ws.lastError(), WSAEWOULDBLOCK);
      }
      int n = ws.recv(to, buffer, sizeof buffer, 0);
      if (n > 0) got.append(buffer, size_t(n));
      else if (n < 0) EXPECT_EQ(ws.lastError(), WSAEWOULDBLOCK);
      else break;
      if (n <= 0) PlatformIdleWait(20);
    }
    return got;
  }

  std::string errorText(int error) {
    char text[200];
    ws.errorText(error, text, sizeof text);
    return text;
  }

  static TempFolder* folder;
  static TestCertificates* certificates;
  ScopedPlatformHome home;
  Winsock ws;
  WSADATA data{};
  std::vector<int> contexts;
  SOCKET listener = INVALID_SOCKET;
  WORD listenPort = 0;
};

TempFolder* SocketTls::folder = nullptr;
TestCertificates* SocketTls::certificates = nullptr;

// What the client makes of the server's certificate, per trust setting.
TEST_F(SocketTls, ClientJudgesTheServerCertificate) {
  struct Case {
    const char* name;
    const platform::testing::CertificatePair TestCertificates::*served;
    bool trustAuthority;
    const platform::testing::CertificatePair TestCertificates::*pinned;  // trusted by fingerprint
    const char* host;
    int expected;
  };
  const Case cases[] = {
      {"signed, by address", &TestCertificates::server, true, nullptr, "127.0.0.1", 0},
      {"signed, by name", &TestCertificates::server, true, nullptr, "localhost", 0},
      {"another host's", &TestCertificates::otherHost, true, nullptr, "127.0.0.1", WSATLS_EHOSTNAME},
      {"asked for another name", &TestCertificates::server, true, nullptr, "ftp.other.invalid", WSATLS_EHOSTNAME},
      {"expired", &TestCertificates::expired, true, nullptr, "127.0.0.1", WSATLS_EEXPIRED},
      {"self-signed", &TestCertificates::selfSigned, false, nullptr, "127.0.0.1", WSATLS_ESELFSIGNED},
      {"unknown authority", &TestCertificates::server, false, nullptr, "127.0.0.1", WSATLS_EUNTRUSTED},
      {"self-signed, pinned", &TestCertificates::selfSigned, false, &TestCertificates::selfSigned, "127.0.0.1", 0},
      {"pinned, another name asked", &TestCertificates::selfSigned, false, &TestCertificates::selfSigned,
       "ftp.other.invalid", 0},
      {"pinned, another served", &TestCertificates::server, true, &TestCertificates::selfSigned, "127.0.0.1",
       WSATLS_EFINGERPRINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* ca = c.trustAuthority ? certificates->authority.c_str() : nullptr;
    int clientId = c.pinned ? clientContext(ca, ((*certificates).*c.pinned).fingerprint.c_str()) : clientContext(ca);
    int serverId = serverContext((*certificates).*c.served);
    auto [client, server] = handshake(clientId, serverId, c.host);
    EXPECT_EQ(client.result, c.expected) << errorText(client.result);
    if (c.expected == 0) {
      WSATLSINFO info;
      ASSERT_EQ(ws.query(client.s, &info), 0);
      EXPECT_GE(info.version, 0x0303);
      EXPECT_EQ(info.peerFingerprint, ((*certificates).*c.served).fingerprint);
    } else {
      // Nothing crosses in clear after a refusal: the socket stays failed.
      char byte = 'x';
      EXPECT_EQ(ws.send(client.s, &byte, 1, 0), SOCKET_ERROR);
      EXPECT_EQ(ws.lastError(), c.expected);
    }
  }
}

TEST_F(SocketTls, ErrorsHaveTextsThatNameTheReason) {
  EXPECT_NE(errorText(WSATLS_EHOSTNAME).find("another host name"), std::string::npos);
  EXPECT_NE(errorText(WSATLS_EEXPIRED).find("expired"), std::string::npos);
  EXPECT_NE(errorText(WSATLS_ESELFSIGNED).find("self-signed"), std::string::npos);
  EXPECT_NE(errorText(WSATLS_EOLDPROTOCOL).find("older than 1.2"), std::string::npos);
  for (int error = WSATLSBASEERR + 1; error <= WSATLS_LASTERR; ++error) EXPECT_FALSE(errorText(error).empty()) << error;
  EXPECT_TRUE(errorText(WSAECONNRESET).empty());
}

TEST_F(SocketTls, PlaintextCrossesBothWaysAndLargeBlocksArriveWhole) {
  auto [client, server] = handshake(clientContext(certificates->authority.c_str()),
                                    serverContext(certificates->server));
  ASSERT_EQ(client.result, 0);
  ASSERT_EQ(server.result, 0);
  EXPECT_EQ(exchange(client.s, server.s, "USER anna\r\n"), "USER anna\r\n");
  std::string block(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 7 + i / 4099);
  EXPECT_EQ(exchange(server.s, client.s, block), block);
}

// Plaintext that TLS has decrypted but the caller not yet read makes no
// descriptor readable; SELECT, FIONREAD and the notices must still say so.
TEST_F(SocketTls, ReadinessCountsPlaintextHeldInsideTls) {
  auto [client, server] = handshake(clientContext(certificates->authority.c_str()),
                                    serverContext(certificates->server));
  ASSERT_EQ(client.result, 0);
  ASSERT_EQ(server.result, 0);
  ASSERT_EQ(ws.send(server.s, "220 ready\r\n", 11, 0), 11);
  char first[4] = {};
  DWORD start = GetTickCount();
  int got = SOCKET_ERROR;
  while ((got = ws.recv(client.s, first, 3, 0)) == SOCKET_ERROR && GetTickCount() - start < kPatienceMs)
    PlatformIdleWait(20);
  ASSERT_EQ(got, 3);
  DWORD waiting = 0;
  ASSERT_EQ(ws.ioctl(client.s, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 8u);
  WSAFDSET readable{1, {client.s}};
  TIMEVAL wait{5, 0};
  EXPECT_EQ(ws.select(0, &readable, nullptr, nullptr, &wait), 1);
  EXPECT_EQ(readable.fd_count, 1);

  WNDCLASS wc{};
  wc.lpfnWndProc = noticeProc;
  wc.lpszClassName = "tlsnoticesink";
  RegisterClass(&wc);
  HWND window = CreateWindow("tlsnoticesink", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  gNotices.clear();
  ASSERT_EQ(ws.asyncSelect(client.s, window, WM_USER + 5, FD_READ | FD_CLOSE), 0);
  ASSERT_EQ(ws.recv(client.s, first, 3, 0), 3);  // five bytes remain inside TLS
  MSG msg;
  start = GetTickCount();
  while (gNotices.empty() && GetTickCount() - start < kPatienceMs) {
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (gNotices.empty()) PlatformIdleWait(50);
  }
  ASSERT_FALSE(gNotices.empty());
  EXPECT_EQ(gNotices[0], UINT(FD_READ));
  char rest[8];
  EXPECT_EQ(ws.recv(client.s, rest, sizeof rest, 0), 5);
  DestroyWindow(window);
}

TEST_F(SocketTls, DataConnectionResumesTheControlSession) {
  int clientId = clientContext(certificates->authority.c_str());
  int serverId = serverContext(certificates->server);
  auto [control, serverControl] = handshake(clientId, serverId);
  ASSERT_EQ(control.result, 0);
  // The session ticket of TLS 1.3 comes after the handshake, with the
  // first reply the client reads.
  EXPECT_EQ(exchange(serverControl.s, control.s, "200 ok\r\n"), "200 ok\r\n");

  auto [dataSide, serverData] = handshake(clientId, serverId, "127.0.0.1", control.s, serverControl.s);
  EXPECT_EQ(dataSide.result, 0) << errorText(dataSide.result);
  EXPECT_EQ(serverData.result, 0) << errorText(serverData.result);
  WSATLSINFO info;
  ASSERT_EQ(ws.query(dataSide.s, &info), 0);
  EXPECT_EQ(info.resumed, 1);

  // A server that requires reuse refuses a data connection with a new session.
  auto [fresh, serverFresh] = handshake(clientId, serverId, "127.0.0.1", INVALID_SOCKET, serverControl.s);
  EXPECT_EQ(serverFresh.result, WSATLS_ENOREUSE);
  char byte;
  EXPECT_EQ(ws.recv(serverFresh.s, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSATLS_ENOREUSE);
}

// The closing alert ends a stream in order; a connection cut without it is
// a truncation, which must never read as a complete transfer.
TEST_F(SocketTls, CloseAlertEndsInOrderAndACutIsAnError) {
  int clientId = clientContext(certificates->authority.c_str());
  int serverId = serverContext(certificates->server);
  auto [client, server] = handshake(clientId, serverId);
  ASSERT_EQ(exchange(server.s, client.s, "last bytes"), "last bytes");
  ws.close(server.s);
  char buffer[16];
  int got = SOCKET_ERROR;
  DWORD start = GetTickCount();
  while ((got = ws.recv(client.s, buffer, sizeof buffer, 0)) == SOCKET_ERROR && ws.lastError() == WSAEWOULDBLOCK &&
         GetTickCount() - start < kPatienceMs)
    PlatformIdleWait(20);
  EXPECT_EQ(got, 0);

  // A server that goes down without TLS's end: its bytes came, then the cut.
  tlstest::FaultyPeer peer(tlstest::PeerFault::CutMidStream, certificates->server.certificate,
                           certificates->server.key);
  SOCKET cut = connectTo(toNetwork(peer.port()));
  // The handshake goes on inside the reads.
  EXPECT_EQ(ws.start(cut, clientId, "127.0.0.1", INVALID_SOCKET), SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSAEWOULDBLOCK);
  std::string received;
  start = GetTickCount();
  while (GetTickCount() - start < kPatienceMs) {
    got = ws.recv(cut, buffer, sizeof buffer, 0);
    if (got > 0) received.append(buffer, size_t(got));
    if (got == 0 || (got < 0 && ws.lastError() != WSAEWOULDBLOCK)) break;
    if (got < 0) PlatformIdleWait(20);
  }
  EXPECT_EQ(received, "half a file");
  EXPECT_EQ(got, SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSATLS_ETRUNCATED);
}

// Peers that fail the handshake: each ends with its own error, in time.
TEST_F(SocketTls, FaultyPeersEndTheHandshakeWithTheirOwnError) {
  struct Case {
    tlstest::PeerFault fault;
    int expected;
  };
  const Case cases[] = {
      {tlstest::PeerFault::PlainText, WSATLS_ENOTTLS},
      {tlstest::PeerFault::DropAtHello, WSATLS_EDROPPED},
      {tlstest::PeerFault::OldProtocol, WSATLS_EOLDPROTOCOL},
  };
  int clientId = clientContext(certificates->authority.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fault));
    tlstest::FaultyPeer peer(c.fault, certificates->server.certificate, certificates->server.key);
    SOCKET client = connectTo(toNetwork(peer.port()));
    Side side{client, clientId, "127.0.0.1", INVALID_SOCKET};
    DWORD start = GetTickCount();
    while (side.result == WSAEWOULDBLOCK && GetTickCount() - start < kPatienceMs) {
      step(side);
      if (side.result == WSAEWOULDBLOCK) PlatformIdleWait(50);
    }
    EXPECT_EQ(side.result, c.expected) << errorText(side.result);
    ws.close(client);
  }
}

// A client that speaks plain FTP to a server expecting TLS.
TEST_F(SocketTls, ServerRefusesPlainTextInsteadOfAHello) {
  auto [client, server] = connectedPair();
  ASSERT_EQ(ws.send(client, "USER anna\r\n", 11, 0), 11);
  Side side{server, serverContext(certificates->server), nullptr, INVALID_SOCKET};
  DWORD start = GetTickCount();
  while (side.result == WSAEWOULDBLOCK && GetTickCount() - start < kPatienceMs) {
    step(side);
    if (side.result == WSAEWOULDBLOCK) PlatformIdleWait(50);
  }
  EXPECT_EQ(side.result, WSATLS_ENOTTLS);
}

TEST_F(SocketTls, ServerKeyMustBeTheOwnersAlone) {
  TempFolder keys;
  std::string exposed = keys.file("exposed.key");
  platform::testing::writeFile(exposed, platform::testing::readFile(certificates->server.key));
  struct Case {
    const char* name;
    std::string certificate, key;
    mode_t mode;
    int expected;
  };
  const Case cases[] = {
      {"group-readable key", certificates->server.certificate, exposed, 0640, WSATLS_EKEYEXPOSED},
      {"world-readable key", certificates->server.certificate, exposed, 0604, WSATLS_EKEYEXPOSED},
      {"missing key", certificates->server.certificate, keys.file("none.key"), 0600, WSATLS_ECERTIFICATE},
      {"key of another certificate", certificates->server.certificate, certificates->selfSigned.key, 0600,
       WSATLS_ECERTIFICATE},
      {"missing certificate", keys.file("none.pem"), certificates->server.key, 0600, WSATLS_ECERTIFICATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::chmod(exposed.c_str(), c.mode);
    WSATLSSETUP setup{WSATLS_SERVER, nullptr, nullptr, c.certificate.c_str(), c.key.c_str()};
    EXPECT_EQ(ws.context(&setup), SOCKET_ERROR);
    EXPECT_EQ(ws.lastError(), c.expected);
  }
}

}  // namespace
