// DOS names over host names: 8.3 presentation, aliases, wildcards and the
// component-by-component resolution of a DOS name to a host path.
#include "dos_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace dos {

namespace {

// Characters DOS accepts in a name besides letters and digits.
bool isNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

// Characters that never appear in a DOS name component (wildcards aside).
bool isForbidden(unsigned char c) { return c < 0x20 || std::strchr("\"<>|:", c) != nullptr; }

std::string joinHost(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The cleaned-up upper-case form of a piece of a host name for an alias:
// spaces and periods dropped, any other unusable character (a run of bytes
// of one multi-byte character included) becomes one '_'.
std::string aliasPiece(const std::string& text, size_t limit) {
  std::string out;
  bool lastWasHigh = false;
  for (unsigned char c : text) {
    if (out.size() >= limit) break;
    bool high = c >= 0x80;
    if (high && lastWasHigh) continue;
    lastWasHigh = high;
    if (c == ' ' || c == '.') continue;
    out += isNameChar(c) ? static_cast<char>(std::toupper(c)) : '_';
  }
  return out;
}

void splitAlias(const std::string& hostName, std::string& base, std::string& ext) {
  size_t start = hostName.find_first_not_of('.');
  std::string rest = start == std::string::npos ? std::string() : hostName.substr(start);
  size_t dot = rest.rfind('.');
  if (dot == std::string::npos) {
    base = aliasPiece(rest, 8);
    ext.clear();
  } else {
    base = aliasPiece(rest.substr(0, dot), 8);
    ext = aliasPiece(rest.substr(dot + 1), 3);
  }
  if (base.empty()) base.assign(1, '_');
}

// Splits an 8.3 name or pattern into the 11-character field form of a DOS
// directory entry; '*' fills the rest of its field with '?'.
std::string fieldForm(const std::string& text) {
  std::string out(11, ' ');
  if (text == "." || text == "..") {
    out.replace(0, text.size(), text);
    return out;
  }
  size_t i = 0;
  for (size_t n = 0; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == '*') {
      while (n < 8) out[n++] = '?';
      continue;
    }
    if (n < 8) out[n++] = text[i];
  }
  if (i < text.size() && text[i] == '.') ++i;
  for (size_t n = 0; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == '*') {
      while (n < 3) out[8 + n++] = '?';
      continue;
    }
    if (n < 3) out[8 + n++] = text[i];
  }
  return out;
}

