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
    std::snprintf(number, sizeof number, "%lu%s%02lu", (unsigned long)(seconds / 60), sep, (unsigned long)(seconds % 60));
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
    case 1: {
      std::string name(s.user.name, strnlen(s.user.name, 31));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      return name.empty() ? textOf(s, 9) : name;
    }
    case 9: return s.clientName[0] ? std::string(s.clientName) : textOf(s, 4);
    case 4: return addressText(s.clientAddress);
    case 2: return s.status;
    case 3: return shown(s, s.currentDirectory);
    case 5: return s.shownName;
    case 6: {
      char text[32];
      const PLATFORMTIME& t = s.connectedAt;
      std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.hour, t.minute, t.second);
      return text;
    }
    case 7: return durationText(GetTickCount() - (s.loggedIn ? s.loginTime : s.connectTime));
    case 8: {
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
    case 1: return s->user.values[SERVERU_ANONYMOUS];
    case 2: return s->user.values[SERVERU_OWNER];
    case 3: return s->rights;
    case 4: {
      if (!s->sending && !(s->receiving && s->fileSize)) return -1;
      if (s->fileSize == 0) return 100;
      uint64_t percent = uint64_t(s->transferred) * 100 / s->fileSize;
      return percent > 100 ? 100 : LONG(percent);
    }
    case 5: return LONG(s->maxIdle / 60000);
    case 6: return LONG(s->maxLogin / 60000);
    case 7: return LONG(s->slice);
    case 8: return LONG(s->cpuMilliseconds);
    case 10: return s->loggedIn ? 1 : 0;
    case 11: return s->processId;
    default: return 0;
  }
}

FTPCORE_API void FTPSERVERSETVALUE(FTPSERVERHANDLE handle, WORD type, WORD value) {
  ServerRecord* server = findServer(handle);
  if (!server) return;
  if (type == 1) server->roundDeadline = GetTickCount() + server->roundSlice;
  if (type == 2) server->protectFromOwners = value != 0;
}

FTPCORE_API short FTPSERVERGETSTRING(FTPSERVERHANDLE handle, FTPSERVERSESSION session, WORD type, LPSTR buffer,
                                     WORD size) {
  if (!buffer || !size) return 0;
  buffer[0] = 0;
  ServerRecord* server = findServer(handle);
  ServerSession* s = findServerSession(session);
  if (!server || !s || s->server != server) return 0;
  if (type == 4 && size < 16) return 0;
  std::string text = textOf(*s, type);
  size_t keep = std::min(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), keep);
  buffer[keep] = 0;
  return short(keep);
}

FTPCORE_API void FTPSERVERSETSTRING(FTPSERVERHANDLE handle, WORD type, LPCSTR text) {
  ServerRecord* server = findServer(handle);
  if (!server || type != 10) return;
  server->protectedPath = text ? std::string(text).substr(0, 127) : "";
}
