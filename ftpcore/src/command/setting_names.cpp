#include "command/setting_names.h"

#include <algorithm>
#include <cstring>

#include "settings/setting_values.h"

namespace ftpcore::settings {

namespace {

template <typename Visit>
void forEachListable(Visit visit) {
  for (Group group : kGroupsInOrder)
    for (const Keyword& entry : keywords(group))
      if (entry.name && (entry.flags & kFlagSetName)) visit(entry);
}

}  // namespace

int formatSetting(const FTPSETTINGS& settings, const FTPSETTINGS* reference, const char* prefix, const char* name,
                  WORD capacity, char* destination, FTPNOTIFY* notify) {
  KeywordRef ref{};
  if (!name || !findKeyword(name, &ref) || !(ref.entry->flags & kFlagShown)) return 0;
  std::string value = valueText(settings, ref.group, ref.index);
  int result = 1;
  if (capacity && destination) {
    size_t copied = std::min<size_t>(value.size(), capacity - 1);
    std::memcpy(destination, value.data(), copied);
    destination[copied] = 0;
    result = int(copied);
  }
  if (reference && valueText(*reference, ref.group, ref.index) == value) return result;
  if (notify && notify->callback) {
    std::string line = settingLine(prefix ? prefix : "", ref.entry->name, value);
    notify->callback(notify->window, 1, notify->extra, line.data());
  }
  return result;
}

int countSettingNames(int* count) {
  int total = 0, names = 0;
  forEachListable([&](const Keyword& entry) {
    total += int(std::strlen(entry.name));
    ++names;
  });
  if (count) *count = names;
  return total;
}

void listSettingNames(FTPNOTIFY* notify) {
  if (!notify || !notify->callback) return;
  forEachListable([&](const Keyword& entry) {
    notify->callback(notify->window, 1, notify->extra, const_cast<char*>(entry.name));
  });
}

}  // namespace ftpcore::settings
