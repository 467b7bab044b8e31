// The socket modules' IPv6 calls over real loopback sockets: the 28-byte
// address record on the wire of the calls, lookups of either family in the
// order a connection should try them, address texts, and JSB's refusal of
// a family it cannot carry. Skipped with a message where the machine has
// no IPv6 loopback.
#include <gtest/gtest.h>

#include <platform/jsb.h>
#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/winsock.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_home.h"
#include "winsock_calls.h"

namespace {

using platform::testing::ScopedPlatformHome;

using sockettest::bind;

// The module with the calls every socket test binds, and this file's own.
struct Winsock : sockettest::WinsockCalls {
  WSA_GETPEERNAME getpeername = bind<WSA_GETPEERNAME>(module, "GETPEERNAME");
  WSA_SETSOCKOPT setsockopt = bind<WSA_SETSOCKOPT>(module, "SETSOCKOPT");
  WSA_SELECT select = bind<WSA_SELECT>(module, "SELECT");
  WSA_WSAASYNCSELECT asyncSelect = bind<WSA_WSAASYNCSELECT>(module, "WSAASYNCSELECT");
  WSA_WSAGETLASTERROR lastError = bind<WSA_WSAGETLASTERROR>(module, "WSAGETLASTERROR");
  WSA_GETADDRINFO getaddrinfo = bind<WSA_GETADDRINFO>(module, "GETADDRINFO");
  WSA_FREEADDRINFO freeaddrinfo = bind<WSA_FREEADDRINFO>(module, "FREEADDRINFO");
  WSA_GETNAMEINFO getnameinfo = bind<WSA_GETNAMEINFO>(module, "GETNAMEINFO");
  WSA_INET_PTON inetPton = bind<WSA_INET_PTON>(module, "INET_PTON");
  WSA_INET_NTOP inetNtop = bind<WSA_INET_NTOP>(module, "INET_NTOP");
};

const BYTE kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr DWORD kLoopback4 = 0x0100007F;  // 127.0.0.1 in network order
constexpr WORD kPort2121 = 0x4908;        // 2121 in network order

SOCKADDR_IN6 loopback6(WORD portNetwork) {
  SOCKADDR_IN6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_port = portNetwork;
  std::memcpy(a.sin6_addr.s6_addr, kLoopback6, 16);
  return a;
}

SOCKADDR_IN loopback4(WORD portNetwork) {
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_port = portNetwork;
  a.sin_addr = kLoopback4;
  return a;
}

template <typename Record>
SOCKADDR* raw(Record* record) {
  return reinterpret_cast<SOCKADDR*>(record);
}

WORD hostOrder(WORD network) { return WORD((network >> 8) | (network << 8)); }

// Messages that reached the test window, in order.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> gSeen;

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    gSeen.push_back({message, wParam, lParam});
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

HWND hiddenWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = recordingProc;
  wc.lpszClassName = "socket6testsink";
  RegisterClass(&wc);
  return CreateWindow("socket6testsink", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

// Pumps until the messages arrived, blocking in the idle wait (bounded).
bool pumpUntil(size_t count) {
  DWORD start = GetTickCount();
  MSG msg;
  while (gSeen.size() < count && GetTickCount() - start < 10000) {
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (gSeen.size() < count) PlatformIdleWait(200);
  }
  return gSeen.size() >= count;
}

class Winsock6 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ws.startup(MAKEWORD(1, 1), &data), 0);
    gSeen.clear();
  }
  void TearDown() override { ws.cleanup(); }

  // An IPv6 stream socket bound to [::1] on a free port, or INVALID_SOCKET
  // where the machine has no IPv6 loopback.
  SOCKET boundToLoopback6(SOCKADDR_IN6* at) {
    SOCKET s = ws.socket(AF_INET6, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return s;
    *at = loopback6(0);
    if (ws.bindTo(s, raw(at), sizeof *at) != 0) {
      ws.close(s);
      return INVALID_SOCKET;
    }
    int length = sizeof *at;
    EXPECT_EQ(ws.getsockname(s, raw(at), &length), 0);
    EXPECT_EQ(length, int(sizeof(SOCKADDR_IN6)));
    return s;
  }

  // The text of one answer: "[v6]:port" or "v4:port".
  std::string describe(const ADDRINFO& record) {
    char address[INET6_ADDRSTRLEN] = {};
    WORD port = 0;
    if (record.ai_family == AF_INET6) {
      EXPECT_EQ(record.ai_addrlen, sizeof(SOCKADDR_IN6));
      SOCKADDR_IN6 in6;
      std::memcpy(&in6, record.ai_addr, sizeof in6);
      ws.inetNtop(AF_INET6, &in6.sin6_addr, address, sizeof address);
      port = in6.sin6_port;
      return "[" + std::string(address) + "]:" + std::to_string(hostOrder(port));
    }
    EXPECT_EQ(record.ai_addrlen, sizeof(SOCKADDR_IN));
    SOCKADDR_IN in;
    std::memcpy(&in, record.ai_addr, sizeof in);
    ws.inetNtop(AF_INET, &in.sin_addr, address, sizeof address);
    return std::string(address) + ":" + std::to_string(hostOrder(in.sin_port));
  }

  ScopedPlatformHome home;
  Winsock ws;
  WSADATA data{};
};

