// The drive map, the current drive and the current directory of each drive.
#include "dos_internal.h"

#include <platform/kernel.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace dos {

namespace {

struct Drive {
  bool mapped = false;
  std::string root;                // host directory, links resolved
  std::vector<std::string> parts;  // current directory, DOS components
  DriveFacts facts;                // kind, label and connection
};

struct DriveState {
  std::mutex lock;
  bool loaded = false;
  Drive drives[kDriveCount];
  int current = 2;
};

DriveState& state() {
  static DriveState instance;
  return instance;
}

std::string trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool canonicalDirectory(const char* hostDir, std::string& root) {
  char resolved[PATH_MAX];
  if (!hostDir || !*hostDir || !::realpath(hostDir, resolved)) return false;
  struct stat st {};
  if (::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  root = resolved;
  return true;
}

// "DRIVE D" names drive 3; any other section -1.
int driveOfSection(const std::string& section) {
  const std::string prefix = "DRIVE ";
  if (section.size() != prefix.size() + 1 || section.compare(0, prefix.size(), prefix) != 0) return -1;
  char letter = section.back();
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

void readDriveFact(DriveFacts& facts, const std::string& key, const std::string& value) {
  if (key == "TYPE") {
    if (int kind = driveKindNamed(value); kind >= 0) facts.kind = static_cast<WORD>(kind);
  } else if (key == "LABEL") {
    facts.label = volumeLabelOf(value);
  } else if (key == "CONNECTION") {
    facts.connection = value.substr(0, DOS_CONNECTION_MAX);
  } else if (key == "NAMES") {
    facts.longNames = upperAscii(value) == "LONG";
  }
}

// "ROOT,long" declares a long-name drive in the [Drives] line itself; a
// root that merely holds a comma stays whole.
bool takeLongSuffix(std::string& value) {
  const size_t comma = value.rfind(',');
  if (comma == std::string::npos || upperAscii(trim(value.substr(comma + 1))) != "LONG") return false;
  value = trim(value.substr(0, comma));
  return true;
}

// Reads [Drives] of platform.ini directly: the profile service itself maps
// DOS names through this module, so it cannot be used to configure it.
void readDriveMap(Drive (&drives)[kDriveCount]) {
  bool seen[kDriveCount] = {};
  const char* homeText = PlatformHomeDirectory();
  std::string home = homeText ? homeText : "";
  if (!home.empty()) {
    std::ifstream file(home + "/platform.ini");
    std::string line;
    bool inDrives = false;
    int describing = -1;  // the drive whose own section this is
    while (std::getline(file, line)) {
      std::string text = trim(line);
      if (text.empty() || text[0] == ';') continue;
      if (text[0] == '[') {
        std::string section = upperAscii(trim(text.substr(1, text.find(']') - 1)));
        inDrives = section == "DRIVES";
        describing = driveOfSection(section);
        continue;
      }
      size_t equals = text.find('=');
      if (equals == std::string::npos) continue;
      if (describing >= 0) {
        readDriveFact(drives[describing].facts, upperAscii(trim(text.substr(0, equals))),
                      trim(text.substr(equals + 1)));
        continue;
      }
      if (!inDrives) continue;
      std::string key = upperAscii(trim(text.substr(0, equals)));
      if (key.size() == 2 && key[1] == ':') key.pop_back();
      if (key.size() != 1 || key[0] < 'A' || key[0] > 'Z') continue;
      int drive = key[0] - 'A';
      seen[drive] = true;
      std::string value = trim(text.substr(equals + 1));
      if (takeLongSuffix(value)) drives[drive].facts.longNames = true;
      drives[drive].mapped = canonicalDirectory(value.c_str(), drives[drive].root);
    }
  }
  if (!seen[2]) drives[2].mapped = canonicalDirectory("/", drives[2].root);
}

// The DOS components that reach `hostPath` from `root`, through the names
// find-first would show.
bool dosPartsOf(const std::string& root, const std::string& hostPath, std::vector<std::string>& parts) {
  std::string rest = root == "/" ? hostPath.substr(1) : hostPath.substr(root.size());
  std::string host = root;
  size_t pos = 0;
  while (pos < rest.size()) {
    if (rest[pos] == '/') {
      ++pos;
      continue;
    }
    size_t end = rest.find('/', pos);
    std::string component = rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    std::vector<DirEntry> entries;
    HostFd dir(::open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid() || !listDirectory(dir.get(), host, entries)) return false;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const DirEntry& e) { return e.hostName == component; });
    if (it == entries.end()) return false;
    parts.push_back(it->dosName);
    host = host == "/" ? "/" + component : host + "/" + component;
    pos = end == std::string::npos ? rest.size() : end;
  }
  return true;
}

// The current drive and directory start from the process's working
// directory: the mapped drive whose root holds it most closely.
void placeWorkingDirectory(DriveState& s) {
  char cwd[PATH_MAX];
  int best = -1;
  if (::getcwd(cwd, sizeof cwd)) {
    std::string here;
    if (canonicalDirectory(cwd, here)) {
      for (int d = 0; d < kDriveCount; ++d) {
        const Drive& drive = s.drives[d];
        if (!drive.mapped || !staysInsideLexically(drive.root, here)) continue;
        if (best < 0 || drive.root.size() > s.drives[best].root.size()) best = d;
      }
      if (best >= 0) {
        std::vector<std::string> parts;
        if (dosPartsOf(s.drives[best].root, here, parts)) s.drives[best].parts = parts;
      }
    }
  }
  if (best < 0)
    for (int d = kDriveCount - 1; d >= 0; --d)
      if (s.drives[d].mapped && (best < 0 || d == 2)) best = d;
  s.current = best < 0 ? 2 : best;
}

DriveState& loaded() {
  DriveState& s = state();
  if (!s.loaded) {
    s.loaded = true;
    readDriveMap(s.drives);
    placeWorkingDirectory(s);
  }
  return s;
}

}  // namespace

