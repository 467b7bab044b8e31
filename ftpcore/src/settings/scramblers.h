// The engine's reversible scrambling of stored passwords, stored server
// profiles and the password sent to its own server.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <platform/types.h>

namespace ftpcore {

// Rotates byte i right (scramble) or left (unscramble) by the count at
// table index (key + 1 + i) mod 32.
void scrambleBytes(BYTE* data, size_t count, BYTE key);
void unscrambleBytes(BYTE* data, size_t count, BYTE key);

// The stored-password form with split length `split` (12 for settings
// files, 7 for the server's user store).
std::string encodeStoredPassword(std::string_view password, size_t split);
std::string decodeStoredPassword(std::string_view stored, size_t split);

// Pads a password to 32 characters with printable characters drawn from
// the key and the millisecond clock.
void padPassword(BYTE* block32, size_t length, BYTE key);

}  // namespace ftpcore