#define SKIP_WITHOUT_IPV6(socket) \
  if ((socket) == INVALID_SOCKET) GTEST_SKIP() << "this machine has no IPv6 loopback ([::1])"

// The record as the calls write it: family 23 in the first two bytes, the
// port in network order, the address at byte 8, and a caller whose record
// is the 16-byte IPv4 one is refused rather than written past.
TEST_F(Winsock6, AnIpv6ConnectionCarriesBytesAndNamesBothEndsIn28ByteRecords) {
  SOCKADDR_IN6 at;
  SOCKET listener = boundToLoopback6(&at);
  SKIP_WITHOUT_IPV6(listener);
  ASSERT_EQ(ws.listen(listener, 1), 0);
  BYTE bytes[sizeof(SOCKADDR_IN6)];
  std::memcpy(bytes, &at, sizeof bytes);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, AF_INET6);
  EXPECT_NE(at.sin6_port, 0);
  EXPECT_EQ(std::memcmp(bytes + 8, kLoopback6, 16), 0);

  SOCKET client = ws.socket(AF_INET6, SOCK_STREAM, 0);
  ASSERT_EQ(ws.connect(client, raw(&at), sizeof at), 0);
  SOCKADDR_IN6 peer{};
  SOCKADDR_IN small{};
  int smallLength = sizeof small;
  EXPECT_EQ(ws.accept(listener, raw(&small), &smallLength), INVALID_SOCKET);
  EXPECT_EQ(ws.lastError(), WSAEFAULT);
  int length = sizeof peer;
  SOCKET server = ws.accept(listener, raw(&peer), &length);
  ASSERT_NE(server, INVALID_SOCKET);
  EXPECT_EQ(length, int(sizeof peer));
  EXPECT_EQ(peer.sin6_family, AF_INET6);
  EXPECT_EQ(std::memcmp(peer.sin6_addr.s6_addr, kLoopback6, 16), 0);

  SOCKADDR_IN6 name{};
  length = sizeof name;
  ASSERT_EQ(ws.getpeername(server, raw(&name), &length), 0);
  EXPECT_EQ(name.sin6_port, peer.sin6_port);
  smallLength = sizeof small;
  EXPECT_EQ(ws.getsockname(server, raw(&small), &smallLength), SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSAEFAULT);

  EXPECT_EQ(ws.send(client, "220 v6\r\n", 8, 0), 8);
  char buffer[16] = {};
  EXPECT_EQ(ws.recv(server, buffer, sizeof buffer, 0), 8);
  EXPECT_STREQ(buffer, "220 v6\r\n");
  ws.close(client);
  ws.close(server);
  ws.close(listener);
}

