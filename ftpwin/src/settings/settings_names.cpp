#include "settings/settings_names.h"

#include <ftpcore.h>
#include <platform/shared/text_case.h>

#include <cstring>

namespace ftpwin::settings {

namespace {

constexpr char kReplacement = '_';
constexpr char kPathSeparator = '\\';
constexpr unsigned kQuietCheck = 16;
constexpr int kOwnerTextSize = 64;
// Besides letters and digits, what a DOS name part may hold.
constexpr char kNameSymbols[] = "!#$%&'()-@^_`{}~";

bool fitsDosName(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr(kNameSymbols, c) != nullptr;
}

bool sameOwner(const SettingsOwner& a, const SettingsOwner& b) {
  return platform::equalsIgnoreCase(a.serverName, b.serverName) && platform::equalsIgnoreCase(a.userName, b.userName);
}

// A name is free when no file has it or the file is this server's and user's.
bool freeFor(const std::string& path, const SettingsOwner& now, const SettingsFiles& files) {
  if (!files.exists(path)) return true;
  std::optional<SettingsOwner> owner = files.ownerOf(path);
  return owner && sameOwner(*owner, now);
}

std::string inDirectory(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == kPathSeparator ? directory + name : directory + kPathSeparator + name;
}

std::string lowerCased(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

class EngineFiles : public SettingsFiles {
 public:
  bool exists(const std::string& path) const override { return FTPCONFIGEXISTS(path.c_str(), kQuietCheck, 0) == 0; }
  std::optional<SettingsOwner> ownerOf(const std::string& path) const override {
    char server[kOwnerTextSize] = "", user[kOwnerTextSize] = "";
    BYTE autoLogin = 0;
    if (FTPGETCONFIGINFO(path.c_str(), server, user, kOwnerTextSize, &autoLogin) != 1) return std::nullopt;
    return SettingsOwner{server, user};
  }
};

}  // namespace

std::string derivedNamePart(std::string_view serverName) {
  std::string part(serverName.substr(0, kNamePartLength));
  if (!part.empty() && part.back() == '.') part.pop_back();
  for (char& c : part)
    if (!fitsDosName(static_cast<unsigned char>(c))) c = kReplacement;
  return part;
}

std::string numberedNamePart(std::string_view namePart, int counter) {
  std::string digits = std::to_string(counter);
  std::string part(namePart.substr(0, kNamePartLength - std::min(digits.size(), kNamePartLength)));
  return part + digits;
}

const SettingsFiles& engineSettingsFiles() {
  static const EngineFiles files;
  return files;
}

SaveTarget chooseSaveTarget(const std::string& currentFile, const std::string& workingDirectory,
                            const SettingsOwner& now, const SettingsFiles& files) {
  if (!currentFile.empty() && (!files.exists(currentFile) || freeFor(currentFile, now, files)))
    return {currentFile, false, false};
  std::string part = derivedNamePart(now.serverName);
  if (part.empty()) return {lowerCased(inDirectory(workingDirectory, kUntitledSettingsName)), true, false};
  std::string path = lowerCased(inDirectory(workingDirectory, part + kSettingsExtension));
  if (freeFor(path, now, files)) return {path, true, false};
  for (int counter = 0; counter <= kLastNameCounter; ++counter) {
    path = lowerCased(inDirectory(workingDirectory, numberedNamePart(part, counter) + kSettingsExtension));
    if (freeFor(path, now, files)) return {path, true, false};
  }
  return {{}, true, true};
}

}  // namespace ftpwin::settings
