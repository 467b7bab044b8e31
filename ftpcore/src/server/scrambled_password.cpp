// Checking the scrambled password text that the engine's own client sends
// against this connection.
#include <cstring>

#include "server/login.h"
#include "settings/scrambled_password.h"

namespace ftpcore::server {

bool scrambledPasswordMatches(const ServerSession& s, const std::string& text, const std::string& stored) {
  ClearBlock block = readScrambledPassword(text);
  BYTE address[4];
  std::memcpy(address, block.bytes + kClearAddress, 4);
  bool unknown = address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
  bool clientDidNotKnow = (block.bytes[kClearSender] == kSenderWithoutAddress || (block.bytes[kClearNoAddress] & 1)) &&
                          block.bytes[kClearSender + 1] == 0;
  if (unknown && clientDidNotKnow) std::memcpy(address, s.clientAddress, 4);
  if (std::memcmp(address, s.clientAddress, 4) != 0) return false;
  if (std::memcmp(block.bytes + kClearClock, s.greetingClock, 6) != 0) return false;
  char password[kClearPasswordField + 1] = "";
  std::memcpy(password, block.bytes + kClearPassword, kClearPasswordField);
  return !stored.empty() && sameTextIgnoringCase(password, stored);
}

}  // namespace ftpcore::server