// Finds the host entry that a DOS component names in the walk's current
// directory: 0, 2 when there is none, or the host's error when the folder
// cannot be read.
WORD findEntry(const HostWalk& walk, const std::string& hostDir, const std::string& part, DirEntry& found) {
  struct stat st {};
  if (fitsEightThree(part) && ::fstatat(walk.fd(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    found = {part, part, part};
    return DOSERR_NONE;
  }
  std::vector<DirEntry> entries;
  if (!listDirectory(walk.fd(), hostDir, entries)) {
    if (errno != EACCES) return DosErrorFromErrno(errno);
    // A folder that may be entered but not read (a drop box) shows the
    // names that can be reached directly: as given, or in the lower case
    // that new names get.
    std::string lower = lowerAscii(part);
    if (fitsEightThree(part) && ::fstatat(walk.fd(), lower.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      found = {lower, part, part};
      return DOSERR_NONE;
    }
    return DOSERR_FILE_NOT_FOUND;
  }
  for (const DirEntry& entry : entries) {
    if (entry.dosName == part) {
      found = entry;
      return DOSERR_NONE;
    }
  }
  // A component that is no DOS name at all (a long name handed over by the
  // platform's own callers) may still name a host entry directly.
  if (!fitsEightThree(part)) {
    for (const DirEntry& entry : entries) {
      if (upperAscii(entry.hostName) == part) {
        found = entry;
        return DOSERR_NONE;
      }
    }
  }
  return DOSERR_FILE_NOT_FOUND;
}

// The long form an entry of a long-name drive is shown under: its alias in
// lower case, as DOS names are shown, when it has none.
void giveLongName(DirEntry& entry) {
  if (!ansiLongName(entry.hostName, entry.longName)) entry.longName = lowerAscii(entry.dosName);
}

// Finds the host entry that a component names on a long-name drive: the
// exact host name, else the one entry whose long name differs only in case,
// else an alias or 8.3 name. Several entries that differ from the name only
// in case make it ambiguous (5): none of them is reached by chance.
WORD findLongEntry(const HostWalk& walk, const std::string& hostDir, const std::string& part, DirEntry& found) {
  std::string host;
  const bool hostable = hostLongName(part, host);
  std::vector<DirEntry> entries;
  if (!listDirectory(walk.fd(), hostDir, entries)) {
    if (errno != EACCES) return DosErrorFromErrno(errno);
    // A folder that may be entered but not read: only the exact name.
    struct stat st {};
    if (!hostable || ::fstatat(walk.fd(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return DOSERR_FILE_NOT_FOUND;
    found = {host, fitsEightThree(upperAscii(part)) ? upperAscii(part) : part, part};
    return DOSERR_NONE;
  }
  for (DirEntry& entry : entries) {
    if (hostable && entry.hostName == host) {
      found = entry;
      giveLongName(found);
      return DOSERR_NONE;
    }
  }
  const std::string wanted = upperAnsi(part);
  const DirEntry* caseMatch = nullptr;
  for (DirEntry& entry : entries) {
    std::string ansi;
    if (!ansiLongName(entry.hostName, ansi) || upperAnsi(ansi) != wanted) continue;
    if (caseMatch) return DOSERR_ACCESS_DENIED;
    caseMatch = &entry;
  }
  if (caseMatch) {
    found = *caseMatch;
    giveLongName(found);
    return DOSERR_NONE;
  }
  const std::string shortForm = upperAscii(part);
  for (DirEntry& entry : entries) {
    if (entry.dosName == shortForm) {
      found = entry;
      giveLongName(found);
      return DOSERR_NONE;
    }
  }
  return DOSERR_FILE_NOT_FOUND;
}

WORD findAnyEntry(bool longNames, const HostWalk& walk, const std::string& hostDir, const std::string& part,
                  DirEntry& found) {
  if (longNames) return findLongEntry(walk, hostDir, part, found);
  WORD error = findEntry(walk, hostDir, part, found);
  found.longName = found.dosName;
  return error;
}

// A component as given is one a drive can hold: no forbidden character,
// and on a long-name drive no more than a long name holds.
bool acceptableComponent(const std::string& component, bool longNames) {
  for (unsigned char c : component)
    if (isForbidden(c) || c == '*' || c == '?') return false;
  return !longNames || component.size() <= DOS_LONG_NAME_MAX;
}

}  // namespace

std::string upperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool hasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool fitsEightThree(const std::string& name) {
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (unsigned char c : base + ext)
    if (!isNameChar(c) || (c >= 'a' && c <= 'z')) return false;
  return true;
}

bool matchesPattern(const std::string& pattern, const std::string& dosName) {
  std::string want = fieldForm(upperAscii(pattern));
  std::string have = fieldForm(dosName);
  for (size_t i = 0; i < 11; ++i)
    if (want[i] != '?' && want[i] != have[i]) return false;
  return true;
}

namespace {

std::mutex& aliasMemoryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Host folder -> host name -> the alias it was given.
std::map<std::string, std::map<std::string, std::string>>& aliasMemory() {
  static std::map<std::string, std::map<std::string, std::string>> memory;
  return memory;
}

}  // namespace

bool listDirectory(int dirFd, const std::string& hostDir, std::vector<DirEntry>& entries) {
  entries.clear();
  int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  errno = 0;
  while (struct dirent* item = ::readdir(dir)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    entries.push_back({item->d_name, {}, {}});
  }
  int error = errno;
  ::closedir(dir);
  if (error) {
    errno = error;
    return false;
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.hostName < b.hostName; });

  std::set<std::string> taken;
  std::vector<DirEntry*> needAlias;
  for (DirEntry& entry : entries) {
    std::string upper = upperAscii(entry.hostName);
    if (entry.hostName[0] != '.' && fitsEightThree(upper) && taken.insert(upper).second) entry.dosName = upper;
    else needAlias.push_back(&entry);
  }
  // An alias once given keeps its number for the life of the process, so a
  // current directory or an open name does not change its meaning when a
  // file that sorts before it comes or goes.
  std::lock_guard lock(aliasMemoryMutex());
  std::map<std::string, std::string>& remembered = aliasMemory()[hostDir];
  std::vector<DirEntry*> fresh;
  for (DirEntry* entry : needAlias) {
    auto it = remembered.find(entry->hostName);
    if (it != remembered.end() && taken.insert(it->second).second) entry->dosName = it->second;
    else fresh.push_back(entry);
  }
  std::map<std::string, int> nextNumber;
  for (DirEntry* entry : fresh) {
    std::string base, ext;
    splitAlias(entry->hostName, base, ext);
    int& number = nextNumber[base.substr(0, 6) + "." + ext];
    for (;;) {
      ++number;
      std::string tail = std::to_string(number);
      std::string candidate = base.substr(0, 7 - tail.size());
      candidate.append(1, '~').append(tail);
      if (!ext.empty()) candidate.append(1, '.').append(ext);
      if (taken.insert(candidate).second) {
        entry->dosName = candidate;
        remembered[entry->hostName] = candidate;
        break;
      }
    }
  }
  return true;
}

WORD resolveName(LPCSTR name, Want want, Resolved& out) {
  out = Resolved();
  if (!name || !*name) return want == Want::Existing ? DOSERR_FILE_NOT_FOUND : DOSERR_PATH_NOT_FOUND;
  std::string text(name);
  size_t pos = 0;
  int drive = currentDrive();
  if (text.size() >= 2 && text[1] == ':') {
    unsigned char letter = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'Z') return DOSERR_INVALID_DRIVE;
    drive = letter - 'A';
    pos = 2;
  }
  if (!driveRoot(drive, out.root)) return DOSERR_INVALID_DRIVE;
  out.drive = drive;
  // A long-name drive keeps the case given; lookups there ignore it.
  const bool longNames = out.longNames = driveLongNames(drive);
  if (longNames && text.size() >= DOS_LONG_PATH_CAPACITY) return DOSERR_PATH_NOT_FOUND;
  auto canonical = [longNames](const std::string& component) { return longNames ? component : upperAscii(component); };

  std::vector<std::string> parts;
  if (pos < text.size() && (text[pos] == '\\' || text[pos] == '/')) ++pos;
  else parts = currentDirParts(drive);

  std::vector<std::string> raw;
  std::string piece;
  for (size_t i = pos; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\\' || text[i] == '/') {
      raw.push_back(piece);
      piece.clear();
    } else {
      piece += text[i];
    }
  }
  std::string pattern;
  if (want == Want::Pattern) {
    pattern = canonical(raw.back());
    raw.pop_back();
    if (pattern.empty() || pattern == "." || pattern == "..") return DOSERR_PATH_NOT_FOUND;
    for (unsigned char c : pattern)
      if (isForbidden(c)) return DOSERR_PATH_NOT_FOUND;
  }
  for (const std::string& component : raw) {
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the drive's root
      continue;
    }
    if (!acceptableComponent(component, longNames)) return DOSERR_PATH_NOT_FOUND;
    parts.push_back(canonical(component));
  }
  if (want != Want::Pattern && !parts.empty()) {
    out.lastPart = parts.back();
    parts.pop_back();
  }

  if (WORD error = out.parent.start(out.root)) return error;
  for (const std::string& part : parts) {
    DirEntry entry;
    WORD error = findAnyEntry(longNames, out.parent, out.parent.path(), part, entry);
    if (error) return error == DOSERR_FILE_NOT_FOUND ? DOSERR_PATH_NOT_FOUND : error;
    if ((error = out.parent.enter(entry.hostName))) return error;
    out.dosParts.push_back(entry.dosName);
    out.longParts.push_back(entry.longName);
  }
  out.hostParent = out.parent.path();

  if (want == Want::Pattern) {
    out.lastPart = pattern;
    out.hostPath = out.hostParent;
    return DOSERR_NONE;
  }
  if (out.isRoot()) {
    out.hostPath = out.hostParent;
    out.leafName = ".";
    out.exists = ::fstat(out.parent.fd(), &out.st) == 0;
    return out.exists ? DOSERR_NONE : DosErrorFromErrno(errno);
  }
  DirEntry entry;
  WORD error = findAnyEntry(longNames, out.parent, out.hostParent, out.lastPart, entry);
  if (error && error != DOSERR_FILE_NOT_FOUND) return error;
  if (!error) {
    out.entryName = entry.hostName;
    out.lastDos = entry.dosName;
    out.lastLong = entry.longName;
  } else if (longNames) {
    // A new name on a long-name drive is made as given.
    if (!hostLongName(out.lastPart, out.entryName)) return DOSERR_PATH_NOT_FOUND;
    out.lastDos = out.lastLong = out.lastPart;
  } else {
    out.entryName = lowerAscii(out.lastPart);
    out.lastDos = out.lastLong = out.lastPart;
  }
  out.hostPath = joinHost(out.hostParent, out.entryName);
  out.leafName = out.entryName;
  if (::fstatat(out.parent.fd(), out.entryName.c_str(), &out.st, AT_SYMLINK_NOFOLLOW) == 0) {
    out.exists = true;
    if (S_ISLNK(out.st.st_mode)) {
      // A link is followed only inside the drive; one that leads out or
      // nowhere is refused.
      out.throughLink = true;
      if ((error = out.parent.copyTo(out.target))) return error;
      bool exists = false;
      if ((error = out.target.locate(out.entryName, out.leafName, out.st, exists))) return error;
      out.exists = exists;
    }
  } else if (errno != ENOENT) {
    return DosErrorFromErrno(errno);
  }
  if (want == Want::Existing && !out.exists) return DOSERR_FILE_NOT_FOUND;
  return DOSERR_NONE;
}

}  // namespace dos
