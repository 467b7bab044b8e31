// Status values and texts for the server program's windows.
#include <cstdio>
#include <platform/kernel.h>

#include <cstring>

#include <ftpcore_strings.h>

#include "server/engine.h"

namespace ftpcore::server {

namespace {

std::string durationText(DWORD milliseconds) {
  DWORD seconds = milliseconds / 1000;
  char sep[4] = ":";
  GetProfileString("intl", "sTime", ":", sep, sizeof sep);
  char number[32];
  if (seconds < 60) {
    std::snprintf(number, sizeof number, "%lu", (unsigned long)seconds);
    return "_S" + formatText(kStrSeconds, number);
  }
  if (seconds < 120) {
    std::snprintf(number, sizeof number, "%lu%s%02lu", (unsigned long)(seconds / 60), sep,
                  (unsigned long)(seconds % 60));
    return "_S" + formatText(kStrMinutes, number);
  }
  if (seconds < 3600) {
    std::snprintf(number, sizeof number, "%lu", (unsigned long)(seconds / 60));
    return "_M" + formatText(kStrMinutes, number);
  }
  std::snprintf(number, sizeof number, "%lu%s%02lu", (unsigned long)(seconds / 3600), sep,
                (unsigned long)(seconds / 60 % 60));
  return "_M" + formatText(kStrHours, number);
}

std::string addressText(const BYTE a[4]) {
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
  return text;
}

std::string textOf(ServerSession& s, WORD type) {
  switch (type) {
    case FTPSRVS_USER: {
      std::string name(s.user.name, strnlen(s.user.name, 31));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      return name.empty() ? textOf(s, FTPSRVS_HOST_NAME) : name;
    }
    case FTPSRVS_HOST_NAME: return s.clientName[0] ? std::string(s.clientName) : textOf(s, FTPSRVS_ADDRESS);
    case FTPSRVS_ADDRESS: return s.client.v6 ? ftpcore::addressText(s.client) : addressText(s.clientAddress);
    case FTPSRVS_ACTIVITY: return s.status;
    case FTPSRVS_DIRECTORY: return shown(s, s.currentDirectory);
    case FTPSRVS_FILE: return s.shownName;
    case FTPSRVS_CONNECTED_AT: {
      char text[32];
      const PLATFORMTIME& t = s.connectedAt;
      std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.hour, t.minute, t.second);
      return text;
    }
    case FTPSRVS_LOGGED_IN_FOR: return durationText(GetTickCount() - (s.loggedIn ? s.loginTime : s.connectTime));
    case FTPSRVS_TIME_LEFT: {
      DWORD now = GetTickCount();
      DWORD left = 0xFFFFFFFF;
      if (s.maxIdle) left = std::min<DWORD>(left, s.maxIdle - std::min(s.maxIdle, now - s.lastCommand));
      if (s.maxLogin && s.loggedIn) left = std::min<DWORD>(left, s.maxLogin - std::min(s.maxLogin, now - s.loginTime));
      return left == 0xFFFFFFFF ? formatText(kStrNoLimit) : durationText(left);
    }
    default: return "";
  }
}

}  // namespace

}  // namespace ftpcore::server

using namespace ftpcore;
using namespace ftpcore::server;

FTPCORE_API LONG FTPSERVERGETVALUE(FTPSERVERSESSION session, WORD type) {
  ServerSession* s = findServerSession(session);
  if (!s) return 0;
  switch (type) {
    case FTPSRVV_ANONYMOUS: return s->user.values[SERVERU_ANONYMOUS];
    case FTPSRVV_OWNER: return s->user.values[SERVERU_OWNER];
    case FTPSRVV_RIGHTS: return s->rights;
    case FTPSRVV_PROGRESS: {
      if (!s->sending && !(s->receiving && s->fileSize)) return -1;
      if (s->fileSize == 0) return 100;
      uint64_t percent = uint64_t(s->transferred) * 100 / s->fileSize;
      return percent > 100 ? 100 : LONG(percent);
    }
    case FTPSRVV_MAX_IDLE_TIME: return LONG(s->maxIdle / 60000);
    case FTPSRVV_MAX_LOGIN_TIME: return LONG(s->maxLogin / 60000);
    case FTPSRVV_TIME_SLICE: return LONG(s->slice);
    case FTPSRVV_ENGINE_TIME: return LONG(s->cpuMilliseconds);
    case FTPSRVV_LOGGED_IN: return s->loggedIn ? 1 : 0;
    case FTPSRVV_PROCESS_ID: return s->processId;
    default: return 0;
  }
}

FTPCORE_API void FTPSERVERSETVALUE(FTPSERVERHANDLE handle, WORD type, WORD value) {
  ServerRecord* server = findServer(handle);
  if (!server) return;
  if (type == FTPSRVSET_NEW_ROUND) server->roundDeadline = GetTickCount() + server->roundSlice;
  if (type == FTPSRVSET_OWNER_PROTECTION) server->protectFromOwners = value != 0;
}

FTPCORE_API short FTPSERVERGETSTRING(FTPSERVERHANDLE handle, FTPSERVERSESSION session, WORD type, LPSTR buffer,
                                     WORD size) {
  if (!buffer || !size) return 0;
  buffer[0] = 0;
  ServerRecord* server = findServer(handle);
  ServerSession* s = findServerSession(session);
  if (!server || !s || s->server != server) return 0;
  if (type == FTPSRVS_ADDRESS && size < 16) return 0;
  std::string text = textOf(*s, type);
  size_t keep = std::min(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), keep);
  buffer[keep] = 0;
  return short(keep);
}

FTPCORE_API void FTPSERVERSETSTRING(FTPSERVERHANDLE handle, WORD type, LPCSTR text) {
  ServerRecord* server = findServer(handle);
  if (!server || type != FTPSRVS_PROTECTED_PATH) return;
  server->protectedPath = text ? std::string(text).substr(0, 127) : "";
}