bool staysInsideLexically(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

bool driveRoot(int drive, std::string& root) {
  if (drive < 0 || drive >= kDriveCount) return false;
  std::lock_guard<std::mutex> guard(state().lock);
  const Drive& d = loaded().drives[drive];
  if (!d.mapped) return false;
  root = d.root;
  return true;
}

bool driveFacts(int drive, DriveFacts& facts) {
  if (drive < 0 || drive >= kDriveCount) return false;
  std::lock_guard<std::mutex> guard(state().lock);
  const Drive& d = loaded().drives[drive];
  if (!d.mapped) return false;
  facts = d.facts;
  return true;
}

bool driveLongNames(int drive) {
  DriveFacts facts;
  return driveFacts(drive, facts) && facts.longNames;
}

int currentDrive() {
  std::lock_guard<std::mutex> guard(state().lock);
  return loaded().current;
}

std::vector<std::string> currentDirParts(int drive) {
  std::lock_guard<std::mutex> guard(state().lock);
  return loaded().drives[drive].parts;
}

}  // namespace dos

using namespace dos;

PLATFORM_API BYTE DosGetDrive(void) { return static_cast<BYTE>(currentDrive()); }

PLATFORM_API BOOL DosDriveValid(BYTE drive) {
  std::string root;
  return driveRoot(drive, root);
}

PLATFORM_API WORD DosSetDrive(BYTE drive) {
  if (drive >= kDriveCount) return DOSERR_INVALID_DRIVE;
  std::lock_guard<std::mutex> guard(state().lock);
  DriveState& s = loaded();
  if (!s.drives[drive].mapped) return DOSERR_INVALID_DRIVE;
  s.current = drive;
  return DOSERR_NONE;
}

