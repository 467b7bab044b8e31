// Small pieces every login step shares.
#include <algorithm>
#include <cstring>

#include "control/control_channel.h"
#include "login/login_run.h"
#include "session/bracket.h"
#include "settings/record_access.h"
#include "transport/control_connection.h"

namespace ftpcore::login {

BYTE loginState(const Session& s) { return LOBYTE(s.state); }

std::string LoginContext::given(const char* text, int index) const {
  return text ? std::string(text) : settings::textValue(set, index);
}

short LoginContext::endOnly(short result) {
  endBracket(s);
  return result;
}

short LoginContext::finish(short result) {
  sendNotify(s, FTPN_FINISHED, nullptr);
  endBracket(s);
  return result;
}

std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void copyField(char* field, size_t capacity, const std::string& text) {
  std::memset(field, 0, capacity);
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1));
}

void setLoginState(Session& s, BYTE state) { s.state = WORD(kLiveMarker | state); }

void ReplyCollection::reset() {
  kept.clear();
  if (!buffer || capacity < 2) return;
  WORD used = 2;
  std::memcpy(buffer, &used, sizeof used);
}

void ReplyCollection::add(const char* line) {
  kept += line;
  kept += "\r\n";
  if (!buffer || capacity < 2) return;
  WORD used;
  std::memcpy(&used, buffer, sizeof used);
  if (used < 2 || used > capacity) return;
  size_t length = std::strlen(line);
  if (used + length + 2 > capacity) return;
  std::memcpy(buffer + used, line, length);
  std::memcpy(buffer + used + length, "\r\n", 2);
  used = WORD(used + length + 2);
  std::memcpy(buffer, &used, sizeof used);
}

void closeAfterFailure(Session& s, FTPSETTINGS& settings) {
  BYTE wasLoggedIn = settings.loggedIn;
  closeConnections(s, &settings, false);
  setLoginState(s, lsNotConnected);
  settings.connected = 0;
  settings.loggedIn = 0;
  sendNotifyFlag(s, FTPN_DROPPED, wasLoggedIn);
}

}  // namespace ftpcore::login
