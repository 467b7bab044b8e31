// The socket modules over real loopback sockets: loaded by module name,
// bound by entry name, errors in each library's own numbering, the
// asynchronous lookup and asynchronous selection through the message queue.
#include <gtest/gtest.h>

#include <platform/dos.h>
#include <platform/jsb.h>
#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/winsock.h>

#include <csignal>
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
  WSA_SETSOCKOPT setsockopt = bind<WSA_SETSOCKOPT>(module, "SETSOCKOPT");
  WSA_IOCTLSOCKET ioctl = bind<WSA_IOCTLSOCKET>(module, "IOCTLSOCKET");
  WSA_WSAGETLASTERROR lastError = bind<WSA_WSAGETLASTERROR>(module, "WSAGETLASTERROR");
  WSA_INET_ADDR inetAddr = bind<WSA_INET_ADDR>(module, "INET_ADDR");
  WSA_WSAASYNCGETHOSTBYNAME asyncByName = bind<WSA_WSAASYNCGETHOSTBYNAME>(module, "WSAASYNCGETHOSTBYNAME");
  WSA_WSACANCELASYNCREQUEST cancel = bind<WSA_WSACANCELASYNCREQUEST>(module, "WSACANCELASYNCREQUEST");
  WSA_WSAASYNCSELECT asyncSelect = bind<WSA_WSAASYNCSELECT>(module, "WSAASYNCSELECT");
};

SOCKADDR_IN loopback(WORD portNetwork) {
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_port = portNetwork;
  a.sin_addr = 0x0100007F;  // 127.0.0.1 in network order
  return a;
}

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
  wc.lpszClassName = "sockettestsink";
  RegisterClass(&wc);
  return CreateWindow("sockettestsink", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

// Pumps until a message arrives, blocking in the idle wait (bounded).
bool pumpUntil(size_t count) {
  DWORD start = GetTickCount();
  MSG msg;
  while (gSeen.size() < count && GetTickCount() - start < 10000) {
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (gSeen.size() < count) PlatformIdleWait(200);
  }
  return gSeen.size() >= count;
}

class WinsockModule : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::writeFile(home.path() + "/platform.ini",
                                 "[Winsock]\nDescription=Kestrane TCP/IP for Windows\nVersion=1.1\n");
    PlatformReloadHome();
    ASSERT_EQ(ws.startup(MAKEWORD(1, 1), &data), 0);
    gSeen.clear();
  }
  void TearDown() override { ws.cleanup(); }

  // A listener on a free loopback port; returns its port (network order).
  WORD listenOn(SOCKET s) {
    SOCKADDR_IN any = loopback(0);
    EXPECT_EQ(ws.bindTo(s, reinterpret_cast<SOCKADDR*>(&any), sizeof any), 0);
    EXPECT_EQ(ws.listen(s, 1), 0);
    int length = sizeof any;
    EXPECT_EQ(ws.getsockname(s, reinterpret_cast<SOCKADDR*>(&any), &length), 0);
    return any.sin_port;
  }

  ScopedPlatformHome home;
  Winsock ws;
  WSADATA data{};
};

TEST_F(WinsockModule, StartupReportsTheConfiguredDescriptionAndVersion) {
  EXPECT_STREQ(data.szDescription, "Kestrane TCP/IP for Windows");
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  WSADATA other{};
  EXPECT_EQ(ws.startup(MAKEWORD(1, 0), &other), WSAVERNOTSUPPORTED);
}

