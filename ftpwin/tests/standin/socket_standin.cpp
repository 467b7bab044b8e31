// A socket library stand-in for start-up's version and error rules: a
// Windows Sockets start-up or a JSB initialisation that answers what the
// test wrote into platform.ini, section [SocketStandIn]:
//   StartResult  WSAStartup's result (default 0)
//   Version      the version WSAStartup reports, "major.minor" (default 1.1)
//   Description  the description it reports
//   InitResult   INITSOCKETLIBRARY's result (default 0)
// Each call counts itself there (Starts, Cleanups, Inits, Deinits), so that
// a test sees that shut-down undid what start-up did.
#include <platform/kernel.h>
#include <platform/winsock.h>

#include <cstdio>
#include <cstring>
#include <string>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr char kSection[] = "SocketStandIn";

std::string settingsFile() { return std::string(PlatformHomeDirectory()) + "/platform.ini"; }

int number(const char* key, int fallback) {
  char text[32] = "";
  GetPrivateProfileString(kSection, key, "", text, sizeof text, settingsFile().c_str());
  int value = fallback;
  return std::sscanf(text, "%d", &value) == 1 ? value : fallback;
}

void count(const char* key) {
  const std::string value = std::to_string(number(key, 0) + 1);
  WritePrivateProfileString(kSection, key, value.c_str(), settingsFile().c_str());
}

}  // namespace

STANDIN_EXPORT int WSAStartup(WORD, WSADATA* data) {
  count("Starts");
  const int result = number("StartResult", 0);
  if (result != 0) return result;
  char version[16] = "";
  GetPrivateProfileString(kSection, "Version", "1.1", version, sizeof version, settingsFile().c_str());
  unsigned major = 1, minor = 1;
  std::sscanf(version, "%u.%u", &major, &minor);
  std::memset(data, 0, sizeof *data);
  data->wVersion = MAKEWORD(major, minor);
  data->wHighVersion = data->wVersion;
  GetPrivateProfileString(kSection, "Description", "Stand-in sockets", data->szDescription, sizeof data->szDescription,
                          settingsFile().c_str());
  return 0;
}

STANDIN_EXPORT int WSACleanup(void) {
  count("Cleanups");
  return 0;
}

STANDIN_EXPORT int INITSOCKETLIBRARY(void) {
  count("Inits");
  return number("InitResult", 0);
}

STANDIN_EXPORT int DEINITSOCKETLIBRARY(void) {
  count("Deinits");
  return 0;
}
