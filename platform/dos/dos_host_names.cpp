// From a host path back to the DOS name that reaches it: used for files that
// the desktop drops on a window. The name is found by walking the drive from
// its root with the same steps as resolving a DOS name, so a link is followed
// only while it stays inside the drive, and the name found is resolved again
// and must reach the very file the walk reached.
#include "dos_internal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace dos {

namespace {

// The components of an absolute host path; false for a relative path or
// one that climbs with "..", whose meaning depends on links.
bool splitHostPath(const std::string& path, std::vector<std::string>& parts) {
  if (path.empty() || path[0] != '/') return false;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    pos = end + 1;
  }
  return true;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += "/" + part;
  return text.empty() ? "/" : text;
}

// The mapped drive whose root holds `path` most closely, or -1.
int driveHolding(const std::string& path, std::string& root) {
  int best = -1;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    std::string candidate;
    if (!driveRoot(drive, candidate) || !staysInsideLexically(candidate, path)) continue;
    if (best < 0 || candidate.size() > root.size()) {
      best = drive;
      root = candidate;
    }
  }
  return best;
}

std::vector<std::string> below(const std::string& root, const std::vector<std::string>& parts) {
  std::vector<std::string> rootParts;
  splitHostPath(root, rootParts);
  return {parts.begin() + static_cast<long>(rootParts.size()), parts.end()};
}

// The DOS name of the entry `hostName` of the walk's current folder.
bool dosNameOf(const HostWalk& walk, const std::string& hostName, std::string& dosName) {
  std::vector<DirEntry> entries;
  if (!listDirectory(walk.fd(), walk.path(), entries)) return false;
  auto it = std::find_if(entries.begin(), entries.end(), [&](const DirEntry& e) { return e.hostName == hostName; });
  if (it == entries.end()) return false;
  dosName = it->dosName;
  return true;
}

WORD walkToName(int drive, const std::string& root, const std::vector<std::string>& rest, std::string& name,
                struct stat& reached) {
  HostWalk walk;
  if (WORD error = walk.start(root)) return error;
  name = std::string(1, static_cast<char>('A' + drive)) + ":\\";
  for (size_t i = 0; i < rest.size(); ++i) {
    std::string dosName;
    if (!dosNameOf(walk, rest[i], dosName)) return DOSERR_FILE_NOT_FOUND;
    name += (i ? "\\" : "") + dosName;
    if (name.size() >= DOS_NAME_CAPACITY) return DOSERR_PATH_NOT_FOUND;
    if (i + 1 < rest.size()) {
      WORD error = walk.enter(rest[i]);
      if (error) return error == DOSERR_PATH_NOT_FOUND ? DOSERR_FILE_NOT_FOUND : error;
      continue;
    }
    std::string leaf;
    bool exists = false;
    if (WORD error = walk.locate(rest[i], leaf, reached, exists)) return error;
    if (!exists) return DOSERR_FILE_NOT_FOUND;
    if (S_ISLNK(reached.st_mode)) return DOSERR_ACCESS_DENIED;
    return DOSERR_NONE;
  }
  return ::fstat(walk.fd(), &reached) == 0 ? DOSERR_NONE : DosErrorFromErrno(errno);
}

}  // namespace

}  // namespace dos

using namespace dos;

PLATFORM_API WORD PlatformHostToDosName(LPCSTR hostPath, LPSTR dosName, UINT capacity) {
  if (dosName && capacity) dosName[0] = '\0';
  std::vector<std::string> parts;
  if (!hostPath || !splitHostPath(hostPath, parts)) return DOSERR_INVALID_DRIVE;
  std::string path = joined(parts), root;
  int drive = driveHolding(path, root);
  if (drive < 0 && !parts.empty()) {
    // The folder may lie inside a drive through a link of the host's above
    // the drive's root; the last name itself is walked, never resolved here.
    char resolved[PATH_MAX];
    std::vector<std::string> folder(parts.begin(), parts.end() - 1);
    if (::realpath(joined(folder).c_str(), resolved)) {
      parts.clear();
      splitHostPath(resolved, parts);
      parts.push_back(path.substr(path.rfind('/') + 1));
      path = joined(parts);
      drive = driveHolding(path, root);
    }
  }
  if (drive < 0) return DOSERR_INVALID_DRIVE;

  std::string name;
  struct stat reached {};
  if (WORD error = walkToName(drive, root, below(root, parts), name, reached)) return error;
  // The name must lead back to the same object, or it is not handed out.
  Resolved check;
  if (resolveName(name.c_str(), Want::Existing, check) != DOSERR_NONE || check.st.st_dev != reached.st_dev ||
      check.st.st_ino != reached.st_ino)
    return DOSERR_ACCESS_DENIED;
  if (!dosName || name.size() + 1 > capacity) return DOSERR_PATH_NOT_FOUND;
  std::memcpy(dosName, name.c_str(), name.size() + 1);
  return DOSERR_NONE;
}
