// set and verify, and the collector of keyword names that verify sorts.
#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <filekit.h>

#include "command/interpreter.h"
#include "command/session_switches.h"
#include "command/setting_names.h"
#include "session/tls_settings.h"
#include "settings/record_access.h"
#include "settings/setting_values.h"

namespace ftpcore::command {

namespace {

using settings::Group;

// What a change of the settings is told to the caller by.
struct Watched {
  Group group;
  int index;
};

constexpr Watched kServerListing[] = {
    {Group::Enumeration, FTPE_SERVER_SORT_ORDER}, {Group::Boolean, FTPB_SERVER_DATE_LIKE_CLIENT},
    {Group::Number, FTPNUM_SERVER_NAME_COLUMN},   {Group::Number, FTPNUM_SERVER_NAME_LENGTH},
    {Group::Number, FTPNUM_SERVER_SIZE_COLUMN},   {Group::Number, FTPNUM_SERVER_SIZE_LENGTH},
    {Group::Number, FTPNUM_SERVER_DATE_COLUMN},   {Group::Number, FTPNUM_SERVER_DATE_LENGTH},
    {Group::Number, FTPNUM_SERVER_ATTR_COLUMN},   {Group::Number, FTPNUM_SERVER_ATTR_LENGTH},
    {Group::Enumeration, FTPE_SERVER_DATE_STYLE}, {Group::Enumeration, FTPE_SERVER_DIRECTORY_STYLE},
    {Group::Boolean, FTPB_AUTO_DETECT_SERVER},    {Group::Boolean, FTPB_SERVER_DATE_AM_PM},
    {Group::Text, FTPS_SERVER_DATE_PM},
};
constexpr Watched kLoginTexts[] = {{Group::Text, FTPS_SERVERNAME},
                                   {Group::Text, FTPS_USERNAME},
                                   {Group::Text, FTPS_PASSWORD},
                                   {Group::Boolean, FTPB_ANONYMOUS}};

std::string rawValue(const FTPSETTINGS& s, Watched w) {
  if (w.group == Group::Text) return settings::textValue(s, w.index);
  return std::to_string(settings::wordValue(s, w.group, w.index));
}

bool changed(const FTPSETTINGS& before, const FTPSETTINGS& after, Watched w) {
  return rawValue(before, w) != rawValue(after, w);
}

template <size_t N>
bool anyChanged(const FTPSETTINGS& before, const FTPSETTINGS& after, const Watched (&list)[N]) {
  for (const Watched& w : list)
    if (changed(before, after, w)) return true;
  return false;
}

void tellChanges(Command& c, const FTPSETTINGS& before) {
  const FTPSETTINGS& after = c.settings;
  if (changed(before, after, {Group::Number, FTPNUM_SCROLL_SPEED})) notifyCaller(c, FTPN_SCROLL_SPEED_CHANGED);
  if (changed(before, after, {Group::Enumeration, FTPE_TRANSFER_METHOD})) notifyCaller(c, FTPN_TRANSFER_METHOD_CHANGED);
  if (changed(before, after, {Group::Enumeration, FTPE_TRANSFER_DISPOSITION}))
    notifyCaller(c, FTPN_DISPOSITION_CHANGED);
  if (changed(before, after, {Group::Enumeration, FTPE_CLIENT_SORT_ORDER})) {
    notifyCaller(c, FTPN_SORT_ORDER_CHANGED);
    notifyCaller(c, FTPN_CLIENT_CHANGED);
  }
  if (changed(before, after, {Group::Boolean, FTPB_AUTO_DETECT_SERVER})) FTPDEFAULTHOSTFIELDS(c.handle, &c.settings);
  if (!settings::isOn(after, FTPB_FILENAMES_ONLY) && anyChanged(before, after, kServerListing)) {
    notifyCaller(c, FTPN_SORT_ORDER_CHANGED);
    notifyCaller(c, FTPN_SERVER_CHANGED);
  }
  if (anyChanged(before, after, kLoginTexts)) notifyCaller(c, FTPN_LOGIN_SETTINGS_CHANGED);
}

// The collector's head; the offsets of the names and then the names follow.
struct NameCollector {
  WORD capacity;
  WORD used;
  WORD error;
  WORD maximum;
  WORD count;
};

// The listable names, sorted ascending without regard to case.
short collectNames(std::vector<std::string>* names) {
  int count = 0;
  int total = settings::countSettingNames(&count);
  DWORD size = DWORD(count) * 3 + DWORD(total) + 10 + sizeof(NameCollector);
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return kNoMemory;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  NameCollector head{WORD(size), WORD(sizeof(NameCollector) + 2 * count), 0, WORD(count), 0};
  std::memcpy(bytes, &head, sizeof head);
  FTPNOTIFY collector{0, {}, VERIFYCALLBACK, WORD(block)};
  settings::listSettingNames(&collector);
  std::memcpy(&head, bytes, sizeof head);
  std::vector<const char*> sorted;
  for (WORD i = 0; i < head.count; ++i) {
    WORD offset;
    std::memcpy(&offset, bytes + sizeof head + 2 * i, 2);
    sorted.push_back(reinterpret_cast<const char*>(bytes + offset));
  }
  // Neighbour swaps until a pass swaps nothing.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t i = 1; i < sorted.size(); ++i)
      if (platform::compareIgnoreCase(sorted[i], sorted[i - 1]) < 0)
        std::swap(sorted[i], sorted[i - 1]), swapped = true;
  }
  for (const char* name : sorted) names->push_back(name);
  short error = short(head.error);
  GlobalUnlock(block);
  GlobalFree(block);
  return error;
}

bool hasWildcard(const std::string& pattern) { return pattern.find_first_of("*?") != std::string::npos; }

// '*' and '?' without regard to case; backtracks only to the last star,
// so a long pattern costs at most pattern x name steps.
bool wildMatch(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    bool same = *pattern == '?' ||
                (*pattern && *pattern != '*' && platform::lowerAscii(*pattern) == platform::lowerAscii(*name));
    if (same) {
      ++pattern, ++name;
    } else if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return !*pattern;
}

// A session switch's line as formatSetting shows a keyword; with changedOnly
// only when it differs from what a new session holds.
void showSwitch(Command& c, const SessionSwitch& item, bool changedOnly, const char* prefix) {
  if (changedOnly && FTPGETVALUE(c.handle, &c.settings, item.getId) == item.defaultValue) return;
  if (!c.notify || !c.notify->callback) return;
  std::string line = settings::settingLine(prefix ? prefix : "", item.name,
                                           sessionSwitchValue(c.handle, c.settings, item));
  c.notify->callback(c.notify->window, 1, c.notify->extra, line.data());
}

// The TLS settings live beside the record; verify shows them after it.
void showTlsSettings(Command& c, const char* prefix, const std::string& pattern) {
  if (!c.notify || !c.notify->callback) return;
  for (const char* name : settings::kTlsNames) {
    if (!wildMatch(pattern.c_str(), name)) continue;
    std::string line = settings::settingLine(prefix ? prefix : "", name, settings::tlsSettingText(c.s, name));
    c.notify->callback(c.notify->window, 1, c.notify->extra, line.data());
  }
}

}  // namespace