TEST_F(WinsockModule, BytesTravelBothWaysAndErrorsUseTheLibraryNumbers) {
  SOCKET listener = ws.socket(AF_INET, SOCK_STREAM, 0);
  WORD port = listenOn(listener);
  SOCKET client = ws.socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN to = loopback(port);
  ASSERT_EQ(ws.connect(client, reinterpret_cast<SOCKADDR*>(&to), sizeof to), 0);
  SOCKET server = ws.accept(listener, nullptr, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  EXPECT_EQ(ws.send(client, "220 hi\r\n", 8, 0), 8);
  char buffer[16] = {};
  EXPECT_EQ(ws.recv(server, buffer, sizeof buffer, 0), 8);
  EXPECT_STREQ(buffer, "220 hi\r\n");

  DWORD on = 1;
  ASSERT_EQ(ws.ioctl(server, FIONBIO, &on), 0);
  EXPECT_EQ(ws.recv(server, buffer, sizeof buffer, 0), SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSAEWOULDBLOCK);
  EXPECT_EQ(ws.recv(SOCKET(0x7000), buffer, sizeof buffer, 0), SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSAENOTSOCK);

  ws.close(client);
  ws.close(server);
  ws.close(listener);
  // Nothing listens on that port any more.
  SOCKET refused = ws.socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_EQ(ws.connect(refused, reinterpret_cast<SOCKADDR*>(&to), sizeof to), SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSAECONNREFUSED);
  ws.close(refused);
}

TEST_F(WinsockModule, DottedAddressesFollowTheHistoricalForms) {
  EXPECT_EQ(ws.inetAddr("127.0.0.1"), 0x0100007Fu);
  EXPECT_EQ(ws.inetAddr("1abc"), INADDR_NONE);
  EXPECT_EQ(ws.inetAddr("1.2.3.4.5"), INADDR_NONE);
}

TEST_F(WinsockModule, AsynchronousLookupPostsItsCompletionToTheWindow) {
  HWND window = hiddenWindow();
  alignas(8) char buffer[MAXGETHOSTSTRUCT];
  HANDLE request = ws.asyncByName(window, 1027, "localhost", buffer, sizeof buffer);
  ASSERT_NE(request, 0);
  ASSERT_TRUE(pumpUntil(1));
  EXPECT_EQ(gSeen[0].message, 1027u);
  EXPECT_EQ(gSeen[0].wParam, request);
  EXPECT_EQ(WSAGETASYNCERROR(gSeen[0].lParam), 0);
  auto* host = reinterpret_cast<HOSTENT*>(buffer);
  DWORD first;
  std::memcpy(&first, host->h_addr_list[0], 4);
  EXPECT_EQ(first, 0x0100007Fu);
  // Once completed, the request can no longer be cancelled.
  EXPECT_EQ(ws.cancel(request), SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSAEALREADY);

  HANDLE failing = ws.asyncByName(window, 1027, "no-such-host.invalid", buffer, sizeof buffer);
  ASSERT_TRUE(pumpUntil(2));
  EXPECT_EQ(gSeen[1].wParam, failing);
  EXPECT_GE(WSAGETASYNCERROR(gSeen[1].lParam), WSAHOST_NOT_FOUND);

  // A buffer that cannot hold the record's pointers is refused, not left
  // unfilled under a success.
  HANDLE misaligned = ws.asyncByName(window, 1027, "localhost", buffer + 1, sizeof buffer - 1);
  ASSERT_TRUE(pumpUntil(3));
  EXPECT_EQ(gSeen[2].wParam, misaligned);
  EXPECT_EQ(WSAGETASYNCERROR(gSeen[2].lParam), WSAENOBUFS);
  DestroyWindow(window);
}

TEST_F(WinsockModule, AsynchronousSelectionPostsAcceptReadAndClose) {
  HWND window = hiddenWindow();
  SOCKET listener = ws.socket(AF_INET, SOCK_STREAM, 0);
  WORD port = listenOn(listener);
  ASSERT_EQ(ws.asyncSelect(listener, window, 0x500, FD_ACCEPT), 0);
  SOCKET client = ws.socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN to = loopback(port);
  ASSERT_EQ(ws.connect(client, reinterpret_cast<SOCKADDR*>(&to), sizeof to), 0);
  ASSERT_TRUE(pumpUntil(1));
  EXPECT_EQ(WSAGETSELECTEVENT(gSeen[0].lParam), FD_ACCEPT);
  SOCKET server = ws.accept(listener, nullptr, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  ASSERT_EQ(ws.asyncSelect(server, window, 0x501, FD_READ | FD_CLOSE), 0);
  ws.send(client, "x", 1, 0);
  ASSERT_TRUE(pumpUntil(2));
  EXPECT_EQ(gSeen[1].message, 0x501u);
  EXPECT_EQ(WSAGETSELECTEVENT(gSeen[1].lParam), FD_READ);
  char byte;
  EXPECT_EQ(ws.recv(server, &byte, 1, 0), 1);
  ws.close(client);
  ASSERT_TRUE(pumpUntil(3));
  EXPECT_EQ(WSAGETSELECTEVENT(gSeen[2].lParam), FD_CLOSE);
  ws.close(server);
  ws.close(listener);
  DestroyWindow(window);
}

// A peer that closes with a linger of zero resets the connection. What it
// sent before arrives; then every receive and send reports the reset: the
// host tells it to one call only, and a 0 after it would read as an
// orderly end of the data. Asynchronous selection looks at the socket
// itself, and must not take the error away from the caller either.
TEST_F(WinsockModule, AResetStaysAnErrorForEveryLaterCall) {
  struct Case {
    const char* name;
    bool selected;
  };
  for (const Case& c : {Case{"plain", false}, Case{"under asynchronous selection", true}}) {
    SCOPED_TRACE(c.name);
    gSeen.clear();
    HWND window = hiddenWindow();
    SOCKET listener = ws.socket(AF_INET, SOCK_STREAM, 0);
    WORD port = listenOn(listener);
    SOCKET client = ws.socket(AF_INET, SOCK_STREAM, 0);
    SOCKADDR_IN to = loopback(port);
    ASSERT_EQ(ws.connect(client, reinterpret_cast<SOCKADDR*>(&to), sizeof to), 0);
    SOCKET server = ws.accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    if (c.selected) {
      ASSERT_EQ(ws.asyncSelect(server, window, 0x501, FD_READ | FD_CLOSE), 0);
    }
    EXPECT_EQ(ws.send(client, "abc", 3, 0), 3);
    LINGER hard{1, 0};
    ASSERT_EQ(ws.setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard), 0);
    ws.close(client);
    char buffer[8];
    if (c.selected) {
      ASSERT_TRUE(pumpUntil(1));
      EXPECT_EQ(WSAGETSELECTEVENT(gSeen[0].lParam), FD_READ);
    }
    EXPECT_EQ(ws.recv(server, buffer, sizeof buffer, 0), 3);
    if (c.selected) {
      ASSERT_TRUE(pumpUntil(2));
      EXPECT_EQ(WSAGETSELECTEVENT(gSeen[1].lParam), FD_CLOSE);
      EXPECT_EQ(WSAGETSELECTERROR(gSeen[1].lParam), WSAECONNRESET);
    }
    for (int call = 0; call < 2; ++call) {
      EXPECT_EQ(ws.recv(server, buffer, sizeof buffer, 0), SOCKET_ERROR);
      EXPECT_EQ(ws.lastError(), WSAECONNRESET);
    }
    EXPECT_EQ(ws.send(server, "x", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(ws.lastError(), WSAECONNRESET);
    ws.close(server);
    ws.close(listener);
    DestroyWindow(window);
  }
}

// A file's data sent by the kernel: from the DOS handle's position on, the
// position moved by what went, 0 at the end. A closed peer is an error for
// every call after it, and the kernel copy's SIGPIPE must not end a host that
// left the signal at its default.
TEST_F(WinsockModule, AFileGoesFromItsPositionToTheSocketAndAClosedPeerIsAnError) {
  auto sendFromFile = bind<WSA_SENDFROMFILE>(ws.module, WSA_SENDFROMFILE_NAME);
  ASSERT_NE(sendFromFile, nullptr);
  std::string content;
  for (unsigned i = 0; i < 300007; ++i) content += char((i * 7919u) >> 3);
  std::string host = home.path() + "/data.bin";
  platform::testing::writeFile(host, content);
  char dosName[DOS_NAME_CAPACITY];
  ASSERT_EQ(PlatformHostToDosName(host.c_str(), dosName, sizeof dosName), 0);
  WORD file = 0;
  ASSERT_EQ(DosOpen(dosName, DOS_OPEN_READ, &file), 0);
  char head[1000];
  WORD done = 0;
  ASSERT_EQ(DosRead(file, head, sizeof head, &done), 0);

  SOCKET listener = ws.socket(AF_INET, SOCK_STREAM, 0);
  WORD port = listenOn(listener);
  SOCKET client = ws.socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN to = loopback(port);
  ASSERT_EQ(ws.connect(client, reinterpret_cast<SOCKADDR*>(&to), sizeof to), 0);
  SOCKET server = ws.accept(listener, nullptr, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  std::string received;
  for (int guard = 0; guard < 1000; ++guard) {
    int sent = sendFromFile(server, file, 65536);
    ASSERT_GE(sent, 0) << ws.lastError();
    if (sent == 0) break;
    // Each piece is read whole before the next, so a blocking send never
    // waits for a full socket buffer.
    for (int got = 0; got < sent;) {
      char buffer[65536];
      int n = ws.recv(client, buffer, std::min<int>(sizeof buffer, sent - got), 0);
      ASSERT_GT(n, 0);
      received.append(buffer, size_t(n));
      got += n;
    }
  }
  EXPECT_TRUE(received == content.substr(sizeof head)) << received.size() << " of " << content.size() - sizeof head;
  ASSERT_EQ(DosRead(file, head, sizeof head, &done), 0);
  EXPECT_EQ(done, 0) << "the position is at the end";

  EXPECT_EQ(sendFromFile(server, WORD(0x7777), 10), SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSAEBADF);
  EXPECT_EQ(sendFromFile(SOCKET(0x7000), file, 10), SOCKET_ERROR);
  EXPECT_EQ(ws.lastError(), WSAENOTSOCK);

  // The peer goes away; the host's answer to the next sends is a reset or a
  // broken pipe, which raises SIGPIPE unless held back.
  auto before = std::signal(SIGPIPE, SIG_DFL);
  ws.close(client);
  DWORD position = 0;
  ASSERT_EQ(DosSeek(file, 0, DOS_SEEK_SET, &position), 0);
  int failures = 0;
  for (int call = 0; call < 8; ++call)
    if (sendFromFile(server, file, 65536) == SOCKET_ERROR) ++failures;
  std::signal(SIGPIPE, before);
  EXPECT_GE(failures, 6) << "only the first sends may still be taken by the host";
  EXPECT_NE(ws.lastError(), WSAEWOULDBLOCK);
  DosClose(file);
  ws.close(server);
  ws.close(listener);
}

TEST(JsbModule, CallsReportBerkeleyNumbersAndTheVersionStringIsResource257) {
  HINSTANCE module = LoadLibrary("JSBSOCK.DLL");
  ASSERT_GE(module, 32);
  char version[16] = {};
  EXPECT_GT(LoadString(module, JSB_VERSION_STRING, version, sizeof version), 0);
  auto init = bind<JSB_INITSOCKETLIBRARY>(module, "INITSOCKETLIBRARY");
  auto socket = bind<JSB_SOCKET>(module, "_SOCKET");
  auto bindTo = bind<JSB_BIND>(module, "_BIND");
  auto listen = bind<JSB_LISTEN>(module, "_LISTEN");
  auto getsockname = bind<JSB_GETSOCKNAME>(module, "_GETSOCKNAME");
  auto connect = bind<JSB_CONNECT>(module, "_CONNECT");
  auto accept = bind<JSB_ACCEPT>(module, "_ACCEPT");
  auto fcntl = bind<JSB_FCNTL>(module, "_FCNTL");
  auto recv = bind<JSB_RECV>(module, "_RECV");
  auto select = bind<JSB_SELECT>(module, "_SELECT");
  auto close = bind<JSB_CLOSESOCKET>(module, "_CLOSESOCKET");
  auto deinit = bind<JSB_DEINITSOCKETLIBRARY>(module, "DEINITSOCKETLIBRARY");
  EXPECT_NE(GetProcAddress(module, "INET_ADDR"), nullptr);
  EXPECT_NE(GetProcAddress(module, "_INET_ADDR"), nullptr);
  ASSERT_EQ(init(), 0);

  int16_t error = -1;
  int listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP, &error);
  ASSERT_GE(listener, 0);
  ASSERT_LT(listener, JSB_MAX_SOCKETS);
  SOCKADDR_IN at = loopback(0);
  ASSERT_EQ(bindTo(listener, reinterpret_cast<SOCKADDR*>(&at), sizeof at, &error), 0);
  ASSERT_EQ(listen(listener, 1, &error), 0);
  int length = sizeof at;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<SOCKADDR*>(&at), &length, &error), 0);
  ASSERT_EQ(fcntl(listener, JSB_F_SETFL, JSB_FNDELAY, &error), 0);
  EXPECT_EQ(accept(listener, nullptr, nullptr, &error), -1);
  EXPECT_EQ(error, JSB_EWOULDBLOCK);

  int client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP, &error);
  ASSERT_EQ(connect(client, reinterpret_cast<SOCKADDR*>(&at), sizeof at, &error), 0);
  DWORD readable = DWORD(1) << listener;
  TIMEVAL wait{5, 0};
  EXPECT_EQ(select(JSB_MAX_SOCKETS, &readable, nullptr, nullptr, &wait, &error), 1);
  EXPECT_EQ(readable, DWORD(1) << listener);
  int server = accept(listener, nullptr, nullptr, &error);
  ASSERT_GE(server, 0);
  close(client, &error);
  char buffer[4];
  EXPECT_EQ(recv(server, buffer, sizeof buffer, 0, &error), 0);  // the peer closed
  EXPECT_EQ(recv(99, buffer, sizeof buffer, 0, &error), -1);
  EXPECT_EQ(error, JSB_ENOTSOCK);
  close(server, &error);

  // A reset peer: the receive that meets it and every one after it fail.
  auto setsockopt = bind<JSB_SETSOCKOPT>(module, "_SETSOCKOPT");
  client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP, &error);
  ASSERT_EQ(connect(client, reinterpret_cast<SOCKADDR*>(&at), sizeof at, &error), 0);
  readable = DWORD(1) << listener;
  EXPECT_EQ(select(JSB_MAX_SOCKETS, &readable, nullptr, nullptr, &wait, &error), 1);
  server = accept(listener, nullptr, nullptr, &error);
  ASSERT_GE(server, 0);
  LINGER hard{1, 0};
  ASSERT_EQ(setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard, &error), 0);
  close(client, &error);
  for (int call = 0; call < 2; ++call) {
    error = 0;
    EXPECT_EQ(recv(server, buffer, sizeof buffer, 0, &error), -1);
    EXPECT_EQ(error, JSB_ECONNRESET);
  }
  close(server, &error);
  close(listener, &error);
  deinit();
  FreeLibrary(module);
}

}  // namespace
