// LIST, NLST and STAT with an argument: one line per entry, in DOS or Unix
// style.
#include <cstdio>
#include <platform/kernel.h>

#include <cstring>

#include <ftpcore_strings.h>

#include "server/engine.h"
#include "server/wire_names.h"

namespace ftpcore::server {

namespace {

constexpr BYTE kList = 0x10;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void padTo(std::string& line, size_t column) {
  do line += ' ';
  while (line.size() < column);
}

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool isDirectory(const std::string& path) {
  WORD attributes = 0;
  return QFILEGETATTRIBUTES(path.c_str(), &attributes) && (attributes & QFILE_ATTR_DIRECTORY);
}

bool endsWithAny(const std::string& name, std::initializer_list<const char*> tails) {
  for (const char* tail : tails) {
    size_t n = std::strlen(tail);
    if (name.size() < n) continue;
    bool same = true;
    for (size_t i = 0; i < n && same; ++i) same = (name[name.size() - n + i] | 0x20) == tail[i];
    if (same) return true;
  }
  return false;
}

std::string dosLine(const ServerSession& s, const std::string& name, const FILEMATCHINFO& info) {
  WORD flags = info.flags;
  bool directory = flags & QFILE_MATCH_DIRECTORY;
  std::string attributes = "--------";
  if (flags & QFILE_MATCH_ARCHIVE) attributes[0] = 'a';
  if (flags & QFILE_MATCH_READONLY) attributes[1] = 'r';
  if (flags & QFILE_MATCH_HIDDEN) attributes[2] = 'h';
  if (flags & QFILE_MATCH_SYSTEM) attributes[3] = 's';
  BYTE r = s.listRights;
  if (r & 0x10) attributes[4] = 'l';
  if (r & 0x01) attributes[5] = 'g';
  if (r & 0x02) attributes[6] = 'p';
  if (r & 0x04) attributes[7] = 'd';
  if (directory) attributes += (r & 0x08) ? 's' : '-';
  std::string line = attributes;
  padTo(line, 12);
  char when[32];
  FILEDATE d = info.date;
  if (s.server->qaMode) std::snprintf(when, sizeof when, "11/11/11  11:11");
  else
    std::snprintf(when, sizeof when, "%02u-%02u-%02u  %02u:%02u", d.month, d.day, (d.year + 1900) % 100, d.hour,
                  d.minute);
  line += when;
  if (directory) {
    padTo(line, 29);
    line += "<DIR>";
  } else {
    padTo(line, 36);
    line += std::to_string(DWORD(info.size));
  }
  padTo(line, 45);
  return line + name;
}

std::string unixLine(const ServerSession& s, const std::string& name, const FILEMATCHINFO& info) {
  bool directory = info.flags & QFILE_MATCH_DIRECTORY;
  BYTE r = s.listRights;
  std::string mode = "----------";
  if (directory) mode[0] = 'd';
  bool executable = endsWithAny(name, {".bat", ".com", ".exe", ".dll"});
  for (int who = 0; who < 3; ++who) {
    if (r & 0x01) mode[size_t(1 + who * 3)] = 'r';
    if ((r & 0x06) == 0x06) mode[size_t(2 + who * 3)] = 'w';
    if (executable) mode[size_t(3 + who * 3)] = 'x';
  }
  std::string line = mode + "   1 owner    group";
  padTo(line, 35);
  line += std::to_string(DWORD(info.size));
  padTo(line, 44);
  FILEDATE d = info.date;
  unsigned year = d.year + 1900u, month = d.month, day = d.day, hour = d.hour, minute = d.minute;
  if (s.server->qaMode) year = 1911, month = 12, day = 11, hour = 11, minute = 11;
  PLATFORMTIME now{};
  PlatformGetLocalTime(&now);
  bool showYear = year + 1 < now.year || (year + 1 == now.year && now.month >= month);
  char when[24];
  if (showYear) std::snprintf(when, sizeof when, "%s %02u  %04u", kMonths[(month + 11) % 12], day, year);
  else std::snprintf(when, sizeof when, "%s %02u %02u:%02u", kMonths[(month + 11) % 12], day, hour, minute);
  line += when;
  padTo(line, 57);
  return line + name;
}

// The pattern and the directory it lists, from the argument as typed.
bool listingTarget(ServerSession& s, std::string arg, std::string* pattern, std::string* directory) {
  // Option words such as "-la" that Unix clients send are skipped.
  while (!arg.empty() && arg[0] == '-') {
    size_t space = arg.find(' ');
    size_t next = space == std::string::npos ? std::string::npos : arg.find_first_not_of(' ', space);
    arg = next == std::string::npos ? "" : arg.substr(next);
  }
  if (arg.empty()) arg = "*.*";
  std::string full = resolvePath(s, arg);
  if (full.empty()) return false;
  if (!hasWildcard(arg) && isDirectory(full)) {
    *directory = full;
    *pattern = full + (full.back() == '\\' ? "*.*" : "\\*.*");
  } else {
    *directory = parentOf(full);
    *pattern = full;
  }
  return true;
}

}  // namespace

bool startMatch(ServerSession& s, const std::string& arg, bool namesOnly, std::string* directory) {
  std::string pattern;
  if (!listingTarget(s, arg, &pattern, directory)) {
    reply(s, kReplyDirectoryError);
    return false;
  }
  s.listRights = rightsOf(s, *directory);
  if (!(s.listRights & kList)) {
    reply(s, kReplyNoListAccess, shown(s, *directory).c_str());
    return false;
  }
  bool hidden = isOwner(s) || s.user.values[SERVERU_SHOW_HIDDEN_FILES];
  // The archive bit keeps a directory search from meaning "directories only".
  WORD attributes = WORD(0x20 | (hidden ? 0x06 : 0) | (namesOnly ? 0 : 0x10));
  s.match = QFILEINITMATCH(pattern.c_str(), attributes, nullptr, nullptr, nullptr);
  s.listFiles = s.listDirs = s.listBytes = 0;
  s.listDirectories = !namesOnly;
  s.listEnded = false;
  if (!s.match && QFILEERRORVAL() != QFILE_ERR_NONE && QFILEERRORVAL() != QFILE_ERR_INVALID_NAME) {
    reply(s, kReplyDirectoryError);
    return false;
  }
  return true;
}

bool nextEntry(ServerSession& s, std::string* name, FILEMATCHINFO* info) {
  char found[QFILE_MATCH_BUFFER];
  while (s.match && QFILEGETMATCHEXTENDED(s.match, found, info)) {
    *name = found;
    size_t cut = name->find_last_of("\\:");
    if (cut != std::string::npos) *name = name->substr(cut + 1);
    if (*name == "." || *name == "..") continue;
    bool directory = info->flags & QFILE_MATCH_DIRECTORY;
    if (directory && !s.listDirectories) continue;
    if (directory) ++s.listDirs;
    else ++s.listFiles, s.listBytes += LONG(info->size);
    return true;
  }
  return false;
}

namespace {

// The next entry's line, or false at the end.
bool nextLine(ServerSession& s, bool namesOnly, std::string* line) {
  std::string name;
  FILEMATCHINFO info{};
  if (!nextEntry(s, &name, &info)) return false;
  if (s.pending == Pending::mlsd) {
    *line = machineFacts(s, childPath(s.listDirectory, name), info, nullptr) + shown(s, name);
    return true;
  }
  name = shown(s, name);
  if (namesOnly) *line = name;
  else *line = s.user.values[SERVERU_UNIX_STYLE] ? unixLine(s, name, info) : dosLine(s, name, info);
  return true;
}

void listDirectory(ServerSession& s, const std::string& arg, bool namesOnly) {
  std::string directory;
  if (!startMatch(s, arg, namesOnly, &directory)) return;
  s.restartAt = 0;
  s.pending = namesOnly ? Pending::nlst : Pending::list;
  reply(s, DataState::waitData, kMaskNormal, kReplyListingStarted, shown(s, directory).c_str());
  openDataConnection(s);
}

}  // namespace

void commandList(ServerSession& s, const std::string& arg) { listDirectory(s, arg, false); }
void commandNlst(ServerSession& s, const std::string& arg) { listDirectory(s, arg, true); }

// Lines for the data connection, as many whole lines as fit the buffer.
bool fillListing(ServerSession& s) {
  bool namesOnly = s.pending == Pending::nlst;
  while (!s.listEnded) {
    if (s.listText.empty()) {
      std::string line;
      if (!nextLine(s, namesOnly, &line)) {
        s.listEnded = true;
        break;
      }
      s.listText = textToWire(s, line) + "\r\n";
    }
    DWORD room = s.bufferSize - s.bufferFill;
    if (s.listText.size() > room) {
      if (s.bufferFill) break;
      s.listText.resize(room);
    }
    std::memcpy(s.buffer + s.bufferFill, s.listText.data(), s.listText.size());
    s.bufferFill += DWORD(s.listText.size());
    s.listText.clear();
  }
  return s.bufferFill > 0;
}

// A long listing on the control connection; listings are bounded by the
// directory, so it is made at once and leaves with the reply.
void statListing(ServerSession& s, const std::string& arg) {
  std::string directory;
  if (!startMatch(s, arg, false, &directory)) return;
  queueLine(s, kMaskNormal, formatText(kReplyDirectoryStatusHeader, shown(s, directory).c_str()));
  std::string line;
  while (nextLine(s, false, &line))
    s.output += textToWire(s, formatText(kReplyDirectoryStatusLine, line.c_str()).substr(0, kReplyLimit)) + "\r\n";
  if (s.match) QFILEDONEMATCH(s.match);
  s.match = 0;
  reply(s, kReplyDirectoryStatusEnd, LONG(s.listDirs), LONG(s.listFiles), LONG(s.listBytes));
}

}  // namespace ftpcore::server
