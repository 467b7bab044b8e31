// FTPSPLITDIRWILD: a server path into its directory and its last
// component, in the server's own spelling.
#include <ftpcore.h>

#include <cstring>
#include <string>

#include "paths/path_family.h"

using namespace ftpcore;
using namespace ftpcore::paths;

namespace {

constexpr short kCompletePath = 255;

struct Split {
  std::string directory;
  std::string name;
};

bool isWildcard(char c, const char* marks) { return c && (c == marks[0] || c == marks[1]); }

bool hasWildcard(const std::string& text, const char* marks) {
  for (char c : text)
    if (isWildcard(c, marks)) return true;
  return false;
}

// Separated paths: `main` between components, `second` after a drive or
// volume (or the same character again).
Split splitSeparated(const std::string& path, bool wildOnly, char main, char second, const char* marks) {
  auto separator = [&](char c) { return c == main || c == second; };
  if (!wildOnly) {
    size_t cut = path.size();
    while (cut > 0 && !separator(path[cut - 1])) --cut;
    return {path.substr(0, cut), path.substr(cut)};
  }
  size_t p = path.size();
  while (p > 0 && !separator(path[p - 1]) && !isWildcard(path[p - 1], marks)) --p;
  if (p == 0 || separator(path[p - 1])) return {path, ""};
  while (p > 0 && !separator(path[p - 1])) --p;
  if (p == 0) return {"", path};
  size_t keep = p;
  if (main == second && p - 1 != 0) keep = p - 1;
  return {path.substr(0, keep), path.substr(p)};
}

// VMS and TOPS-20: the directory ends at a device or directory bracket.
Split splitBracketed(Session& s, FTPHANDLE handle, FTPSETTINGS* settings, const std::string& path, bool wildOnly,
                     PathFamily family, FTPNOTIFY* notify) {
  size_t cut = path.find_last_of(":>]");
  Split split{"", path};
  if (cut != std::string::npos) {
    split = {path.substr(0, cut + 1), path.substr(cut + 1)};
  } else if (family.style == kStyleVms && !hasWildcard(path, s.wildcards)) {
    // A bare name may be a logical name for a directory: try to go there.
    std::string previous(s.currentDirectory, strnlen(s.currentDirectory, sizeof s.currentDirectory));
    std::string device = path + ":";
    if (FTPSETHOSTPATH(handle, settings, kCompletePath, device.c_str(), notify) == 0) {
      if (!wildOnly) FTPSETHOSTPATH(handle, settings, kCompletePath, previous.c_str(), notify);
      return {device, ""};
    }
  }
  if (!wildOnly) {
    size_t first = split.name.find('.');
    size_t second = first == std::string::npos ? first : split.name.find('.', first + 1);
    if (second != std::string::npos) split.name.resize(second);
    else if (family.style == kStyleVms && split.name.find(';') != std::string::npos)
      split.name.resize(split.name.find(';'));
  }
  return split;
}

}  // namespace

FTPCORE_API void FTPSPLITDIRWILD(FTPHANDLE handle, FTPSETTINGS* settings, WORD mode, LPCSTR path, LPSTR directory,
                                 LPSTR name, FTPNOTIFY* notify) {
  if (!path || !directory || !name) return;
  std::string text(path);
  std::memcpy(directory, text.c_str(), text.size() + 1);
  name[0] = 0;
  Session* s = findSession(handle);
  if (!s || text.empty()) return;
  PathFamily family = pathFamily(*s, settings);
  bool wildOnly = mode != 0;
  Split split{text, ""};
  char marks[2] = {s->wildcards[0], s->wildcards[1]};
  const PathSplitter splitter = family.splitter();
  if (family.slashOrBackslash() || splitter == PathSplitter::As400) {
    char main = family.style == kStyleDos ? '\\' : '/';
    bool slashSecond = family.style == kStyleUnix || splitter == PathSplitter::Ka9q || splitter == PathSplitter::As400;
    split = splitSeparated(text, wildOnly, main, slashSecond ? '/' : ':', marks);
  } else if (family.style == kStyleVms || splitter == PathSplitter::Tops20) {
    split = splitBracketed(*s, handle, settings, text, wildOnly, family, notify);
  } else if (splitter == PathSplitter::Mts) {
    // The type's own wildcard, whatever the session was given.
    const char own[2] = {family.row().wildcards.many, family.row().wildcards.one};
    split = splitSeparated(text, wildOnly, ':', ':', own);
  } else if (!wildOnly) {
    split = {"", text};
  }
  // Neither part is longer than the path and its ':' (the caller's room).
  std::memcpy(directory, split.directory.c_str(), split.directory.size() + 1);
  std::memcpy(name, split.name.c_str(), split.name.size() + 1);
}

FTPCORE_API short FTPHOSTWILDCARDS(FTPHANDLE handle, LPCSTR name, LPSTR wildcards) {
  Session* s = findSession(handle);
  if (wildcards) wildcards[0] = wildcards[1] = 0;
  if (!s) return 0;
  if (wildcards && (s->serverTraits & kTraitWildcards)) {
    wildcards[0] = s->wildcards[0];
    wildcards[1] = s->wildcards[1];
  }
  if (!name) return 0;
  const char* rest = serverRow(s->serverType).has(kQuirkFirstCharacterNotWild) && name[0] ? name + 1 : name;
  for (const char* p = rest; *p; ++p)
    if (isWildcard(*p, s->wildcards)) return 1;
  return 0;
}
