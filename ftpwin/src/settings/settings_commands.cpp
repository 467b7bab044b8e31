#include "settings/settings_commands.h"

#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

#include <cstdio>

#include "../settings_resources.h"

namespace ftpwin::settings {

namespace {

constexpr WORD kFactoryQuiet = FTPCONFIG_QUIET | FTPCONFIG_DEFAULTS_ONLY;
constexpr WORD kAllGroups = FTPCONFIG_TEXTS | FTPCONFIG_STATUS | FTPCONFIG_BOOLEANS | FTPCONFIG_NUMBERS |
                            FTPCONFIG_ENUMERATIONS;
constexpr short kAllKeywords = -1;
constexpr short kFileMissing = -995;
constexpr WORD kQuietCheck = 16;
constexpr int kPathSize = 260;
constexpr WORD kOwnerTextSize = 64;
constexpr size_t kMenuPrefix = 4;  // "&1. "

std::string lowerCased(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

short readFile(SettingsSession& s, const std::string& path) {
  s.loading = true;
  short result = FTPREADCONFIG(s.handle, s.settings, path.c_str(), 0, s.owner);
  s.loading = false;
  s.serverNameChanged = false;
  s.file.currentFile = result == 0 ? lowerCased(path) : std::string();
  return result;
}

}  // namespace

std::string serverInformation(const std::string& path) {
  char server[kOwnerTextSize] = "", user[kOwnerTextSize] = "", line[kPathSize * 2] = "";
  BYTE autoLogin = 0;
  HINSTANCE module = PlatformModuleInstance();
  if (FTPGETCONFIGINFO(path.c_str(), server, user, kOwnerTextSize, &autoLogin) != 1)
    _QWSPRINTF(module, 0, line, IDS_NO_SERVER_INFORMATION);
  else _QWSPRINTF(module, 0, line, autoLogin ? IDS_OPENS_AUTOMATICALLY : IDS_OPENS_ON_REQUEST, server, user);
  return line;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\:");
  if (slash == std::string::npos) return {};
  return path[slash] == ':' ? path.substr(0, slash + 1) : path.substr(0, slash);
}

void newSettings(SettingsSession& s) {
  s.file.currentFile.clear();
  s.serverNameChanged = false;
  s.loading = true;
  FTPREADCONFIG(s.handle, s.settings, nullptr, kFactoryQuiet, s.owner);
  FTPREADCONFIGGLOBAL(s.handle, s.settings, kFactoryQuiet, s.owner, kAllGroups, kAllKeywords);
  FTPWRITECONFIGGLOBAL(s.handle, s.settings, kAllGroups, kAllKeywords);
  s.loading = false;
}

short openSettings(SettingsSession& s, const std::string& path) {
  s.file.workingDirectory = folderOf(path);
  return readFile(s, path);
}

bool saveSettings(SettingsSession& s, short* result) {
  if (s.file.currentFile.empty()) return false;
  *result = FTPWRITECONFIG(s.handle, s.settings, 1, s.file.currentFile.c_str());
  return true;
}

short saveSettingsAs(SettingsSession& s, const std::string& path) {
  s.file.workingDirectory = folderOf(path);
  s.file.currentFile = lowerCased(path);
  return FTPWRITECONFIG(s.handle, s.settings, 1, s.file.currentFile.c_str());
}

std::vector<std::string> recentFiles() {
  std::vector<std::string> files;
  for (int n = 1; n <= kRecentFiles; ++n) {
    char path[kPathSize] = "";
    if (FTPGETCONFIGHOSTS(short(n), path, sizeof path) > 0 && path[0]) files.push_back(path);
  }
  return files;
}

std::vector<std::string> recentMenuTexts() {
  std::vector<std::string> texts;
  std::vector<std::string> files = recentFiles();
  for (size_t i = 0; i < files.size(); ++i) texts.push_back("&" + std::to_string(i + 1) + ". " + files[i]);
  return texts;
}

void rebuildRecentMenu(HMENU fileMenu) {
  for (int n = 0; n < kRecentFiles; ++n) DeleteMenu(fileMenu, kFirstRecentItem + UINT(n), MF_BYCOMMAND);
  std::vector<std::string> texts = recentMenuTexts();
  for (size_t i = 0; i < texts.size(); ++i)
    AppendMenu(fileMenu, MF_STRING, kFirstRecentItem + UINT(i), texts[i].c_str());
}

RecentOutcome openRecent(SettingsSession& s, int n) {
  std::vector<std::string> texts = recentMenuTexts();
  if (n < 1 || size_t(n) > texts.size()) return RecentOutcome::Missing;
  std::string path = texts[size_t(n - 1)].substr(kMenuPrefix);
  if (FTPCONFIGEXISTS(path.c_str(), kQuietCheck, s.owner) == kFileMissing) {
    FTPDELETECONFIGHOST(path.c_str());
    return RecentOutcome::Missing;
  }
  if (offerToSave(s.handle, s.settings, s.file, s.owner) == SaveOutcome::Cancelled) return RecentOutcome::Cancelled;
  // A file that is no longer a settings file leaves the defaults, untitled.
  return readFile(s, path) == 0 ? RecentOutcome::Opened : RecentOutcome::Unreadable;
}

}  // namespace ftpwin::settings