short runSet(Command& c) {
  if (c.tokens.size() != 3) return kSyntaxError;
  if (const SessionSwitch* item = findSessionSwitch(c.tokens[1]))
    return setSessionSwitch(c.handle, c.settings, *item, c.tokens[2]) ? 0 : kSyntaxError;
  if (settings::isTlsSetting(c.tokens[1]))
    return settings::setTlsSetting(c.s, c.tokens[1], c.tokens[2]) ? 0 : kSyntaxError;
  FTPSETTINGS before = c.settings;
  switch (settings::setSettingFromText(c.settings, c.tokens[1], c.tokens[2])) {
    case settings::SetResult::Refused: return kSyntaxError;
    case settings::SetResult::AutoDetected: return kAutoDetectLocked;
    case settings::SetResult::Stored: break;
  }
  FTPWRITECONFIGGLOBAL(c.handle, &c.settings, settings::kAllGroups, -1);
  if (c.notify && c.notify->callback) tellChanges(c, before);
  return 0;
}

short runVerify(Command& c) {
  std::vector<std::string> words(c.tokens.begin() + 1, c.tokens.end());
  bool commands = !words.empty() && platform::equalsIgnoreCase(words.front(), "commands");
  if (commands) words.erase(words.begin());
  bool changedOnly = !words.empty() && platform::equalsIgnoreCase(words.back(), "changed");
  if (changedOnly) words.pop_back();
  FTPSETTINGS reference{};
  if (changedOnly && c.s.workArea) std::memcpy(&reference, c.s.workArea + kWorkAreaSnapshotB, sizeof reference);
  const FTPSETTINGS* compared = changedOnly && c.s.workArea ? &reference : nullptr;
  const char* prefix = commands ? "set" : nullptr;
  std::string pattern = words.empty() ? "*" : words.front();
  if (!hasWildcard(pattern) && settings::isTlsSetting(pattern)) {
    if (!changedOnly) showTlsSettings(c, prefix, pattern);
    return 0;
  }
  if (!hasWildcard(pattern)) {
    if (const SessionSwitch* item = findSessionSwitch(pattern)) {
      showSwitch(c, *item, changedOnly, prefix);
      return 0;
    }
    int shown = settings::formatSetting(c.settings, compared, prefix, pattern.c_str(), 0, nullptr, c.notify);
    return shown || c.continueMode() ? 0 : kSyntaxError;
  }
  std::vector<std::string> names;
  if (short error = collectNames(&names)) return error;
  for (const SessionSwitch& item : sessionSwitches()) names.emplace_back(item.name);
  // The TLS names take their places in the sorted list too.
  for (const char* name : settings::kTlsNames) names.emplace_back(name);
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::compareIgnoreCase(a.c_str(), b.c_str()) < 0;
  });
  for (const std::string& name : names) {
    if (!wildMatch(pattern.c_str(), name.c_str())) continue;
    if (const SessionSwitch* item = findSessionSwitch(name)) showSwitch(c, *item, changedOnly, prefix);
    else if (settings::isTlsSetting(name)) {
      if (!changedOnly) showTlsSettings(c, prefix, name);
    } else settings::formatSetting(c.settings, compared, prefix, name.c_str(), 0, nullptr, c.notify);
  }
  return 0;
}

}  // namespace ftpcore::command

using ftpcore::command::NameCollector;

FTPCORE_API void VERIFYCALLBACK(HWND, WORD, WORD extra, void* data) {
  auto* bytes = static_cast<BYTE*>(GlobalLock(HGLOBAL(extra)));
  if (!bytes || !data) return;
  NameCollector head;
  std::memcpy(&head, bytes, sizeof head);
  size_t length = std::strlen(static_cast<const char*>(data)) + 1;
  if (head.used + length <= head.capacity && head.count < head.maximum) {
    std::memcpy(bytes + head.used, data, length);
    std::memcpy(bytes + sizeof head + 2 * head.count, &head.used, 2);
    head.used = WORD(head.used + length);
    ++head.count;
  } else {
    head.error = ftpcore::kNoMemory;
  }
  std::memcpy(bytes, &head, sizeof head);
  GlobalUnlock(HGLOBAL(extra));
}