PLATFORM_API WORD DosGetCurrentDir(BYTE drive, LPSTR buffer, UINT capacity) {
  if (!buffer || capacity == 0) return DOSERR_INVALID_FUNCTION;
  buffer[0] = '\0';
  int number = drive == 0 ? currentDrive() : drive - 1;
  std::string root;
  if (!driveRoot(number, root)) return DOSERR_INVALID_DRIVE;
  std::string text;
  for (const std::string& part : currentDirParts(number)) text += (text.empty() ? "" : "\\") + part;
  if (text.size() + 1 > capacity) return DOSERR_PATH_NOT_FOUND;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosChangeDir(LPCSTR path) {
  Resolved r;
  WORD error = resolveName(path, Want::Existing, r);
  if (error == DOSERR_FILE_NOT_FOUND) return DOSERR_PATH_NOT_FOUND;
  if (error) return error;
  if (!S_ISDIR(r.st.st_mode)) return DOSERR_PATH_NOT_FOUND;
  std::vector<std::string> parts = r.dosParts;
  if (!r.isRoot()) parts.push_back(r.lastDos);
  std::lock_guard<std::mutex> guard(state().lock);
  loaded().drives[r.drive].parts = parts;
  return DOSERR_NONE;
}

PLATFORM_API WORD DosGetFreeSpace(BYTE drive, DOSFREESPACE* space) {
  if (!space) return DOSERR_INVALID_FUNCTION;
  std::string root;
  if (!driveRoot(drive == 0 ? currentDrive() : drive - 1, root)) return DOSERR_INVALID_DRIVE;
  struct statvfs info {};
  if (::statvfs(root.c_str(), &info) != 0) return DosErrorFromErrno(errno);
  uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  space->freeBytes = static_cast<uint64_t>(info.f_bavail) * unit;
  space->totalBytes = static_cast<uint64_t>(info.f_blocks) * unit;
  // 512-byte sectors, 64 to the cluster: 32 KB clusters, as large as DOS went.
  constexpr uint64_t kCluster = 512 * 64;
  space->bytesPerSector = 512;
  space->sectorsPerCluster = 64;
  space->freeClusters = static_cast<WORD>(std::min<uint64_t>(space->freeBytes / kCluster, 65535));
  space->totalClusters = static_cast<WORD>(std::min<uint64_t>(space->totalBytes / kCluster, 65535));
  return DOSERR_NONE;
}

PLATFORM_API WORD DosQualifyName(LPCSTR name, LPSTR buffer, UINT capacity) {
  if (!buffer || capacity == 0) return DOSERR_INVALID_FUNCTION;
  buffer[0] = '\0';
  Resolved r;
  WORD error = resolveName(name, Want::MaybeMissing, r);
  if (error) return error;
  std::string text(1, static_cast<char>('A' + r.drive));
  text += ":\\";
  for (const std::string& part : r.dosParts) text += part + "\\";
  text += r.lastDos;
  if (text.size() + 1 > capacity) return DOSERR_PATH_NOT_FOUND;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return DOSERR_NONE;
}

PLATFORM_API BOOL PlatformDosToHostPath(LPCSTR dosName, LPSTR hostPath, UINT capacity) {
  if (!hostPath || capacity == 0) return FALSE;
  Resolved r;
  if (resolveName(dosName, Want::MaybeMissing, r) != DOSERR_NONE) return FALSE;
  if (r.hostPath.size() + 1 > capacity) return FALSE;
  std::memcpy(hostPath, r.hostPath.c_str(), r.hostPath.size() + 1);
  return TRUE;
}

PLATFORM_API BOOL PlatformDosMapDrive(BYTE drive, LPCSTR hostRoot) {
  if (drive >= kDriveCount) return FALSE;
  std::string root;
  if (hostRoot && !canonicalDirectory(hostRoot, root)) return FALSE;
  std::lock_guard<std::mutex> guard(state().lock);
  DriveState& s = loaded();
  s.drives[drive].mapped = hostRoot != nullptr;
  s.drives[drive].root = root;
  s.drives[drive].parts.clear();
  s.drives[drive].facts = DriveFacts();
  return TRUE;
}

PLATFORM_API BOOL PlatformDosDescribeDrive(BYTE drive, WORD kind, LPCSTR label, LPCSTR connection) {
  if (drive >= kDriveCount || kind > DOSDRIVE_NETWORK) return FALSE;
  std::lock_guard<std::mutex> guard(state().lock);
  Drive& d = loaded().drives[drive];
  if (!d.mapped) return FALSE;
  d.facts.kind = kind;
  d.facts.label = volumeLabelOf(label ? label : "");
  d.facts.connection = std::string(connection ? connection : "").substr(0, DOS_CONNECTION_MAX);
  return TRUE;
}

PLATFORM_API BOOL DosDriveLongNames(BYTE drive) { return driveLongNames(drive); }

PLATFORM_API BOOL PlatformDosSetLongNames(BYTE drive, BOOL longNames) {
  if (drive >= kDriveCount) return FALSE;
  std::lock_guard<std::mutex> guard(state().lock);
  Drive& d = loaded().drives[drive];
  if (!d.mapped) return FALSE;
  d.facts.longNames = longNames != FALSE;
  return TRUE;
}

PLATFORM_API void PlatformDosReset(void) {
  resetSearches();
  std::lock_guard<std::mutex> guard(state().lock);
  DriveState& s = state();
  for (Drive& drive : s.drives) drive = Drive();
  s.loaded = false;
  s.current = 2;
}
