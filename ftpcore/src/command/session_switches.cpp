#include "command/session_switches.h"

#include <platform/shared/text_case.h>

namespace ftpcore::command {

namespace {

constexpr const char* kYes = "YES";
constexpr const char* kNo = "NO";

constexpr SessionSwitch kSwitches[] = {
    // Listing lines the layout's columns misread are read by their words.
    {"TOKEN-LISTING", FTPGV_TOKEN_LISTING, FTPSV_TOKEN_LISTING, 1},
    // The protocol additions a server lists, each for a server that
    // misbehaves with it: FEAT itself, EPSV, SIZE and MDTM, and the whole
    // file fetched again when a resume is refused.
    {"ASK-FEATURES", FTPGV_ASK_FEATURES, FTPSV_ASK_FEATURES, 1},
    {"EXTENDED-PASSIVE", FTPGV_EXTENDED_PASSIVE, FTPSV_EXTENDED_PASSIVE, 1},
    {"SIZE-AND-DATE", FTPGV_SIZE_AND_DATE, FTPSV_SIZE_AND_DATE, 1},
    {"RESUME-FULL-ON-REFUSAL", FTPGV_RESUME_FULL_ON_REFUSAL, FTPSV_RESUME_FULL_ON_REFUSAL, 1},
    {"KEEP-SERVER-DATES", FTPGV_SERVER_DATES, FTPSV_SERVER_DATES, 0},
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
