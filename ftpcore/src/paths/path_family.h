// How a server spells paths, from its type and listing style as login left
// them (both count as 0 while AUTO-DETECT-SERVER is off).
#pragma once

#include "session/session.h"

namespace ftpcore::paths {

inline constexpr WORD kStyleUnix = 1;
inline constexpr WORD kStyleVms = 7;
inline constexpr WORD kStyleDos = 16;
inline constexpr WORD kTypeKa9q = 18;
inline constexpr WORD kTypeOs2 = 20;
inline constexpr WORD kTypeMacA = 21;
inline constexpr WORD kTypeMacB = 22;
inline constexpr WORD kTypeMvs = 24;
inline constexpr WORD kTypeAs400 = 26;
inline constexpr WORD kTypeTops20 = 27;
inline constexpr WORD kTypeMts = 28;

inline constexpr WORD kTraitXcup = 0x0400;
inline constexpr WORD kTraitWildcards = 0x0800;

struct PathFamily {
  WORD type;
  WORD style;
  bool slashOrBackslash() const {  // the '/' and '\' families, Mac included
    return style == kStyleDos || style == kStyleUnix || type == kTypeMacA || type == kTypeMacB;
  }
};

inline PathFamily pathFamily(const Session& s, const FTPSETTINGS* settings) {
  bool autoDetect = settings && settings->booleans[FTPB_AUTO_DETECT_SERVER] != 0;
  WORD type = autoDetect ? s.serverType : 0;
  return {type, type ? s.listingStyle : WORD(0)};
}

}  // namespace ftpcore::paths
