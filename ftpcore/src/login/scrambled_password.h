// The password form that an Ondrel server accepts from this client: a
// clear block bound to the client's address and the server's clock,
// escaped, rearranged and scrambled into hexadecimal text.
#pragma once

#include <string>
#include <string_view>

#include <platform/types.h>

namespace ftpcore::login {

inline constexpr size_t kClearBlockSize = 78;
inline constexpr size_t kScrambledPasswordMax = 31;

struct ClearBlock {
  BYTE bytes[kClearBlockSize];
};

ClearBlock buildClearBlock(const BYTE localAddress[4], const BYTE serverClock[6], std::string_view password,
                           BYTE key);
// The text after "PASS ". The key byte comes from the millisecond clock.
std::string scramblePassword(const BYTE localAddress[4], const BYTE serverClock[6], std::string_view password);
// What the server reads back; a text too short for a key gives zeros.
ClearBlock readScrambledPassword(std::string_view text);

}  // namespace ftpcore::login
