// How a server spells paths, from its type and listing style as login left
// them (both count as 0 while AUTO-DETECT-SERVER is off).
#pragma once

#include "servertypes/server_table.h"
#include "session/session.h"

namespace ftpcore::paths {

struct PathFamily {
  WORD type;
  WORD style;
  const ServerRow& row() const { return serverRow(type); }
  PathSplitter splitter() const { return row().splitter; }
  bool slashOrBackslash() const { return row().slashOrBackslash(style); }  // the '/' and '\' families, Mac included
};

inline PathFamily pathFamily(const Session& s, const FTPSETTINGS* settings) {
  bool autoDetect = settings && settings->booleans[FTPB_AUTO_DETECT_SERVER] != 0;
  WORD type = autoDetect ? s.serverType : 0;
  return {type, type ? s.listingStyle : WORD(0)};
}

}  // namespace ftpcore::paths
