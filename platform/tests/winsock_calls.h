// The Windows Sockets module loaded for a socket test, with the entries
// every such test calls bound by name; a test adds the others it needs.
#pragma once

#include <gtest/gtest.h>
#include <platform/kernel.h>
#include <platform/winsock.h>

namespace sockettest {

template <typename F>
F bind(HINSTANCE module, const char* name) {
  FARPROC entry = GetProcAddress(module, name);
  EXPECT_NE(entry, nullptr) << name;
  return reinterpret_cast<F>(entry);
}

struct WinsockCalls {
  WinsockCalls() = default;
  WinsockCalls(const WinsockCalls&) = delete;
  WinsockCalls& operator=(const WinsockCalls&) = delete;
  ~WinsockCalls() { FreeLibrary(module); }

  HINSTANCE module = LoadLibrary("WINSOCK.DLL");
  WSA_WSASTARTUP startup = bind<WSA_WSASTARTUP>(module, "WSAStartup");
  WSA_WSACLEANUP cleanup = bind<WSA_WSACLEANUP>(module, "WSACleanup");
  WSA_SOCKET socket = bind<WSA_SOCKET>(module, "SOCKET");
  WSA_BIND bindTo = bind<WSA_BIND>(module, "BIND");
  WSA_LISTEN listen = bind<WSA_LISTEN>(module, "LISTEN");
  WSA_ACCEPT accept = bind<WSA_ACCEPT>(module, "ACCEPT");
  WSA_CONNECT connect = bind<WSA_CONNECT>(module, "CONNECT");
  WSA_GETSOCKNAME getsockname = bind<WSA_GETSOCKNAME>(module, "GETSOCKNAME");
  WSA_SEND send = bind<WSA_SEND>(module, "SEND");
  WSA_RECV recv = bind<WSA_RECV>(module, "RECV");
  WSA_CLOSESOCKET close = bind<WSA_CLOSESOCKET>(module, "CLOSESOCKET");
};

}  // namespace sockettest