// A record of the other family than the socket, or one shorter than its
// family's size, is refused before it reaches the host.
TEST_F(Winsock6, AnAddressOfTheWrongFamilyOrLengthIsRefused) {
  SOCKADDR_IN6 at;
  SOCKET v6 = boundToLoopback6(&at);
  SKIP_WITHOUT_IPV6(v6);
  SOCKET v4 = ws.socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN four = loopback4(at.sin6_port);
  SOCKADDR_IN6 six = loopback6(at.sin6_port);
  struct Case {
    const char* name;
    SOCKET socket;
    SOCKADDR* address;
    int length;
    int error;
  };
  const Case cases[] = {
      {"IPv4 address to an IPv6 socket", v6, raw(&four), sizeof four, WSAEAFNOSUPPORT},
      {"IPv6 address to an IPv4 socket", v4, raw(&six), sizeof six, WSAEAFNOSUPPORT},
      {"IPv6 address in 16 bytes", v6, raw(&six), sizeof(SOCKADDR_IN), WSAEFAULT},
      {"no address", v6, nullptr, sizeof six, WSAEFAULT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ws.connect(c.socket, c.address, c.length), SOCKET_ERROR);
    EXPECT_EQ(ws.lastError(), c.error);
    EXPECT_EQ(ws.bindTo(c.socket, c.address, c.length), SOCKET_ERROR);
    EXPECT_EQ(ws.lastError(), c.error);
  }
  // The option that lets an IPv6 listener take IPv4 peers has no meaning
  // for an IPv4 socket.
  int off = 0;
  EXPECT_EQ(ws.setsockopt(v4, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&off), sizeof off),
            SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSAEINVAL);
  EXPECT_EQ(ws.socket(99, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(ws.lastError(), WSAEAFNOSUPPORT);
  ws.close(v4);
  ws.close(v6);
}

// A listener on [::] with IPV6_V6ONLY off takes IPv4 peers too (they are
// named as IPv4-mapped addresses); with it on, IPv4 peers are refused.
TEST_F(Winsock6, AWildcardListenerTakesIpv4PeersOnlyWithV6OnlyOff) {
  for (int v6only : {0, 1}) {
    SCOPED_TRACE(v6only ? "v6 only" : "both families");
    SOCKET listener = ws.socket(AF_INET6, SOCK_STREAM, 0);
    SKIP_WITHOUT_IPV6(listener);
    ASSERT_EQ(ws.setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&v6only), sizeof v6only),
              0);
    SOCKADDR_IN6 any{};
    any.sin6_family = AF_INET6;
    ASSERT_EQ(ws.bindTo(listener, raw(&any), sizeof any), 0);
    ASSERT_EQ(ws.listen(listener, 1), 0);
    int length = sizeof any;
    ASSERT_EQ(ws.getsockname(listener, raw(&any), &length), 0);
    SOCKET client = ws.socket(AF_INET, SOCK_STREAM, 0);
    SOCKADDR_IN to = loopback4(any.sin6_port);
    if (v6only) {
      EXPECT_EQ(ws.connect(client, raw(&to), sizeof to), SOCKET_ERROR);
      EXPECT_EQ(ws.lastError(), WSAECONNREFUSED);
    } else {
      ASSERT_EQ(ws.connect(client, raw(&to), sizeof to), 0);
      SOCKADDR_IN6 peer{};
      length = sizeof peer;
      SOCKET server = ws.accept(listener, raw(&peer), &length);
      ASSERT_NE(server, INVALID_SOCKET);
      const BYTE mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};
      EXPECT_EQ(std::memcmp(peer.sin6_addr.s6_addr, mapped, 16), 0);
      ws.close(server);
    }
    ws.close(client);
    ws.close(listener);
  }
}

