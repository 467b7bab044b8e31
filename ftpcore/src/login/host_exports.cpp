// FTPDEFAULTHOSTFIELDS and FTPHOSTNAME.
#include <ftpcore.h>

#include <cstring>

#include "login/host_fields.h"

using namespace ftpcore;

FTPCORE_API void FTPDEFAULTHOSTFIELDS(FTPHANDLE handle, FTPSETTINGS* settings) {
  Session* s = findSession(handle);
  if (s) login::applyHostFields(*s, settings);
}

FTPCORE_API short FTPHOSTNAME(FTPHANDLE handle, FTPSETTINGS* settings, LPSTR buffer, WORD capacity) {
  Session* s = findSession(handle);
  if (!s || !buffer || capacity == 0) return 0;
  bool known = false;
  std::string name = login::hostDisplayName(*s, settings, capacity, &known);
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return known ? 1 : 0;
}
