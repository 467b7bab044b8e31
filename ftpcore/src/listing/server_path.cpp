#include "listing/server_path.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include <platform/codepages.h>

#include "listing/line_fields.h"
#include "listing/server_layout.h"
#include "settings/record_access.h"

namespace ftpcore::listing {

namespace {

enum class Family { None, Unix, Vms, Dos };

Family familyOf(const ListingSession& s, WORD type, const FTPSETTINGS* settings) {
  WORD style = s.listingStyle;
  if (type == 0) {
    const WORD directoryStyle =
        settings ? settings::wordValue(*settings, settings::Group::Enumeration, FTPE_SERVER_DIRECTORY_STYLE) : 0;
    style = directoryStyle == 1 ? kStyleUnix : directoryStyle == 2 ? kStyleVms : directoryStyle == 3 ? kStyleDos : 0;
  }
  return style == kStyleUnix ? Family::Unix : style == kStyleVms ? Family::Vms : style == kStyleDos ? Family::Dos
                                                                                                  : Family::None;
}

void report(const FTPNOTIFY* notify, WORD code, BYTE level, std::string_view name) {
  if (!notify || !notify->callback) return;
  FTPDIRITEM item{};
  item.level = level;
  const size_t n = std::min(name.size(), sizeof item.entry.name - 1);
  std::memcpy(item.entry.name, name.data(), n);
  notify->callback(notify->window, code, notify->extra, &item);
}

void component(const FTPNOTIFY* notify, ListingSession& s, std::string_view name) {
  report(notify, kCodePathComponent, s.pathDepth, name);
  ++s.pathDepth;
}

// The afternoon marker the settings hold stays as it is.
void relayout(ListingSession& s, WORD type, FTPSETTINGS* settings) {
  s.serverType = type;
  const std::string pm = settings ? settings::textValue(*settings, FTPS_SERVER_DATE_PM) : std::string();
  applyServerLayout(s, settings, false, pm.c_str());
}

// The quoted path, and the changes of type it shows on the way.
bool quotedPath(std::string_view text, WORD& type, FTPSETTINGS* settings, ListingSession& s, std::string& path) {
  const size_t open = text.find('"');
  const size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
  if (close == std::string_view::npos) return false;
  path = std::string(text.substr(open + 1, close - open - 1));
  if (type == 6 || type == 19) {
    relayout(s, type = (path.size() > 2 && path[2] == '\\') ? 19 : 6, settings);
  } else if (type == 15 || (type == 1 && s.identifiedType == 15)) {
    relayout(s, type = (!path.empty() && path[0] == '/') ? 1 : 15, settings);
  } else if (type == 24) {
    const std::string_view after = close + 3 <= text.size() ? text.substr(close + 2) : std::string_view();
    s.partitionedDataSet = wordAt(after.data(), int(after.size()), 0, "partition");
    relayout(s, type, settings);
  } else if (type == 26) {
    s.library = sameText(s.currentDirectory, "QSYS");
  }
  return true;
}

bool extractPath(std::string_view text, WORD& type, Family family, FTPSETTINGS* settings, ListingSession& s,
                 bool bare, std::string& path) {
  if (type == 27 || bare) {
    path = std::string(text);
  } else if (type == 0 && family == Family::None) {
    path = text.size() > 4 ? std::string(text.substr(4)) : std::string();
  } else if ((type == 8 || type == 9) && (text.size() <= 4 || text[4] != '"')) {
    const size_t space = text.size() > 4 ? text.find(' ', 4) : std::string_view::npos;
    if (space == std::string_view::npos) return false;
    path = std::string(text.substr(4, space - 4));
  } else {
    return quotedPath(text, type, settings, s, path);
  }
  return true;
}

// Components split at a separator; a separator first is the root "/".
void splitAt(const FTPNOTIFY* notify, ListingSession& s, std::string rest, char separator) {
  if (rest.empty() || rest.back() != separator) rest += separator;
  size_t at = 0;
  if (rest[0] == separator) {
    component(notify, s, std::string(1, separator));
    at = 1;
  }
  for (size_t next; (next = rest.find(separator, at)) != std::string::npos; at = next + 1)
    if (next > at) component(notify, s, std::string_view(rest).substr(at, next - at));
}

void treeComponents(const FTPNOTIFY* notify, ListingSession& s, WORD type, Family family, const std::string& path) {
  if (family == Family::Dos && type != 18) {
    component(notify, s, path.substr(0, 3));
    if (path.size() > 3) splitAt(notify, s, path.substr(3), '\\');
  } else if (type == 21 || type == 22) {
    const size_t slash = path.find('/');
    component(notify, s, path.substr(0, slash));
    if (slash != std::string::npos && slash + 1 < path.size()) splitAt(notify, s, path.substr(slash + 1), '/');
  } else if (type == 5 && path.find(':') != std::string::npos) {
    const size_t colon = path.find(':');
    std::string volume = path.substr(0, colon + 1);
    AnsiLowerBuff(volume.data(), UINT(volume.size()));
    component(notify, s, volume);
    if (colon + 2 < path.size()) splitAt(notify, s, path.substr(colon + 2), '/');
  } else {
    splitAt(notify, s, path, '/');
  }
}

void vmsComponents(const FTPNOTIFY* notify, ListingSession& s, const std::string& path) {
  size_t at = path.find_first_of("[<");
  if (at == std::string::npos) return;
  for (size_t begin = ++at; at <= path.size(); ++at) {
    const bool end = at == path.size() || path[at] == ']' || path[at] == '>';
    if (end || path[at] == '.') {
      if (at > begin) component(notify, s, std::string_view(path).substr(begin, at - begin));
      begin = at + 1;
      if (end) break;
    }
  }
}

void mvsComponents(const FTPNOTIFY* notify, ListingSession& s, const std::string& path) {
  const size_t dot = path.find('.');
  component(notify, s, path.substr(0, dot) + "'");
  if (s.partitionedDataSet && dot != std::string::npos) {
    const size_t quote = path.find('\'', dot + 1);
    component(notify, s, path.substr(dot + 1, quote == std::string::npos ? std::string::npos : quote - dot - 1));
  }
}

}  // namespace

void parseServerPath(const FTPNOTIFY* notify, const char* reply, int length, WORD serverType, FTPSETTINGS* settings,
                     ListingSession& session) {
  const bool bare = length == -1;
  const std::string_view text(reply, bare ? std::strlen(reply) : size_t(std::max(length, 0)));
  WORD type = serverType;
  std::string path;
  if (!extractPath(text, type, familyOf(session, type, settings), settings, session, bare, path)) return;
  const Family family = familyOf(session, type, settings);
  if (family == Family::Unix || family == Family::Dos || type == 21 || type == 22)
    treeComponents(notify, session, type, family, path);
  else if (family == Family::Vms || type == 27)
    vmsComponents(notify, session, path);
  else if (type == 24)
    mvsComponents(notify, session, path);
  else if (type == 26 && session.library)
    component(notify, session, path);
  if (path.size() < sizeof session.currentDirectory)
    std::memcpy(session.currentDirectory, path.c_str(), path.size() + 1);
  else
    session.currentDirectory[0] = '\0';
  report(notify, kCodeCurrentDirectory, BYTE(session.pathDepth - 1), path);
}

}  // namespace ftpcore::listing
