#include <cstring>
#include <string>

#include <filekit.h>

#include "control/control_channel.h"
#include "control/data_steps.h"
#include "control/reply_code.h"
#include "listing/retrieval.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/session_values.h"
#include "settings/record_access.h"
#include "transport/data_connection.h"

namespace ftpcore::listing {

bool loggedIn(const Session& s) { return (s.state & 0xFF) == kLoggedIn; }

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

namespace {

// Copies (or translates) bytes of a line into the buffer's free room.
void takeBytes(const char* from, int count, WORD translation, const FTPSETTINGS* settings, std::string& line,
               int room) {
  if (count <= 0 || int(line.size()) >= room) return;
  count = std::min(count, room - int(line.size()));
  if (!translation) {
    line.append(from, size_t(count));
    return;
  }
  std::string out(size_t(count) * 4 + 1, '\0');
  const bool kanji = translation & 0x8080;
  const WORD set = settings
                       ? settings::wordValue(*settings, settings::Group::Enumeration, FTPE_NATIONAL_REPLACEMENT_SET)
                       : 0;
  QFILETRANSLATEBUFFER(from, short(count), out.data(), WORD(out.size()),
                       kanji ? WORD(translation & 0x8080) : translation, kanji ? WORD(translation & ~0x8080) : set);
  line.append(out.c_str(), std::min(std::strlen(out.c_str()), size_t(room - int(line.size()))));
}

}  // namespace

short readListingLine(Session& s, FTPSETTINGS* settings, int& position, char* buffer, int size, FTPNOTIFY* notify) {
  const WORD translation = settings && settings::isOn(*settings, FTPB_TRANSLATE_SERVER_MESSAGES)
                               ? translationFlags(settings, false)
                               : 0;
  std::string line;
  for (;;) {
    if (position < 0) {
      const short got = receiveDataBlock(s, settings, notify);
      if (got == kDataEnded) return kListingEnd;
      if (got != kOk) return short(-got);
      position = 0;
    }
    const char* data = reinterpret_cast<const char*>(s.dataBuffer) + 2;
    const int count = dataBlockCount(s);
    const void* found = std::memchr(data + position, '\n', size_t(std::max(count - position, 0)));
    const int end = found ? int(static_cast<const char*>(found) - data) : count;
    takeBytes(data + position, end - position, translation, settings, line, size - 1);
    if (!found) {
      position = -1;
      continue;
    }
    position = end + 1;
    if (position >= count) position = -1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::memcpy(buffer, line.c_str(), line.size() + 1);
    return short(line.size());
  }
}

void abortListing(Session& s, FTPSETTINGS* settings, WORD style, FTPNOTIFY* notify) {
  if (style == kStyleUnix) closeDataConnection(s, settings, kCloseAtOnce);
  else abortTransfer(s, settings, notify);
}

short readListingFinalReply(Session& s, FTPSETTINGS* settings) {
  // Asked here: the reader's 22 for a connection already down is also its
  // 22 for one that closes while the reply is read, which stands.
  if (!settings || !settings->connected) return kNoFinalReply;
  const short result = readFinalReply(s, settings, nullptr);
  return result == kCommunicationsError ? kNoFinalReply : result;
}

short refusedListing(const Session& s, WORD style, bool fileInformation) {
  if (fileInformation) return isAboveCompletion(s.replyLine) ? short(kServerError | kServerReplyBit) : kServerError;
  if (isTransientRefusal(s.replyLine)) return kNoDirectoryInformation | kServerReplyBit;
  if (style == kStyleVms && startsWith(s.replyLine, "550 %RMS-E-PRV")) return kDirectoryUnreadable | kServerReplyBit;
  return kOk;
}

}  // namespace ftpcore::listing
