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

// An unknown server's family comes from the directory style the user set.
WORD styleOfDirectories(WORD directoryStyle) {
  switch (directoryStyle) {
    case kDirectoryStyleUnix: return kStyleUnix;
    case kDirectoryStyleVms: return kStyleVms;
    case kDirectoryStyleDos: return kStyleDos;
    default: return 0;
  }
}

Family familyOf(const ListingSession& s, WORD type, const FTPSETTINGS* settings) {
  WORD style = s.listingStyle;
  if (type == ServerType::Unknown) {
    const WORD directoryStyle =
        settings ? settings::wordValue(*settings, settings::Group::Enumeration, FTPE_SERVER_DIRECTORY_STYLE) : 0;
    style = styleOfDirectories(directoryStyle);
  }
  return style == kStyleUnix  ? Family::Unix
         : style == kStyleVms ? Family::Vms
         : style == kStyleDos ? Family::Dos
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
  report(notify, FTPN_SERVER_TREE, s.pathDepth, name);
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
  const ServerRow& row = serverRow(type);
  const bool ondrelAsUnix = type == ServerType::Unix && serverRow(s.identifiedType).has(kQuirkPwdShowsOndrelForm);
  if (row.has(kQuirkPwdShowsNtForm)) {
    const bool dosForm = path.size() > 2 && path[2] == '\\';
    relayout(s, type = typeCode(dosForm ? ServerType::WindowsNtDos : ServerType::WindowsNtUnix), settings);
  } else if (row.has(kQuirkPwdShowsOndrelForm) || ondrelAsUnix) {
    const bool unixForm = !path.empty() && path[0] == '/';
    relayout(s, type = typeCode(unixForm ? ServerType::Unix : ServerType::Ondrel), settings);
  } else if (row.splitter == PathSplitter::Mvs) {
    const std::string_view after = close + 3 <= text.size() ? text.substr(close + 2) : std::string_view();
    s.partitionedDataSet = wordAt(after.data(), int(after.size()), 0, "partition");
    relayout(s, type, settings);
  } else if (row.splitter == PathSplitter::As400) {
    s.library = sameText(s.currentDirectory, "QSYS");
  }
  return true;
}

bool extractPath(std::string_view text, WORD& type, Family family, FTPSETTINGS* settings, ListingSession& s, bool bare,
                 std::string& path) {
  const ServerRow& row = serverRow(type);
  if (row.splitter == PathSplitter::Tops20 || bare) {
    path = std::string(text);
  } else if (type == ServerType::Unknown && family == Family::None) {
    path = text.size() > 4 ? std::string(text.substr(4)) : std::string();
  } else if (row.has(kQuirkUnquotedPwd) && (text.size() <= 4 || text[4] != '"')) {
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

void treeComponents(const FTPNOTIFY* notify, ListingSession& s, PathSplitter splitter, Family family,
                    const std::string& path) {
  if (family == Family::Dos && splitter != PathSplitter::Ka9q) {
    component(notify, s, path.substr(0, 3));
    if (path.size() > 3) splitAt(notify, s, path.substr(3), '\\');
  } else if (splitter == PathSplitter::MacVolume) {
    const size_t slash = path.find('/');
    component(notify, s, path.substr(0, slash));
    if (slash != std::string::npos && slash + 1 < path.size()) splitAt(notify, s, path.substr(slash + 1), '/');
  } else if (splitter == PathSplitter::NetWareVolume && path.find(':') != std::string::npos) {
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
  const PathSplitter splitter = serverRow(type).splitter;
  if (family == Family::Unix || family == Family::Dos || splitter == PathSplitter::MacVolume)
    treeComponents(notify, session, splitter, family, path);
  else if (family == Family::Vms || splitter == PathSplitter::Tops20) vmsComponents(notify, session, path);
  else if (splitter == PathSplitter::Mvs) mvsComponents(notify, session, path);
  else if (splitter == PathSplitter::As400 && session.library) component(notify, session, path);
  if (path.size() < sizeof session.currentDirectory)
    std::memcpy(session.currentDirectory, path.c_str(), path.size() + 1);
  else session.currentDirectory[0] = '\0';
  report(notify, FTPN_SERVER_CURRENT, BYTE(session.pathDepth - 1), path);
}

}  // namespace ftpcore::listing
