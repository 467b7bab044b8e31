#include "command/session_switches.h"

#include <platform/shared/text_case.h>

namespace ftpcore::command {

namespace {

constexpr const char* kYes = "YES";
constexpr const char* kNo = "NO";

constexpr SessionSwitch kSwitches[] = {
    // Listing lines the layout's columns misread are read by their words.
    {"TOKEN-LISTING", FTPGV_TOKEN_LISTING, FTPSV_TOKEN_LISTING, 1},
};

}  // namespace

std::span<const SessionSwitch> sessionSwitches() { return kSwitches; }

const SessionSwitch* findSessionSwitch(const std::string& name) {
  for (const SessionSwitch& item : kSwitches)
    if (platform::equalsIgnoreCase(name, item.name)) return &item;
  return nullptr;
}

bool setSessionSwitch(FTPHANDLE handle, FTPSETTINGS& settings, const SessionSwitch& item, const std::string& value) {
  const bool yes = platform::equalsIgnoreCase(value, kYes);
  if (!yes && !platform::equalsIgnoreCase(value, kNo)) return false;
  FTPSETVALUE(handle, &settings, item.setId, yes ? 1 : 0);
  return true;
}

std::string sessionSwitchValue(FTPHANDLE handle, FTPSETTINGS& settings, const SessionSwitch& item) {
  return FTPGETVALUE(handle, &settings, item.getId) ? kYes : kNo;
}

}  // namespace ftpcore::command
