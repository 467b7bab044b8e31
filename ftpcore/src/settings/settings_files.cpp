#include <algorithm>
#include <ftpcore_strings.h>

#include "settings/settings_files.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include <platform/kernel.h>
#include <platform/module.h>

#include "settings/record_access.h"
#include "settings/scramblers.h"
#include "settings/setting_values.h"

namespace ftpcore::settings {
namespace {

constexpr size_t kPasswordSplit = 12;

struct Target {
  bool global;
  const char* section;
  const char* file;
};

std::string loadString(UINT id) {
  char text[256] = "";
  LoadString(PlatformModuleInstance(), id, text, sizeof text);
  return text;
}

bool isPassword(Group group, int index) {
  return group == Group::Text && (index == FTPS_PASSWORD || index == FTPS_PASSTHROUGH_PASSWORD);
}

// Window geometry follows WINDOW-SAVED: the global section when AsDefault.
bool belongsTo(const FTPSETTINGS& settings, const Keyword& entry, bool global) {
  if (entry.flags & kFlagWindowGeometry)
    return global == (wordValue(settings, Group::Enumeration, FTPE_WINDOW_SAVED) == 2);
  if (global) return (entry.flags & kFlagGlobal) && !(entry.flags & kFlagConnectionFile);
  return (entry.flags & kFlagConnectionFile) != 0;
}

std::string readProfile(const Target& target, const char* key, size_t capacity) {
  std::vector<char> buffer(capacity + 1);
  GetPrivateProfileString(target.section, key, kAbsent, buffer.data(), int(buffer.size()), target.file);
  return buffer.data();
}

// Copies one setting's value from one record into another.
void copySetting(FTPSETTINGS& to, const FTPSETTINGS& from, Group group, int index) {
  switch (group) {
    case Group::Text: setText(to, index, textValue(from, index), kTextCapacity - 1); break;
    case Group::Status: setStatus(to, index, statusValue(from, index)); break;
    default: setWordValue(to, group, index, wordValue(from, group, index)); break;
  }
}

bool sameSetting(const FTPSETTINGS& x, const FTPSETTINGS& y, Group group, int index) {
  switch (group) {
    case Group::Text: return textValue(x, index) == textValue(y, index);
    case Group::Status: return statusValue(x, index) == statusValue(y, index);
    default: return wordValue(x, group, index) == wordValue(y, group, index);
  }
}

void warnValue(const WarningSink& warn, WORD flags, UINT stringId, const char* key, const std::string& value) {
  if (flags & kReadQuiet) return;
  warn(loadString(stringId) + key + "=" + value);
}

void readOne(FTPSETTINGS& settings, const Target& target, Group group, int index, const Keyword& entry, WORD flags,
             const WarningSink& warn) {
  bool passwordKey = isPassword(group, index);
  std::string value = readProfile(target, entry.name, passwordKey ? 132 : 63);
  bool absent = value == kAbsent;
  switch (group) {
    case Group::Text:
      setText(settings, index, absent ? "" : passwordKey ? decodeStoredPassword(value, kPasswordSplit) : value, 63);
      break;
    case Group::Status: {
      DWORD number = 0;
      size_t i = value.find_first_not_of(' ');
      bool digits = !absent && i != std::string::npos;
      for (; digits && i < value.size(); ++i) {
        digits = std::isdigit(static_cast<unsigned char>(value[i])) != 0;
        number = number * 10 + DWORD(value[i] - '0');
      }
      setStatus(settings, index, digits ? number : 0);
      break;
    }
    case Group::Boolean:
      setWordValue(settings, group, index, entry.defaultValue);
      if (absent) break;
      if (strcasecmp(value.c_str(), "YES") == 0 || strcasecmp(value.c_str(), "NO") == 0)
        setWordValue(settings, group, index, strcasecmp(value.c_str(), "YES") == 0);
      else warnValue(warn, flags, kStrBadYesNo, entry.name, value);
      break;
    case Group::Number:
      setWordValue(settings, group, index,
                   WORD(GetPrivateProfileInt(target.section, entry.name, entry.defaultValue, target.file)));
      break;
    case Group::Enumeration:
      setWordValue(settings, group, index, entry.defaultValue);
      if (!absent && setSettingFromText(settings, entry.name, value, false) != SetResult::Stored) {
        setWordValue(settings, group, index, entry.defaultValue);
        warnValue(warn, flags, entry.errorString, entry.name, value);
      }
      break;
  }
}

void readGroups(FTPSETTINGS& settings, FTPSETTINGS* snapshotA, const Target& target, WORD groups, int only, WORD flags,
                const WarningSink& warn) {
  for (Group group : kGroupsInOrder) {
    if (!(groups & groupBit(group))) continue;
    auto table = keywords(group);
    for (size_t i = 0; i < table.size(); ++i) {
      int index = int(i);
      if ((only >= 0 && index != only) || !table[i].name || !belongsTo(settings, table[i], target.global)) continue;
      readOne(settings, target, group, index, table[i], flags, warn);
      if (target.global && snapshotA) copySetting(*snapshotA, settings, group, index);
    }
  }
}

// What a write puts into the file for one setting; nullopt leaves the key
// alone, an empty text deletes it.
struct Planned {
  bool skip = false;
  std::string value;  // empty: delete the key
};

Planned planText(const FTPSETTINGS& settings, int index) {
  bool anonymous = isOn(settings, FTPB_ANONYMOUS);
  std::string text = textValue(settings, index);
  switch (index) {
    case FTPS_USERNAME:
      if (anonymous) return {true, {}};
      break;
    case FTPS_PASSWORD:
      if (anonymous && text == textValue(settings, FTPS_EMAIL_ADDRESS)) return {false, {}};
      if (anonymous || isOn(settings, FTPB_PROMPT_PASSWORD)) return {true, {}};
      break;
    case FTPS_PASSTHROUGH_PASSWORD:
      if (!isOn(settings, FTPB_SAVE_PASSTHROUGH_PASSWORD)) return {false, {}};
      break;
    case FTPS_EMAIL_ADDRESS:
      if (text.empty() && !anonymous) return {true, {}};
      break;
    default: break;
  }
  if (!text.empty() && isPassword(Group::Text, index)) text = encodeStoredPassword(text, kPasswordSplit);
  return {false, text};
}

Planned plan(const FTPSETTINGS& settings, Group group, int index, const Keyword& entry) {
  if (group == Group::Text) return planText(settings, index);
  if (group == Group::Status) return {true, {}};  // never stored
  WORD value = wordValue(settings, group, index);
  if (value == entry.defaultValue) return {false, {}};
  if (group == Group::Boolean) return {false, value ? "YES" : "NO"};
  if (group == Group::Number) return {false, std::to_string(value)};
  const char* word = valueWord(group, index, value);
  return {false, word ? word : ""};
}

short writeGroups(FTPSETTINGS& settings, FTPSETTINGS& snapshotA, const Target& target, WORD groups, int only,
                  bool force) {
  bool wrote = false, failed = false;
  for (Group group : kGroupsInOrder) {
    if (!(groups & groupBit(group))) continue;
    auto table = keywords(group);
    for (size_t i = 0; i < table.size(); ++i) {
      int index = int(i);
      const Keyword& entry = table[i];
      if ((only >= 0 && index != only) || !entry.name || !belongsTo(settings, entry, target.global)) continue;
      if (!force && sameSetting(settings, snapshotA, group, index)) continue;
      Planned planned = plan(settings, group, index, entry);
      if (planned.skip) continue;
      copySetting(snapshotA, settings, group, index);
      const char* value = planned.value.empty() ? nullptr : planned.value.c_str();
      failed |= !WritePrivateProfileString(target.section, entry.name, value, target.file);
      wrote = true;
    }
  }
  if (wrote) failed |= !WritePrivateProfileString(target.section, kMarkerKey, "", target.file);
  return failed ? 21 : 0;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string recentKey(int digit) { return "Last Server " + std::to_string(digit); }

}  // namespace

FileState settingsFileState(const char* fileName) {
  char host[4096];
  struct stat info {};
  if (!fileName || !PlatformProfilePath(fileName, host, sizeof host) || ::stat(host, &info) != 0 ||
      !S_ISREG(info.st_mode))
    return FileState::Missing;
  char marker[8];
  GetPrivateProfileString(kConnectionSection, kMarkerKey, kAbsent, marker, sizeof marker, fileName);
  return std::strcmp(marker, kAbsent) == 0 ? FileState::Foreign : FileState::Good;
}

short readConnectionFile(FTPSETTINGS& settings, Snapshots snapshots, const char* fileName, WORD flags,
                         const WarningSink& warn) {
  short result = 0;
  Target target{false, kConnectionSection, fileName};
  if (flags & kReadDefaultsOnly || !fileName || !*fileName) {
    target = {false, kAbsent, kGlobalFile};
  } else if (FileState state = settingsFileState(fileName); state != FileState::Good) {
    if (!(flags & kReadQuiet))
      warn(loadString(state == FileState::Missing ? kStrCannotOpenSettings : kStrNotSettingsFile) + fileName);
    result = FTPCONFIG_NOT_READ;
    target = {false, kAbsent, kGlobalFile};
  } else {
    rememberLastServer(fileName);
  }
  // WINDOW-SAVED first: it decides where the window geometry comes from.
  readGroups(settings, nullptr, target, kGroupBitEnumeration, FTPE_WINDOW_SAVED, flags, warn);
  readGroups(settings, nullptr, target, kAllGroups, -1, flags, warn);
  *snapshots.a = settings;
  *snapshots.b = settings;
  return result;
}

short readGlobal(FTPSETTINGS& settings, Snapshots snapshots, WORD groups, int index, WORD flags,
                 const WarningSink& warn) {
  Target target{true, flags & kReadDefaultsOnly ? kAbsent : kGlobalSection, kGlobalFile};
  readGroups(settings, snapshots.a, target, groups, index, flags, warn);
  return 0;
}

short writeConnectionFile(FTPSETTINGS& settings, Snapshots snapshots, bool force, const char* fileName) {
  if (!fileName || !*fileName) return 21;
  short result = writeGroups(settings, *snapshots.a, {false, kConnectionSection, fileName}, kAllGroups, -1, force);
  if (result == 0 && !WritePrivateProfileString(kConnectionSection, kMarkerKey, "", fileName)) result = 21;
  *snapshots.a = settings;
  *snapshots.b = settings;
  if (result == 0) rememberLastServer(fileName);
  return result;
}

short writeGlobal(FTPSETTINGS& settings, Snapshots snapshots, WORD groups, int index) {
  return writeGroups(settings, *snapshots.a, {true, kGlobalSection, kGlobalFile}, groups, index, false);
}

void rememberLastServer(const char* fileName) {
  if (!fileName || !*fileName) return;
  WritePrivateProfileString(kGlobalSection, kMarkerKey, "", kGlobalFile);
  std::vector<std::string> list{lowerCase(fileName)};
  int highestOld = 0;
  for (int digit = 1; digit <= 9; ++digit) {
    char value[260];
    GetPrivateProfileString(kGlobalSection, recentKey(digit).c_str(), "", value, sizeof value, kGlobalFile);
    if (!*value) continue;
    highestOld = digit;
    if (strcasecmp(value, fileName) != 0 && list.size() < 9) list.push_back(lowerCase(value));
  }
  for (size_t i = 0; i < list.size(); ++i)
    WritePrivateProfileString(kGlobalSection, recentKey(int(i) + 1).c_str(), list[i].c_str(), kGlobalFile);
  for (int digit = int(list.size()) + 1; digit <= highestOld; ++digit)
    WritePrivateProfileString(kGlobalSection, recentKey(digit).c_str(), nullptr, kGlobalFile);
}

bool changedSettings(const FTPSETTINGS& settings, const FTPSETTINGS& snapshotB, std::string* names) {
  bool autoDetect = isOn(settings, FTPB_AUTO_DETECT_SERVER);
  bool geometryStored = wordValue(settings, Group::Enumeration, FTPE_WINDOW_SAVED) != 2;
  std::string joined;
  for (Group group : kGroupsInOrder) {
    auto table = keywords(group);
    for (size_t i = 0; i < table.size(); ++i) {
      const Keyword& entry = table[i];
      int index = int(i);
      if (!entry.name) continue;
      bool stored = (entry.flags & kFlagWindowGeometry) ? geometryStored : (entry.flags & kFlagConnectionFile) != 0;
      bool serverFormat = (entry.flags & kFlagConnectionFile) && (entry.flags & kFlagGlobal);
      if (!stored || (serverFormat && autoDetect)) continue;
      if (group == Group::Text) {
        // Settings that are never written cannot be unsaved changes.
        Planned now = planText(settings, index), then = planText(snapshotB, index);
        if (now.skip && then.skip) continue;
      }
      if (sameSetting(settings, snapshotB, group, index)) continue;
      joined += entry.name;
      joined += ", ";
    }
  }
  if (!joined.empty()) joined.resize(joined.size() - 2);
  if (names) *names = joined;
  return !joined.empty();
}

}  // namespace ftpcore::settings
