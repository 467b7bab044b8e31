// The platform home and its Windows directory.
#include <platform/dos.h>
#include <platform/kernel.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>

#include "kernel/home_internal.h"
#include "kernel/profile_document.h"
#include "kernel/resident_internal.h"

namespace {

std::mutex gMutex;
std::string gHome;
std::string gWindows;

// A fresh Windows directory starts with the usual international settings.
constexpr const char kDefaultWinIni[] =
    "[windows]\n"
    "\n"
    "[intl]\n"
    "sCountry=United States\n"
    "iCountry=1\n"
    "iDate=0\n"
    "iTime=0\n"
    "iTLZero=0\n"
    "iLZero=0\n"
    "iDigits=2\n"
    "sShortDate=M/d/yy\n"
    "sLongDate=dddd, MMMM dd, yyyy\n"
    "sDate=/\n"
    "sTime=:\n"
    "s1159=AM\n"
    "s2359=PM\n"
    "sDecimal=.\n"
    "sThousand=,\n";

std::string homeFromEnvironment() {
  if (const char* home = std::getenv("ONDREL_HOME"); home && *home) return home;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/ondrel";
  if (const char* user = std::getenv("HOME"); user && *user) return std::string(user) + "/.config/ondrel";
  return "/tmp/ondrel-" + std::to_string(getuid());
}

void ensureWindowsDirectory(const std::string& windows) {
  std::error_code error;
  std::filesystem::create_directories(windows, error);
  std::string winIni = windows + "/win.ini";
  if (!std::filesystem::exists(winIni, error)) {
    std::ofstream out(winIni, std::ios::binary);
    out << kDefaultWinIni;
  }
}

void settle() {
  if (!gHome.empty()) return;
  gHome = homeFromEnvironment();
  gWindows = gHome + "/windows";
  ensureWindowsDirectory(gWindows);
}

UINT copyOut(const std::string& text, LPSTR buffer, UINT capacity) {
  if (!buffer || capacity == 0) return UINT(text.size() + 1);
  if (text.size() + 1 > capacity) return UINT(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return UINT(text.size());
}

// The Windows directory as a DOS name: C: stands for the host root.
std::string dosForm(const std::string& host) {
  std::string dos = "C:";
  for (char c : host) dos += c == '/' ? '\\' : c;
  return dos;
}

}  // namespace

namespace platform {

std::string homeDirectory() {
  std::lock_guard lock(gMutex);
  settle();
  return gHome;
}

std::string windowsDirectory() {
  std::lock_guard lock(gMutex);
  settle();
  return gWindows;
}

}  // namespace platform

PLATFORM_API const char* PlatformHomeDirectory(void) {
  std::lock_guard lock(gMutex);
  settle();
  return gHome.c_str();
}

PLATFORM_API int PlatformSettingInt(LPCSTR section, LPCSTR key, int defaultValue) {
  if (!section || !key) return defaultValue;
  std::ifstream in(platform::homeDirectory() + "/platform.ini", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string value;
  if (!platform::ProfileDocument::parse(text).value(section, key, &value) || value.empty()) return defaultValue;
  char* end = nullptr;
  long number = std::strtol(value.c_str(), &end, 0);  // 0x6A as well as 106
  return end && end != value.c_str() ? int(number) : defaultValue;
}

PLATFORM_API const char* PlatformWindowsDirectory(void) {
  std::lock_guard lock(gMutex);
  settle();
  return gWindows.c_str();
}

PLATFORM_API void PlatformReloadHome(void) {
  {
    std::lock_guard lock(gMutex);
    gHome.clear();
    gWindows.clear();
  }
  PlatformDosReset();                 // the drive map lives in the home too
  platform::resetResidentPrograms();  // and what the machine starts with
}

PLATFORM_API UINT GetWindowsDirectory(LPSTR buffer, UINT capacity) {
  return copyOut(dosForm(platform::windowsDirectory()), buffer, capacity);
}

PLATFORM_API UINT GetSystemDirectory(LPSTR buffer, UINT capacity) {
  return copyOut(dosForm(platform::windowsDirectory() + "/system"), buffer, capacity);
}
