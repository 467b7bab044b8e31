// Path arguments, directory rights, protected files and files in use.
//
// Paths are resolved here into full DOS paths before any right is looked
// up, so that "..", drive letters and either separator are settled before
// the rights are; the DOS layer then refuses anything that climbs above a
// drive root or leaves it through a symbolic link.
#include <cstdio>
#include <platform/dos.h>
#include <platform/shared/text_case.h>

#include <algorithm>
#include <cstring>

#include "server/config_store.h"
#include "server/engine.h"

namespace ftpcore::server {

namespace {

// The longest path a drive takes, without the terminator: the DOS limit,
// or the long one on a long-name drive.
size_t pathLimit(char drive) {
  return drive >= 'A' && drive <= 'Z' && DosDriveLongNames(BYTE(drive - 'A')) ? DOS_LONG_PATH_CAPACITY - 1 : 127;
}

// Names on a long-name drive are shown as the host has them; DOS names in
// lower case, as the server always showed them.
bool keepsCase(const ServerSession& s, const std::string& path) {
  const char drive = path.size() >= 2 && path[1] == ':' ? platform::upperAscii(path[0])
                     : s.currentDirectory.empty()       ? 'C'
                                                        : s.currentDirectory[0];
  return drive >= 'A' && drive <= 'Z' && DosDriveLongNames(BYTE(drive - 'A'));
}

std::string upperCase(std::string text) {
  for (char& c : text) c = platform::upperAscii(c);
  return text;
}

// "C:" plus the components, with "." and ".." settled; never above the root.
std::string joinComponents(char drive, const std::vector<std::string>& parts) {
  std::string path = std::string(1, platform::upperAscii(drive)) + ":";
  if (parts.empty()) return path + "\\";
  for (const std::string& p : parts) path += "\\" + p;
  return path;
}

void addComponents(std::vector<std::string>& parts, const std::string& text) {
  std::string part;
  auto flush = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : text) {
    if (c == '\\' || c == '/') flush();
    else part += c;
  }
  flush();
}

std::vector<std::string> componentsOf(const std::string& full) {
  std::vector<std::string> parts;
  if (full.size() > 2) addComponents(parts, full.substr(2));
  return parts;
}

bool fileNameIs(const std::string& path, const char* name) {
  size_t slash = path.find_last_of("\\:");
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  return platform::equalsIgnoreCase(last, name);
}

}  // namespace

bool isOwner(const ServerSession& s) { return s.user.values[SERVERU_OWNER] != 0; }
bool isAnonymous(const ServerSession& s) { return s.user.values[SERVERU_ANONYMOUS] != 0; }

std::string resolvePath(ServerSession& s, const std::string& argument) {
  std::string text = argument;
  if (text.find('\0') != std::string::npos || text.size() >= DOS_LONG_PATH_CAPACITY) return "";
  char drive = s.currentDirectory.empty() ? 'C' : s.currentDirectory[0];
  std::vector<std::string> parts;
  if (text.size() >= 2 && text[1] == ':') {
    drive = platform::upperAscii(text[0]);
    if (drive < 'A' || drive > 'Z') return "";
    text = text.substr(2);
    bool absolute = !text.empty() && (text[0] == '\\' || text[0] == '/');
    if (!absolute) {
      const std::string& remembered = s.driveMemory[drive - 'A'];
      if (!remembered.empty()) parts = componentsOf(remembered);
    }
  } else if (text.empty() || (text[0] != '\\' && text[0] != '/')) {
    parts = componentsOf(s.currentDirectory);
  }
  if (text.find(':') != std::string::npos) return "";
  addComponents(parts, text);
  std::string full = joinComponents(drive, parts);
  return full.size() > pathLimit(drive) ? "" : full;
}

std::string parentOf(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  if (slash == std::string::npos || slash <= 2) return path.substr(0, 2) + "\\";
  return path.substr(0, slash);
}

// The DOS layer's own spelling (upper case, 8.3 aliases for long names),
// so that one directory has one name whichever way a client writes it.
std::string qualified(const std::string& path) {
  char out[160] = "";
  if (DosQualifyName(path.c_str(), out, sizeof out) != DOSERR_NONE) return upperCase(path);
  std::string q = out;
  if (q.size() > 3 && q.back() == '\\') q.pop_back();
  return q;
}

BYTE rightsOf(ServerSession& s, const std::string& directory) {
  if (isOwner(s)) return 0xFF;
  std::string target = qualified(directory);
  BYTE best = 0;
  size_t bestLength = 0;
  for (DirectoryEntry& e : s.directories) {
    if (e.qualified.empty()) e.qualified = qualified(e.path);
    const std::string& q = e.qualified;
    if (q == target) return e.rights;
    // A prefix only counts at a component boundary: "C:\PUB" does not
    // cover "C:\PUBLIC".
    bool boundary = target.size() > q.size() && (q.back() == '\\' || target[q.size()] == '\\');
    if ((e.rights & 0x08) && boundary && target.compare(0, q.size(), q) == 0 && q.size() > bestLength) {
      best = e.rights;
      bestLength = q.size();
    }
  }
  return best;
}

std::string shown(const ServerSession& s, const std::string& path) {
  std::string text = path;
  // The drive letter is shown in lower case on every drive, as always.
  const bool lowerCase = !keepsCase(s, path);
  const size_t driveLetter = text.size() >= 2 && text[1] == ':' ? 0 : std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    char& c = text[i];
    if ((lowerCase || i == driveLetter) && c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c == '\\' && s.user.values[SERVERU_UNIX_STYLE]) c = '/';
  }
  return text;
}

bool isProtected(ServerSession& s, const std::string& path) {
  const std::string& guarded = s.server->protectedPath;
  bool namedPath = !guarded.empty() && qualified(path) == qualified(guarded);
  if (isOwner(s)) return namedPath && s.server->protectFromOwners;
  return namedPath || fileNameIs(path, globalProfile()) || fileNameIs(path, userProfile()) ||
         fileNameIs(path, "qftpshlp.ini");
}

bool inUse(ServerSession& s, const std::string& qualifiedPath, bool forWriting) {
  for (ServerSession* other : s.server->slots) {
    if (!other || other == &s || !other->loggedIn || other->fileName != qualifiedPath) continue;
    if (other->receiving || (other->sending && forWriting)) return true;
  }
  return false;
}

}  // namespace ftpcore::server
