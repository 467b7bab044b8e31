#include "login/host_fields.h"

#include <cstring>

#include <ftpcore_strings.h>

#include "listing/listing_session.h"
#include "listing/server_layout.h"
#include "login/server_profiles.h"
#include "session/bracket.h"
#include "settings/record_access.h"

namespace ftpcore::login {

void applyHostFields(Session& s, FTPSETTINGS* settings) {
  listing::ListingSession view;
  view.serverType = s.serverType;
  view.serverVersion = s.serverVersionNumber;
  view.serverTraits = s.serverTraits;
  view.partitionedDataSet = s.pathFlags[0] != 0;
  const ProfileRecord* profile = s.serverType == ServerType::Profile ? sessionProfile(s) : nullptr;
  std::string pm = profile ? std::string(profileString(*profile, psDatePm)) : std::string();
  listing::applyServerLayout(view, settings, settings == nullptr, pm.c_str());
  s.listingStyle = view.listingStyle;
  s.serverTraits = view.serverTraits;
  s.detectedColumns = view.detectedColumns;
  s.wildcards[0] = view.wildcards[0];
  s.wildcards[1] = view.wildcards[1];
}

std::string hostDisplayName(const Session& s, const FTPSETTINGS* set, int capacity, bool* known) {
  WORD type = s.serverType;
  if (set && (settings::isOn(*set, FTPB_FILENAMES_ONLY) || !settings::isOn(*set, FTPB_AUTO_DETECT_SERVER)))
    type = typeCode(ServerType::Unknown);
  std::string name;
  const ProfileRecord* profile = type == ServerType::Profile ? sessionProfile(s) : nullptr;
  if (profile) {
    name = std::string(profileString(*profile, psDisplayName));
    *known = true;
  } else {
    char text[80];
    // Only the built-in types have names of their own.
    const bool builtIn = type < typeCode(ServerType::Profile);
    if (!builtIn || !engineString(kStrServerTypeNames + type, text, sizeof text))
      engineString(kStrServerTypeNames, text, sizeof text);
    name = text;
    *known = type != ServerType::Unknown && builtIn;
  }
  if (capacity <= 0) return {};
  if (name.size() > size_t(capacity - 1)) name.resize(size_t(capacity - 1));
  size_t room = size_t(capacity - 1) - name.size();
  if (s.serverVersionText[0] && room > 0) {
    char pattern[40];
    engineString(kStrVersionSuffix, pattern, sizeof pattern);
    std::string suffix;
    for (const char* p = pattern; *p; ++p) {
      if (p[0] == '%' && p[1] == 's') {
        suffix += s.serverVersionText;
        ++p;
      } else {
        suffix += *p;
      }
    }
    name += suffix.substr(0, room);
  }
  return name;
}

}  // namespace ftpcore::login