// Readiness of IPv6 sockets through SELECT and asynchronous selection.
TEST_F(Winsock6, SelectAndAsynchronousSelectionWatchIpv6Sockets) {
  SOCKADDR_IN6 at;
  SOCKET listener = boundToLoopback6(&at);
  SKIP_WITHOUT_IPV6(listener);
  ASSERT_EQ(ws.listen(listener, 1), 0);
  HWND window = hiddenWindow();
  ASSERT_EQ(ws.asyncSelect(listener, window, 0x500, FD_ACCEPT), 0);
  SOCKET client = ws.socket(AF_INET6, SOCK_STREAM, 0);
  ASSERT_EQ(ws.connect(client, raw(&at), sizeof at), 0);
  ASSERT_TRUE(pumpUntil(1));
  EXPECT_EQ(WSAGETSELECTEVENT(gSeen[0].lParam), FD_ACCEPT);
  SOCKET server = ws.accept(listener, nullptr, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  ASSERT_EQ(ws.asyncSelect(server, window, 0x501, FD_READ | FD_CLOSE), 0);
  ws.send(client, "x", 1, 0);
  ASSERT_TRUE(pumpUntil(2));
  EXPECT_EQ(WSAGETSELECTEVENT(gSeen[1].lParam), FD_READ);
  char byte;
  EXPECT_EQ(ws.recv(server, &byte, 1, 0), 1);

  ws.send(server, "y", 1, 0);
  WSAFDSET readable{};
  readable.fd_count = 1;
  readable.fd_array[0] = client;
  TIMEVAL wait{5, 0};
  EXPECT_EQ(ws.select(0, &readable, nullptr, nullptr, &wait), 1);
  EXPECT_EQ(readable.fd_count, 1);

  ws.close(client);
  ASSERT_TRUE(pumpUntil(3));
  EXPECT_EQ(WSAGETSELECTEVENT(gSeen[2].lParam), FD_CLOSE);
  ws.close(server);
  ws.close(listener);
  DestroyWindow(window);
}

// Answers in the order a connection tries them. "localhost" is answered
// without the resolver, IPv6 first, whatever the hosts file says.
TEST_F(Winsock6, LookupsAnswerEitherFamilyInOrder) {
  struct Case {
    const char* node;
    const char* service;
    int family;
    int flags;
    int result;
    std::vector<std::string> answers;
  };
  const Case cases[] = {
      {"localhost", "2121", AF_UNSPEC, 0, 0, {"[::1]:2121", "127.0.0.1:2121"}},
      {"LocalHost.", "2121", AF_UNSPEC, 0, 0, {"[::1]:2121", "127.0.0.1:2121"}},
      {"ftp.localhost", "21", AF_UNSPEC, 0, 0, {"[::1]:21", "127.0.0.1:21"}},
      {"localhost", "2121", AF_INET, 0, 0, {"127.0.0.1:2121"}},
      {"localhost", "2121", AF_INET6, 0, 0, {"[::1]:2121"}},
      {"::1", "2121", AF_UNSPEC, AI_NUMERICHOST, 0, {"[::1]:2121"}},
      {"127.0.0.1", nullptr, AF_UNSPEC, AI_NUMERICHOST, 0, {"127.0.0.1:0"}},
      {nullptr, "2121", AF_INET6, AI_PASSIVE, 0, {"[::]:2121"}},
      {nullptr, "2121", AF_INET6, 0, 0, {"[::1]:2121"}},
      {"notlocalhost", "21", AF_UNSPEC, AI_NUMERICHOST, EAI_NONAME, {}},
      {"localhost", "21", AF_UNSPEC, AI_NUMERICHOST, EAI_NONAME, {}},
      {"[::1]", "21", AF_UNSPEC, AI_NUMERICHOST, EAI_NONAME, {}},
      {"::1", "21", AF_INET, AI_NUMERICHOST, EAI_NODATA, {}},
      {nullptr, nullptr, AF_UNSPEC, 0, EAI_NONAME, {}},
      {"localhost", "21", 99, 0, EAI_FAMILY, {}},
      {"localhost", "21", AF_UNSPEC, 0x1000, EAI_BADFLAGS, {}},
      {"localhost", "no-such-service-name", AF_UNSPEC, AI_NUMERICSERV, EAI_NONAME, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node ? c.node : "(none)") + " " + (c.service ? c.service : "(none)"));
    ADDRINFO hints{};
    hints.ai_family = c.family;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = c.flags;
    ADDRINFO* found = reinterpret_cast<ADDRINFO*>(1);
    int result = ws.getaddrinfo(c.node, c.service, &hints, &found);
    if (c.result == EAI_NONAME && result == EAI_SERVICE) result = EAI_NONAME;  // either names the fault
    EXPECT_EQ(result, c.result);
    std::vector<std::string> answers;
    for (ADDRINFO* a = result ? nullptr : found; a; a = a->ai_next) {
      EXPECT_EQ(a->ai_socktype, SOCK_STREAM);
      EXPECT_EQ(a->ai_protocol, IPPROTO_TCP);
      answers.push_back(describe(*a));
    }
    EXPECT_EQ(answers, c.answers);
    if (result == 0) ws.freeaddrinfo(found);
    else EXPECT_EQ(found, nullptr);
  }
}

