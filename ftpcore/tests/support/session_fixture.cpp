#include "support/session_fixture.h"

#include <platform/dosnet.h>
#include <platform/jsb.h>
#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/winsock.h>

#include <cstring>

#include "settings/setting_access.h"

namespace ftptest {

namespace {

SessionFixture* gCurrent = nullptr;
constexpr UINT kRunAction = WM_USER + 0x200;

void recordNotice(HWND, WORD code, WORD, void* data) {
  Notice notice{code, "", reinterpret_cast<uintptr_t>(data)};
  bool textual = code <= 5 || code == FTPN_STATUS_FINAL || code == FTPN_STATUS_PROGRESS || code == FTPN_TICK;
  if (textual && data) notice.text = static_cast<const char*>(data);
  if (!gCurrent) return;
  gCurrent->notices.push_back(notice);
  if (gCurrent->onNotice) gCurrent->onNotice(gCurrent->notices.back());
}

// The client's window hands the lookup's result to the engine.
LRESULT lookupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == FTPMSG_LOOKUP_DONE && gCurrent) {
    WORD error = WSAGETASYNCERROR(lParam);
    FTPSETVALUE(gCurrent->handle, nullptr, 21, error ? WORD(error - 7952) : 0);
    return 0;
  }
  if (message == kRunAction && gCurrent && !gCurrent->pumpedActions.empty()) {
    auto action = std::move(gCurrent->pumpedActions.front());
    gCurrent->pumpedActions.pop_front();
    action();
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void installDosStack(const std::string& home, const std::vector<std::pair<const char*, const char*>>& settings) {
  std::string text = std::string("[") + DOSNET_SECTION + "]\nInstalled=1\n";
  for (const auto& [key, value] : settings) text += std::string(key) + "=" + value + "\n";
  platform::testing::writeFile(home + "/platform.ini", text);
  PlatformReloadHome();
}

SessionFixture::SessionFixture(Stack stack, const char* description) : stack_(stack) {
  gCurrent = this;
  PlatformReloadHome();
  if (stack == Stack::Dos) installDosStack(home_.path());
  WNDCLASS wc{};
  wc.lpfnWndProc = lookupWindowProc;
  wc.lpszClassName = "ftptestlookup";
  RegisterClass(&wc);
  window_ = CreateWindow("ftptestlookup", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  notify.window = window_;
  notify.callback = recordNotice;
  settings.size = FTPSETTINGS_SIZE;
  settings.booleans[FTPB_DISPLAY_SERVER_TEXT] = 1;
  settings.booleans[FTPB_DISPLAY_SERVER_ERROR] = 1;
  setTimeouts(20, 20);
  if (stack == Stack::Dos) {
    handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
  } else if (stack == Stack::Winsock) {
    module_ = LoadLibrary("WINSOCK.DLL");
    WSADATA data{};
    reinterpret_cast<WSA_WSASTARTUP>(GetProcAddress(module_, "WSAStartup"))(MAKEWORD(1, 1), &data);
    handle = FTPGETHANDLE(FTPSTACK_WINSOCK, 0x0101, module_, 0, description, "WINSOCK.DLL");
  } else {
    module_ = LoadLibrary("JSBSOCK.DLL");
    reinterpret_cast<JSB_INITSOCKETLIBRARY>(GetProcAddress(module_, "INITSOCKETLIBRARY"))();
    handle = FTPGETHANDLE(FTPSTACK_JSB, 0x0201, module_, 0, "tcp", "JSBSOCK.DLL");
  }
  session = ftpcore::findSession(handle);
}

SessionFixture::~SessionFixture() {
  if (handle) FTPCLOSEHANDLE(handle);
  if (stack_ == Stack::Dos) {
    // no module: the stand-in goes with the platform home
  } else if (stack_ == Stack::Winsock) reinterpret_cast<WSA_WSACLEANUP>(GetProcAddress(module_, "WSACleanup"))();
  else reinterpret_cast<JSB_DEINITSOCKETLIBRARY>(GetProcAddress(module_, "DEINITSOCKETLIBRARY"))();
  if (module_) FreeLibrary(module_);
  DestroyWindow(window_);
  gCurrent = nullptr;
}

bool SessionFixture::saw(WORD code) const {
  for (const Notice& n : notices)
    if (n.code == code) return true;
  return false;
}

void SessionFixture::setPort(unsigned short port) { ftpcore::setSettingNumber(settings, FTPNUM_PORT_NUMBER, port); }

void SessionFixture::whenPumped(std::function<void()> action) {
  pumpedActions.push_back(std::move(action));
  PostMessage(window_, kRunAction, 0, 0);
}

void SessionFixture::setTimeouts(WORD connectSeconds, WORD sessionSeconds) {
  ftpcore::setSettingNumber(settings, FTPNUM_TIMEOUT_CONNECT, connectSeconds);
  ftpcore::setSettingNumber(settings, FTPNUM_TIMEOUT_SESSION, sessionSeconds);
}

}  // namespace ftptest
