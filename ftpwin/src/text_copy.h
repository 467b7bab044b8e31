// Copying texts into the fixed buffers of the program's records.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ftpwin {

// Copies `source` into `destination` of `capacity` bytes, cut to fit and
// always terminated.
inline void copyCut(char* destination, size_t capacity, std::string_view source) {
  if (capacity == 0) return;
  const size_t length = std::min(source.size(), capacity - 1);
  std::memcpy(destination, source.data(), length);
  destination[length] = '\0';
}

}  // namespace ftpwin