// A chain is freed once, from its first record; freeing it again, from
// its middle or a pointer never handed out does nothing (the address
// sanitizer watches).
TEST_F(Winsock6, FreeingAChainTwiceOrFromItsMiddleDoesNothing) {
  ADDRINFO hints{};
  hints.ai_flags = AI_CANONNAME;
  ADDRINFO* found = nullptr;
  ASSERT_EQ(ws.getaddrinfo("localhost", "21", &hints, &found), 0);
  ASSERT_NE(found->ai_next, nullptr);
  EXPECT_STREQ(found->ai_canonname, "localhost");
  ws.freeaddrinfo(found->ai_next);
  EXPECT_EQ(describe(*found->ai_next), "127.0.0.1:21");  // still there
  ws.freeaddrinfo(found);
  ws.freeaddrinfo(found);
  ADDRINFO stranger{};
  ws.freeaddrinfo(&stranger);
  ws.freeaddrinfo(nullptr);
}

TEST_F(Winsock6, NamesOfAddressesAsNumbersAndRefusals) {
  SOCKADDR_IN6 six = loopback6(kPort2121);
  SOCKADDR_IN four = loopback4(kPort2121);
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  ASSERT_EQ(ws.getnameinfo(raw(&six), sizeof six, host, sizeof host, service, sizeof service,
                           NI_NUMERICHOST | NI_NUMERICSERV),
            0);
  EXPECT_STREQ(host, "::1");
  EXPECT_STREQ(service, "2121");
  ASSERT_EQ(ws.getnameinfo(raw(&four), sizeof four, host, sizeof host, nullptr, 0, NI_NUMERICHOST), 0);
  EXPECT_STREQ(host, "127.0.0.1");

  struct Case {
    const char* name;
    SOCKADDR* address;
    int length;
    DWORD hostCapacity;
    int flags;
    int result;
  };
  SOCKADDR_IN6 strange = six;
  strange.sin6_family = 99;
  const Case cases[] = {
      {"host buffer too small", raw(&six), sizeof six, 3, NI_NUMERICHOST, WSAEFAULT},
      {"IPv6 record in 16 bytes", raw(&six), sizeof(SOCKADDR_IN), sizeof host, NI_NUMERICHOST, WSAEFAULT},
      {"unknown family", raw(&strange), sizeof strange, sizeof host, NI_NUMERICHOST, EAI_FAMILY},
      {"unknown flag", raw(&six), sizeof six, sizeof host, 0x4000, EAI_BADFLAGS},
      {"nothing asked", raw(&six), sizeof six, 0, NI_NUMERICHOST, EAI_NONAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ws.getnameinfo(c.address, c.length, host, c.hostCapacity, nullptr, 0, c.flags), c.result);
    EXPECT_EQ(ws.lastError(), c.result);
  }
}

