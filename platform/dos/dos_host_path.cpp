// Minimal DOS-to-host name mapping: C: is the host root, other names are
// taken relative to the working directory.
#include <platform/dos.h>

#include <cctype>
#include <cstring>
#include <string>

PLATFORM_API BOOL PlatformDosToHostPath(LPCSTR dosName, LPSTR hostPath, UINT capacity) {
  if (!dosName || !*dosName || !hostPath || capacity == 0) return FALSE;
  std::string name = dosName;
  std::string host;
  size_t pos = 0;
  if (name.size() >= 2 && name[1] == ':') {
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'C') return FALSE;
    pos = 2;
    host = "/";
  }
  for (; pos < name.size(); ++pos) host += name[pos] == '\\' ? '/' : name[pos];
  if (host.size() + 1 > capacity) return FALSE;
  std::memcpy(hostPath, host.c_str(), host.size() + 1);
  return TRUE;
}
