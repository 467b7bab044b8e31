#include "server_engine.h"

#include <platform/dos.h>
#include <platform/kernel.h>
#include <platform/winsock.h>

#include <cctype>
#include <filesystem>

#include "server_client_socket.h"

namespace servertest {

namespace {

constexpr int kTurnLimit = 400;
constexpr int kClientWait = 5;

ServerEngine* gEngine = nullptr;

void recordLog(HWND, WORD code, WORD, void* data) {
  if (gEngine && data && code >= FTPSRVN_INFO && code <= FTPSRVN_COMMAND)
    gEngine->log.emplace_back(static_cast<const char*>(data));
}

}  // namespace

ServerEngine::ServerEngine(const std::string& users, const std::string& globalKeys) {
  gEngine = this;
  std::filesystem::create_directories(home_.path() + "/windows");
  platform::testing::writeFile(home_.windowsFile("QFTPUSER.INI"), users);
  platform::testing::writeFile(home_.windowsFile("QNAPPS.INI"),
                               "[FTP Server Global Data]\nLISTEN-ADDRESS=127.0.0.1\nLISTEN-PORT=0\nEVENT-DRIVEN=0\n"
                               "LOGGING-FILTER=255\n" +
                                   globalKeys);
  PlatformReloadHome();
  PlatformDosReset();
  PlatformDosMapDrive(2, root_.path().c_str());
  DosSetDrive(2);
  DosChangeDir("\\");
  winsock_ = LoadLibrary("WINSOCK.DLL");
  if (winsock_ < 32) return;
  WSADATA data{};
  reinterpret_cast<WSA_WSASTARTUP>(GetProcAddress(winsock_, "WSAStartup"))(MAKEWORD(1, 1), &data);
  listening_ = FTPGETHANDLE(FTPSTACK_WINSOCK, 0x0101, winsock_, 0, data.szDescription, "WINSOCK.DLL");
  sink_.callback = recordLog;
  short error = 0;
  WORD socket = 0;
  server_ = listening_ ? FTPSERVERSTART(listening_, 0, &sink_, &error, &socket) : 0;
  if (!server_) return;
  SOCKADDR_IN at{};
  int length = sizeof at;
  reinterpret_cast<WSA_GETSOCKNAME>(GetProcAddress(winsock_, "GETSOCKNAME"))(SOCKET(socket),
                                                                             reinterpret_cast<SOCKADDR*>(&at), &length);
  port_ = (at.sin_port & 0xFF) << 8 | at.sin_port >> 8;
}

ServerEngine::~ServerEngine() {
  if (session_) FTPSERVERSTOPSESSION(server_, session_, FTPSRV_STOP_SILENT, &sink_);
  if (server_) FTPSERVERSTOP(server_, &sink_);
  if (listening_) FTPCLOSEHANDLE(listening_);
  closeSocket(client_);
  if (winsock_ >= 32) {
    reinterpret_cast<WSA_WSACLEANUP>(GetProcAddress(winsock_, "WSACleanup"))();
    FreeLibrary(winsock_);
  }
  PlatformDosReset();
  gEngine = nullptr;
}

bool ServerEngine::connect() {
  client_ = connectLoopback(port_);
  if (client_ < 0) return false;
  // The connection is complete on the client's side before the engine has
  // accepted it; the accept may need a moment on a loaded machine.
  for (int i = 0; i < kTurnLimit && !session_; ++i) {
    WORD control = 0, data = 0;
    short error = 0;
    session_ = FTPSERVERLISTEN(server_, 0, &control, &data, &sink_, &error);
    if (!session_) pause(kClientWait);
  }
  return session_ != 0;
}

void ServerEngine::send(const std::string& line) { sendText(client_, line + "\r\n"); }

void ServerEngine::sendRaw(const std::string& bytes) { sendText(client_, bytes); }

bool ServerEngine::turn() {
  if (!session_) return false;
  WORD lookup = 0, data = 0;
  FTPSERVERSETVALUE(server_, 1, 0);
  if (FTPSERVER(server_, session_, FTPSRV_SCHEDULE, &lookup, &data, 0, &sink_) == 0) session_ = 0;
  return session_ != 0;
}

void ServerEngine::readClient(int milliseconds) {
  if (closed_) return;
  if (!receiveSome(client_, milliseconds, &pending_)) closed_ = true;
  for (size_t end; (end = pending_.find("\r\n")) != std::string::npos; pending_.erase(0, end + 2))
    lines.push_back(pending_.substr(0, end));
}

bool ServerEngine::expect(const std::string& code) {
  size_t seen = lines.size();
  for (int i = 0; i < kTurnLimit; ++i) {
    turn();
    readClient(kClientWait);
    for (; seen < lines.size(); ++seen)
      if (lines[seen].rfind(code + " ", 0) == 0) return true;
    if (closed_) return false;
  }
  return false;
}

std::string ServerEngine::nextReply() {
  size_t seen = lines.size();
  for (int i = 0; i < kTurnLimit; ++i) {
    turn();
    readClient(kClientWait);
    for (; seen < lines.size(); ++seen) {
      const std::string& line = lines[seen];
      if (line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) && line[3] == ' ') return line;
    }
    if (closed_) return "";
  }
  return "";
}

void ServerEngine::turns(int count) {
  for (int i = 0; i < count; ++i) {
    turn();
    readClient(kClientWait);
  }
}

bool ServerEngine::clientClosed() {
  for (int i = 0; i < kTurnLimit && !closed_; ++i) {
    turn();
    readClient(kClientWait);
  }
  return closed_;
}

}  // namespace servertest