// The literal forms: exactly an address, nothing around it. A zone, a
// bracket or the short IPv4 forms that inet_addr takes are not literals.
TEST_F(Winsock6, AddressTextsParseExactlyTheLiteralForms) {
  struct Case {
    int family;
    const char* text;
    int result;
    const char* formatted;
  };
  const Case cases[] = {
      {AF_INET6, "::1", 1, "::1"},
      {AF_INET6, "0:0:0:0:0:0:0:1", 1, "::1"},
      {AF_INET6, "2001:DB8::a:1", 1, "2001:db8::a:1"},
      {AF_INET6, "::ffff:192.0.2.7", 1, "::ffff:192.0.2.7"},
      {AF_INET6, "::", 1, "::"},
      {AF_INET6, "[::1]", 0, nullptr},
      {AF_INET6, "fe80::1%eth0", 0, nullptr},
      {AF_INET6, "1::2::3", 0, nullptr},
      {AF_INET6, "12345::1", 0, nullptr},
      {AF_INET6, "127.0.0.1", 0, nullptr},
      {AF_INET6, "", 0, nullptr},
      {AF_INET, "127.0.0.1", 1, "127.0.0.1"},
      {AF_INET, "127.1", 0, nullptr},
      {AF_INET, "0x7f.0.0.1", 0, nullptr},
      {AF_INET, "1.2.3.4 ", 0, nullptr},
      {AF_INET, "::1", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BYTE address[16] = {};
    EXPECT_EQ(ws.inetPton(c.family, c.text, address), c.result);
    if (!c.formatted) continue;
    char text[INET6_ADDRSTRLEN];
    EXPECT_EQ(ws.inetNtop(c.family, address, text, sizeof text), text);
    EXPECT_STREQ(text, c.formatted);
  }
  BYTE address[16];
  EXPECT_EQ(ws.inetPton(99, "::1", address), -1);
  EXPECT_EQ(ws.lastError(), WSAEAFNOSUPPORT);
  char tiny[3];
  EXPECT_EQ(ws.inetNtop(AF_INET6, kLoopback6, tiny, sizeof tiny), nullptr);
  EXPECT_EQ(ws.lastError(), WSAEINVAL);
}

// JSB's calls carry only the 16-byte IPv4 record: an IPv6 socket or
// address is refused as an unsupported family, and its lookups answer
// IPv4 only.
TEST(JsbModule6, Ipv6IsRefusedAsAnUnsupportedFamily) {
  HINSTANCE module = LoadLibrary("JSBSOCK.DLL");
  ASSERT_GE(module, 32);
  auto init = bind<JSB_INITSOCKETLIBRARY>(module, "INITSOCKETLIBRARY");
  auto socket = bind<JSB_SOCKET>(module, "_SOCKET");
  auto bindTo = bind<JSB_BIND>(module, "_BIND");
  auto connect = bind<JSB_CONNECT>(module, "_CONNECT");
  auto close = bind<JSB_CLOSESOCKET>(module, "_CLOSESOCKET");
  auto byName = bind<JSB_PGETHOSTBYNAME>(module, "_PGETHOSTBYNAME");
  auto deinit = bind<JSB_DEINITSOCKETLIBRARY>(module, "DEINITSOCKETLIBRARY");
  ASSERT_EQ(init(), 0);
  int16_t error = 0;
  EXPECT_EQ(socket(AF_INET6, SOCK_STREAM, 0, &error), -1);
  EXPECT_EQ(error, JSB_EAFNOSUPPORT);
  int s = socket(AF_INET, SOCK_STREAM, 0, &error);
  ASSERT_GE(s, 0);
  SOCKADDR_IN6 six = loopback6(kPort2121);
  error = 0;
  EXPECT_EQ(bindTo(s, raw(&six), sizeof six, &error), -1);
  EXPECT_EQ(error, JSB_EAFNOSUPPORT);
  error = 0;
  EXPECT_EQ(connect(s, raw(&six), sizeof six, &error), -1);
  EXPECT_EQ(error, JSB_EAFNOSUPPORT);
  HOSTENT* host = byName("localhost", &error);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->h_addrtype, AF_INET);
  EXPECT_EQ(host->h_length, 4);
  close(s, &error);
  deinit();
  FreeLibrary(module);
}

}  // namespace
