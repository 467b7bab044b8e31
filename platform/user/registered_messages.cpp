// RegisterWindowMessage: names to message ids from 0xC000 up, one id per
// name whatever its letter case.
#include <platform/commdlg.h>
#include <platform/shared/text_case.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr size_t kLongestName = 255;

struct Registered {
  std::mutex mutex;
  std::map<std::string, UINT> ids;  // by the upper-cased name
  UINT next = REGISTERED_MESSAGE_FIRST;
};

Registered& registered() {
  static auto* table = new Registered;  // used until the last window goes
  return *table;
}

}  // namespace

PLATFORM_API UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  size_t length = strnlen(name, kLongestName + 1);
  if (length > kLongestName) return 0;
  std::string key(name, length);
  for (char& c : key) c = platform::upperAscii(c);
  Registered& table = registered();
  std::lock_guard lock(table.mutex);
  auto it = table.ids.find(key);
  if (it != table.ids.end()) return it->second;
  if (table.next < REGISTERED_MESSAGE_FIRST) return 0;  // used up: the count wrapped past 0xFFFF
  UINT id = table.next++;
  table.ids.emplace(std::move(key), id);
  return id;
}
