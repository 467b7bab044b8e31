#include "run_settings.h"

#include <ftpcore.h>
#include <platform/kernel.h>

#include <cstring>

namespace {

constexpr const char* kSection = "FTP Server Global Data";
constexpr const char* kProfile = "QNAPPS.INI";
constexpr const char* kAbsent = "\x01";

}  // namespace

void RunSettings::set(const char* key, const std::string& value) {
  char old[256] = "";
  GetPrivateProfileString(kSection, key, kAbsent, old, sizeof old, kProfile);
  bool present = std::strcmp(old, kAbsent) != 0;
  saved_.push_back({key, present, present ? old : ""});
  WritePrivateProfileString(kSection, key, value.c_str(), kProfile);
}

void RunSettings::restore() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    WritePrivateProfileString(kSection, it->key.c_str(), it->present ? it->value.c_str() : nullptr, kProfile);
  saved_.clear();
}

int usersWhoCanLogIn() {
  SERVERGLOBAL global{};
  SERVERREADGLOBAL(&global, 0);
  HGLOBAL list = SERVERLISTUSERS();
  int count = 0;
  const char* names = list ? static_cast<const char*>(GlobalLock(list)) : nullptr;
  for (const char* name = names; name && *name; name += std::strlen(name) + 1) {
    SERVERUSER user{};
    std::strncpy(user.name, name, sizeof user.name - 1);
    if (SERVERREADUSER(&user, &global) != 0) continue;
    bool exists = user.password[0] != 1;
    if (exists && (user.password[0] || user.values[SERVERU_ANONYMOUS])) ++count;
    if (user.directories) GlobalFree(user.directories);
  }
  if (list) {
    GlobalUnlock(list);
    GlobalFree(list);
  }
  return count;
}
