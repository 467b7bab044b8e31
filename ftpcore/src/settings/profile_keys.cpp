#include "settings/profile_keys.h"

#include <platform/kernel.h>

namespace ftpcore::settings {

namespace {

constexpr int kFirstCapacity = 2000;
// Far more than a profile file can sensibly hold; the reading stops there.
constexpr int kLargestCapacity = 1 << 24;
// The profile service answers capacity - 2 when the list did not fit.
constexpr int kCutListMargin = 2;

}  // namespace

std::vector<std::string> profileKeyNames(const char* section, const char* file) {
  std::vector<char> buffer;
  int used = 0;
  for (int capacity = kFirstCapacity;; capacity *= 2) {
    buffer.assign(size_t(capacity), '\0');
    used = GetPrivateProfileString(section, nullptr, "", buffer.data(), capacity, file);
    if (used < capacity - kCutListMargin || capacity >= kLargestCapacity) break;
  }
  std::vector<std::string> keys;
  for (size_t at = 0; at < size_t(used) && buffer[at];) {
    keys.emplace_back(&buffer[at]);
    at += keys.back().size() + 1;
  }
  return keys;
}

}  // namespace ftpcore::settings
