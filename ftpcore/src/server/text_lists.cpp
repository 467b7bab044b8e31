// Lists of lines in the profiles and their in-memory block form.
#include <platform/kernel.h>

#include <cstdio>
#include <cstring>

#include "server/config_store.h"
#include "session/result_codes.h"

namespace ftpcore::server {

namespace {

constexpr DWORD kFirstBlock = 1000;
constexpr DWORD kBlockStep = 20;
constexpr const char* kMissing = "U____U";

std::string counterKey(const char* prefix, int n) {
  char key[80];
  std::snprintf(key, sizeof key, "%s-%02d", prefix, n);
  return key;
}

}  // namespace

std::vector<std::string> readLines(const char* section, const char* prefix, const char* file) {
  std::vector<std::string> lines;
  for (int n = 0; n < 100; ++n) {
    std::string value = profileString(section, counterKey(prefix, n).c_str(), kMissing, file);
    if (value == kMissing) break;
    lines.push_back(value.empty() ? " " : value);
  }
  return lines;
}

// The block shrinks by fixed steps when memory is short; lines that do not
// fit end the list with the memory error.
HGLOBAL linesToBlock(const std::vector<std::string>& lines, short* error) {
  HGLOBAL block = 0;
  DWORD size = kFirstBlock;
  while (size > kBlockStep && !(block = GlobalAlloc(GHND, size))) size -= kBlockStep;
  if (!block) {
    *error = kNoMemory;
    return 0;
  }
  char* out = static_cast<char*>(GlobalLock(block));
  DWORD used = 0;
  for (const std::string& line : lines) {
    if (used + line.size() + 2 > size) {
      *error = kNoMemory;
      break;
    }
    std::memcpy(out + used, line.c_str(), line.size() + 1);
    used += DWORD(line.size() + 1);
  }
  out[used] = 0;
  GlobalUnlock(block);
  return block;
}

std::vector<std::string> blockToLines(HGLOBAL block) {
  std::vector<std::string> lines;
  if (!block) return lines;
  const char* data = static_cast<const char*>(GlobalLock(block));
  DWORD size = GlobalSize(block);
  if (!data) return lines;
  for (DWORD at = 0; at < size && data[at];) {
    DWORD end = at;
    while (end < size && data[end]) ++end;
    lines.emplace_back(data + at, end - at);
    at = end + 1;
  }
  GlobalUnlock(block);
  return lines;
}

}  // namespace ftpcore::server
