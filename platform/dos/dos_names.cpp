// DOS names over host names: 8.3 presentation, aliases, wildcards and the
// component-by-component resolution of a DOS name to a host path.
#include "dos_internal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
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

bool findEntry(const std::string& hostDir, const std::string& part, DirEntry& found) {
  struct stat st {};
  if (fitsEightThree(part) && ::lstat(joinHost(hostDir, part).c_str(), &st) == 0) {
    found = {part, part};
    return true;
  }
  std::vector<DirEntry> entries;
  if (!listDirectory(hostDir, entries)) return false;
  for (const DirEntry& entry : entries) {
    if (entry.dosName == part) {
      found = entry;
      return true;
    }
  }
  // A component that is no DOS name at all (a long name handed over by the
  // platform's own callers) may still name a host entry directly.
  if (!fitsEightThree(part)) {
    for (const DirEntry& entry : entries) {
      if (upperAscii(entry.hostName) == part) {
        found = entry;
        return true;
      }
    }
  }
  errno = ENOENT;
  return false;
}

bool isLink(const std::string& hostPath) {
  struct stat st {};
  return ::lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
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

bool listDirectory(const std::string& hostDir, std::vector<DirEntry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(hostDir.c_str());
  if (!dir) return false;
  while (struct dirent* item = ::readdir(dir)) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    entries.push_back({item->d_name, {}});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.hostName < b.hostName; });

  std::set<std::string> taken;
  std::vector<DirEntry*> needAlias;
  for (DirEntry& entry : entries) {
    std::string upper = upperAscii(entry.hostName);
    if (entry.hostName[0] != '.' && fitsEightThree(upper) && taken.insert(upper).second)
      entry.dosName = upper;
    else
      needAlias.push_back(&entry);
  }
  // An alias once given keeps its number for the life of the process, so a
  // current directory or an open name does not change its meaning when a
  // file that sorts before it comes or goes.
  std::lock_guard lock(aliasMemoryMutex());
  std::map<std::string, std::string>& remembered = aliasMemory()[hostDir];
  std::vector<DirEntry*> fresh;
  for (DirEntry* entry : needAlias) {
    auto it = remembered.find(entry->hostName);
    if (it != remembered.end() && taken.insert(it->second).second)
      entry->dosName = it->second;
    else
      fresh.push_back(entry);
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

bool staysInside(const std::string& root, const std::string& hostPath) {
  char resolved[PATH_MAX];
  if (!::realpath(hostPath.c_str(), resolved)) return false;
  if (root == "/") return true;
  size_t n = root.size();
  return std::strncmp(resolved, root.c_str(), n) == 0 && (resolved[n] == '\0' || resolved[n] == '/');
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

  std::vector<std::string> parts;
  if (pos < text.size() && (text[pos] == '\\' || text[pos] == '/'))
    ++pos;
  else
    parts = currentDirParts(drive);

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
    pattern = upperAscii(raw.back());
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
    for (unsigned char c : component)
      if (isForbidden(c) || c == '*' || c == '?') return DOSERR_PATH_NOT_FOUND;
    parts.push_back(upperAscii(component));
  }
  if (want != Want::Pattern && !parts.empty()) {
    out.lastPart = parts.back();
    parts.pop_back();
  }

  std::string host = out.root;
  for (const std::string& part : parts) {
    DirEntry entry;
    if (!findEntry(host, part, entry)) return DOSERR_PATH_NOT_FOUND;
    std::string next = joinHost(host, entry.hostName);
    if (isLink(next) && !staysInside(out.root, next)) return DOSERR_ACCESS_DENIED;
    struct stat st {};
    if (::stat(next.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DOSERR_PATH_NOT_FOUND;
    out.dosParts.push_back(entry.dosName);
    host = next;
  }
  out.hostParent = host;
  if (!staysInside(out.root, host)) return DOSERR_ACCESS_DENIED;

  if (want == Want::Pattern) {
    out.lastPart = pattern;
    out.hostPath = host;
    return DOSERR_NONE;
  }
  if (out.isRoot()) {
    out.hostPath = host;
    out.exists = ::stat(host.c_str(), &out.st) == 0;
    return out.exists ? DOSERR_NONE : DOSERR_PATH_NOT_FOUND;
  }
  DirEntry entry;
  if (findEntry(host, out.lastPart, entry)) {
    out.hostPath = joinHost(host, entry.hostName);
    out.lastDos = entry.dosName;
    // A link that leads out of the drive is refused, and so is a dangling
    // one: creating through it would write wherever it points.
    if (!staysInside(out.root, out.hostPath)) return DOSERR_ACCESS_DENIED;
    out.exists = ::stat(out.hostPath.c_str(), &out.st) == 0;
  } else {
    out.hostPath = joinHost(host, lowerAscii(out.lastPart));
    out.lastDos = out.lastPart;
  }
  if (want == Want::Existing && !out.exists) return DOSERR_FILE_NOT_FOUND;
  return DOSERR_NONE;
}

}  // namespace dos
