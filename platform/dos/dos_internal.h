// Shared pieces of the DOS file services: the drive state, name resolution
// and the conversions between host and DOS forms.
#pragma once

#include <platform/dos.h>

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

namespace dos {

constexpr int kDriveCount = 26;

// One entry of a host directory with the DOS name it is presented under.
struct DirEntry {
  std::string hostName;
  std::string dosName;
};

// Reads a host directory and gives every entry its DOS name: names that fit
// 8.3 are presented upper-cased (the all-upper-case spelling wins a clash of
// case variants), every other name gets an alias BASE~N.EXT whose N counts
// only the entries sharing that BASE and EXT, in host-name order: a new name
// moves no alias except those of its own BASE and EXT that sort after it.
// The result is sorted by host name.
// Returns false when the directory cannot be read (errno set).
bool listDirectory(const std::string& hostDir, std::vector<DirEntry>& entries);

// True when `name` (already upper-cased) is a plain DOS 8.3 name.
bool fitsEightThree(const std::string& name);
std::string upperAscii(std::string text);
std::string lowerAscii(std::string text);
bool hasWildcard(const std::string& name);
// DOS wildcard match of an 8.3 name against a pattern, FCB style.
bool matchesPattern(const std::string& pattern, const std::string& dosName);

// A DOS name taken apart and resolved against the host.
struct Resolved {
  int drive = 0;                      // 0 = A
  std::string root;                   // host root of the drive
  std::vector<std::string> dosParts;  // canonical DOS components of the parent
  std::string lastPart;               // last component, upper case, as given
  std::string lastDos;                // its canonical DOS name when it exists
  std::string hostParent;             // host directory holding the last component
  std::string hostPath;               // host path of the name (new names lower case)
  bool exists = false;
  struct stat st {};                  // of the name (links followed) when it exists
  bool isRoot() const { return lastPart.empty(); }
};

enum class Want {
  Existing,      // the name must exist
  MaybeMissing,  // only its directory must exist
  Pattern,       // the last component is a find pattern, not resolved
};

// Resolves a DOS name. Errors: 15 unknown drive, 3 a directory missing or a
// bad character, 2 the name missing (Want::Existing), 5 the name leaves its
// drive through a symbolic link.
WORD resolveName(LPCSTR name, Want want, Resolved& out);

// True when a host path (existing or not) stays inside `root` once its
// symbolic links are followed; a dangling link counts as outside.
bool staysInside(const std::string& root, const std::string& hostPath);
// The same test on a path whose links are already resolved.
bool staysInsideLexically(const std::string& root, const std::string& path);

// Drive state, guarded inside dos_drives.cpp.
bool driveRoot(int drive, std::string& root);
int currentDrive();
std::vector<std::string> currentDirParts(int drive);

WORD attributesOf(const std::string& hostName, const struct stat& st);
void dosTimeOf(time_t when, WORD& time, WORD& date);
time_t hostTimeOf(WORD time, WORD date);

// Ends every open search (drive map reset).
void resetSearches();

}  // namespace dos
