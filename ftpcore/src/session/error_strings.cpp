// FTPGETERRORSTRING: one text for any result code, whichever space it is in.
#include <filekit.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <ftpcore_strings.h>

#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/session.h"

using namespace ftpcore;

FTPCORE_API short FTPGETERRORSTRING(FTPHANDLE handle, short code, LPSTR buffer, WORD capacity) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  WORD bits = WORD(code);
  Session* s = handle ? findSession(handle) : nullptr;
  if (s && (bits & FTPERR_FILEKIT)) return short(QFILEERRORSTRING(short(s->fileError), buffer, capacity));
  int prefix = 0;
  unsigned id;
  if (bits & FTPERR_WINSOCK) {
    prefix = engineString(kStrWinsockPrefix, buffer, capacity);
    id = unsigned(code + FTPERR_WINSOCK_BIAS) & 0xFFFF;
  } else if (bits & FTPERR_JSB) {
    prefix = engineString(kStrJsbPrefix, buffer, capacity);
    id = unsigned(code - FTPERR_JSB_BIAS + FTPERR_JSB_TEXTS) & 0xFFFF;
  } else {
    id = bits & FTPERR_TEXT_MASK;
  }
  int room = int(capacity) - prefix;
  int message = id ? engineString(id, buffer + prefix, room) : 0;
  if (message == 0 && room > 1) {
    char pattern[40] = "";
    engineString(kStrUnknownCode, pattern, sizeof pattern);
    char filled[64];
    // The pattern is the engine's own text with one %d.
    std::snprintf(filled, sizeof filled, "%s", pattern);
    char* at = std::strstr(filled, "%d");
    char number[8];
    std::snprintf(number, sizeof number, "%d", int(code));
    std::string_view head(filled, at ? size_t(at - filled) : std::strlen(filled));
    std::string text(head);
    if (at) text += number, text += at + 2;
    size_t keep = std::min(text.size(), size_t(room - 1));
    std::memcpy(buffer + prefix, text.data(), keep);
    buffer[prefix + keep] = 0;
    message = int(keep);
  }
  return short(prefix + message);
}
