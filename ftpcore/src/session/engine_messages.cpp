// Routing of the engine's user-visible messages.
#include "session/engine_messages.h"

#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

#include <cstdint>
#include <utility>

#include <ftpcore_strings.h>

#include "session/bracket.h"
#include "session/result_codes.h"

namespace ftpcore {

namespace {

// OK alone, the stop icon, no Help button; title and format are texts.
constexpr DWORD kEngineMessageStyle = QMB_OK | QMB_ICONSTOP | QMB_NOHELP | QMB_TEXT_FORMAT | QMB_TEXT_TITLE;

std::function<void(const EngineMessage&)>& messageHandler() {
  static std::function<void(const EngineMessage&)> handler;
  return handler;
}

std::function<void(Session&)>& offerHandler() {
  static std::function<void(Session&)> handler;
  return handler;
}

// The texts hold at most two %s; arguments come from outside (entry and
// library names) and never serve as the format.
std::string format(const char* pattern, const char* a, const char* b) {
  std::string out;
  const char* args[2] = {a ? a : "", b ? b : ""};
  int next = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 2) {
      out += args[next++];
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

void showEngineMessage(unsigned textId, unsigned captionId, const char* argument1, const char* argument2) {
  char pattern[256];
  char caption[80];
  engineString(textId, pattern, sizeof pattern);
  engineString(captionId, caption, sizeof caption);
  EngineMessage message{caption, format(pattern, argument1, argument2)};
  if (messageHandler()) {
    messageHandler()(message);
    return;
  }
  // UIKIT's box; a host without a screen answers it through the platform's
  // dialog responder.
  _QMESSAGEBOXF(0, PlatformModuleInstance(), kEngineMessageStyle, 0, message.caption.c_str(), "%s",
                message.text.c_str());
}

void offerDisconnect(Session& s) {
  if (HWND window = s.statusWindow) {
    char caption[32] = "";
    engineString(kStrDisconnect, caption, sizeof caption);
    STATUSWINDOWSET(window, STATUS_FIELD_CANCEL_ENABLE, reinterpret_cast<const void*>(uintptr_t(1)));
    STATUSWINDOWSET(window, STATUS_FIELD_CANCEL_CAPTION, caption);
    ShowWindow(GetDlgItem(window, STATUS_CANCEL_ID), SW_SHOW);
  }
  if (offerHandler()) offerHandler()(s);
}

void setEngineMessageHandler(std::function<void(const EngineMessage&)> handler) {
  messageHandler() = std::move(handler);
}

void setDisconnectOfferHandler(std::function<void(Session&)> handler) { offerHandler() = std::move(handler); }

}  // namespace ftpcore
