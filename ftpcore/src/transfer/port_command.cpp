#include "transfer/port_command.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "control/control_channel.h"
#include "session/result_codes.h"
#include "transfer/final_reply.h"
#include "transport/data_connection.h"

namespace ftpcore {

namespace {

constexpr WORD kTraitCaseSensitiveNames = 0x0100;

bool sameName(const Session& s, const std::string& listed, const char* name) {
  if (s.serverTraits & kTraitCaseSensitiveNames) return listed == name;
  return listed.size() == std::strlen(name) && strncasecmp(listed.c_str(), name, listed.size()) == 0;
}

// Lines of the name list; a line longer than the reader keeps is cut.
bool listNames(Session& s, const char* name, std::string& pending, bool* found) {
  const char* data = reinterpret_cast<const char*>(s.dataBuffer) + 2;
  for (WORD i = 0, n = dataBlockCount(s); i < n; ++i) {
    char c = data[i];
    if (c == '\n') {
      if (!pending.empty() && pending.back() == '\r') pending.pop_back();
      if (sameName(s, pending, name)) *found = true;
      pending.clear();
    } else if (pending.size() < 255) {
      pending += c;
    }
  }
  return *found;
}

}  // namespace

short sendPortCommand(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  short opened = openDataListener(s, 0);
  if (opened != kOk) return opened;
  char command[64];
  std::snprintf(command, sizeof command, "PORT %u,%u,%u,%u,%u,%u\r", s.localAddress[0], s.localAddress[1],
                s.localAddress[2], s.localAddress[3], unsigned(s.dataPort >> 8), unsigned(s.dataPort & 0xFF));
  short result = exchangeCommand(s, settings, command, nullptr, 0, notify, 0);
  if (result == kOk && s.replyLine[0] != '2') result = kCannotConnect;
  if (result != kOk) closeDataConnection(s, settings, kCloseAtOnce);
  return result;
}

short serverFileExists(Session& s, FTPSETTINGS* settings, const char* name, FTPNOTIFY* notify, bool* found) {
  *found = false;
  short result = sendPortCommand(s, settings, notify);
  if (result != kOk) return result;
  std::string command = std::string("NLST ") + name + "\r";
  result = exchangeCommand(s, settings, command.c_str(), nullptr, 0, notify, 0);
  if (result != kOk || s.replyLine[0] != '1') {
    closeDataConnection(s, settings, kCloseAtOnce);
    return result;
  }
  result = acceptDataConnection(s, settings, notify);
  std::string pending;
  short got = kCommunicationsError;
  while (result == kOk && (got = receiveDataBlock(s, settings, notify)) == kOk) listNames(s, name, pending, found);
  if (result == kOk && got != kCommunicationsError) result = got;
  if (result == kErrorReplyFirst) result = kOk;  // the reply below says why
  closeDataConnection(s, settings, 0);
  if (result != kOk) return result;
  short reply = readFinalReply(s, settings, notify);
  return reply < 0 ? kCommunicationsError : reply;
}

}  // namespace ftpcore
