// Where the server's profile files are and how their values are read: a
// bare name resolves the way the platform opens profiles (the Windows
// directory); numbers are leading decimal digits.
#include <cstdio>
#include <platform/kernel.h>
#include <platform/module.h>
#include <uikit.h>

#include <cstring>

#include "server/config_store.h"
#include "settings/profile_keys.h"

namespace ftpcore::server {

namespace {

constexpr int kValueCapacity = 1024;

}  // namespace

const char* globalProfile() { return "QNAPPS.INI"; }
const char* userProfile() { return "QFTPUSER.INI"; }

std::string helpProfile() {
  char folder[260] = "";
  if (GETINSTANCEDIRECTORY(PlatformModuleInstance(), folder, sizeof folder) <= 0) return "qftpshlp.ini";
  return std::string(folder) + "\\qftpshlp.ini";
}

std::string profileString(const char* section, const char* key, const char* fallback, const char* file) {
  char value[kValueCapacity] = "";
  GetPrivateProfileString(section, key, fallback, value, sizeof value, file);
  return value;
}

WORD profileNumber(const char* section, const char* key, WORD fallback, const char* file) {
  std::string text = profileString(section, key, "U____U", file);
  if (text == "U____U") return fallback;
  DWORD value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + DWORD(c - '0');
    if (value > 0xFFFF) return 0xFFFF;
  }
  return WORD(value);
}

bool writeProfile(const char* section, const char* key, const char* value, const char* file) {
  return WritePrivateProfileString(section, key, value, file) != FALSE;
}

std::vector<std::string> profileKeys(const char* section, const char* file) {
  // The settings' reader grows its buffer until the whole list fits: a
  // long list of users or addresses loses no key and cuts none.
  return settings::profileKeyNames(section, file);
}

}  // namespace ftpcore::server

using namespace ftpcore::server;

FTPCORE_API short SERVERPROFILEGETSTRING(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, WORD size) {
  if (!buffer || !size) return 0;
  return short(GetPrivateProfileString(section, key, defaultValue ? defaultValue : "", buffer, size, globalProfile()));
}

FTPCORE_API LPCSTR SERVERGETPROFILEFILE(void) { return globalProfile(); }

FTPCORE_API short SERVERCHECKUSERDIRS(WORD, WORD) { return 1; }
