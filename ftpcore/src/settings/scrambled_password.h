// The scrambled password that the engine's client sends to the engine's own
// server: a clear block bound to the client's address and the server's
// clock, escaped, rearranged and scrambled into hexadecimal text. The one
// codec both ends use.
#pragma once

#include <platform/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace ftpcore {

inline constexpr size_t kClearBlockSize = 78;
inline constexpr size_t kScrambledPasswordMax = 31;

// The clear block's fields, by offset.
inline constexpr size_t kClearAddress = 0;    // the client's IPv4 address, 4 bytes; 0.0.0.0 when unknown
inline constexpr size_t kClearClock = 4;      // the six clock numbers of the server's greeting
inline constexpr size_t kClearSender = 10;    // a word: which client made the block
inline constexpr size_t kClearPassword = 12;  // the password, padded to the field's size
inline constexpr size_t kClearPasswordField = 32;
inline constexpr size_t kClearNoAddress = 44;  // a word: bit 0 when the client did not know its address
inline constexpr size_t kClearFiller = 47;     // to the end: no meaning

// Senders: this client, and an older one that did not know its address.
inline constexpr BYTE kSenderThisClient = 4;
inline constexpr BYTE kSenderWithoutAddress = 1;

struct ClearBlock {
  BYTE bytes[kClearBlockSize];
};

// This client's block; the password is cut at kScrambledPasswordMax and
// padded with printable characters drawn from `key`.
ClearBlock buildClearBlock(const BYTE localAddress[4], const BYTE serverClock[6], std::string_view password, BYTE key);

// The text after "PASS ".
std::string writeScrambledPassword(const ClearBlock& block, size_t passwordLength, BYTE key);

// The block back from the text: at most 156 digit pairs are read, up to the
// first that is not one; a text too short for a key gives zeros.
ClearBlock readScrambledPassword(std::string_view text);

}  // namespace ftpcore
