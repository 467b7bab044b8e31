#include "login/scrambled_password.h"

#include <platform/kernel.h>

#include <algorithm>

namespace ftpcore::login {

std::string scramblePassword(const BYTE localAddress[4], const BYTE serverClock[6], std::string_view password) {
  BYTE key = LOBYTE(GetTickCount());
  ClearBlock block = buildClearBlock(localAddress, serverClock, password, key);
  std::string text = writeScrambledPassword(block, std::min(password.size(), kScrambledPasswordMax), key);
  std::fill(block.bytes, block.bytes + kClearBlockSize, 0);
  return text;
}

}  // namespace ftpcore::login
