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
  std::string longName;  // on a long-name drive: the ANSI form, else the alias
};

// An owned host file descriptor, closed when the object goes.
class HostFd {
 public:
  HostFd() = default;
  explicit HostFd(int fd) : fd_(fd) {}
  HostFd(HostFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  HostFd& operator=(HostFd&& other) noexcept;
  HostFd(const HostFd&) = delete;
  HostFd& operator=(const HostFd&) = delete;
  ~HostFd();
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens one entry (a single host name, never a path) of an open directory
// without following a symbolic link: openat2 confined beneath the directory
// with links refused where the kernel has it, else openat with O_NOFOLLOW.
// A link gives ELOOP (or ENOTDIR with O_DIRECTORY); close-on-exec is added.
int openEntry(int dirFd, const char* name, int flags, mode_t mode = 0);

// A walk down a drive from its root with every directory passed held open.
// The kernel never follows a symbolic link on the way: a link is read and
// its target walked the same way, so ".." in a target goes back through the
// directories actually passed and never above the root, and swapping a name
// for a link between two steps cannot lead outside.
class HostWalk {
 public:
  // Opens the drive root; a host error number when it cannot be opened.
  WORD start(const std::string& root);
  // Enters the directory `hostName` of the current one, links followed
  // inside the drive. Errors: 3 missing or not a directory, 5 a link that
  // leads outside or nowhere, else the host error.
  WORD enter(const std::string& hostName);
  // Finds where the entry `hostName` of the current directory leads: the
  // walk moves to the directory that holds the final object, which is then
  // `leafName` there ("." when a link leads to a directory itself).
  // `exists` is false for a missing name that is no link; a link that leads
  // outside or nowhere gives 5.
  WORD locate(const std::string& hostName, std::string& leafName, struct stat& st, bool& exists);
  // An independent walk at the same place (its descriptors duplicated).
  WORD copyTo(HostWalk& other) const;

  int fd() const { return levels_.empty() ? -1 : levels_.back().fd.get(); }
  // The directory one level up, or -1 at the root.
  int parentFd() const { return levels_.size() < 2 ? -1 : levels_[levels_.size() - 2].fd.get(); }
  size_t depth() const { return levels_.empty() ? 0 : levels_.size() - 1; }
  // The host path of the current directory, through the names passed.
  std::string path() const;

 private:
  struct Level {
    HostFd fd;
    std::string name;
  };
  WORD follow(const std::string& linkName, bool wantDirectory, std::string* leafName, struct stat* st);
  bool up();

  std::string root_;
  std::vector<Level> levels_;
  int hops_ = 0;
};

// Reads an open host directory and gives every entry its DOS name: names
// that fit 8.3 are presented upper-cased (the all-upper-case spelling wins a
// clash of case variants), every other name gets an alias BASE~N.EXT whose N
// counts only the entries sharing that BASE and EXT, in host-name order: a
// new name moves no alias except those of its own BASE and EXT that sort
// after it. `hostDir` is the folder's host path, the key of its aliases.
// The result is sorted by host name.
// Returns false when the directory cannot be read (errno set).
bool listDirectory(int dirFd, const std::string& hostDir, std::vector<DirEntry>& entries);

// Long names (see dos.h). The ANSI form of a host name, or false when it has
// none (not UTF-8, a character code page 1252 lacks, one a long name cannot
// hold, or too long).
bool ansiLongName(const std::string& hostName, std::string& ansi);
// The host form of a long ANSI component, or false when it cannot be one.
bool hostLongName(const std::string& ansi, std::string& host);
// Long-name wildcard match: '*' any run, '?' any one character, no regard
// to case; "*.*" matches every name.
bool matchesLongPattern(const std::string& pattern, const std::string& name);
// Upper case of ANSI text, accented letters included.
std::string upperAnsi(std::string text);

// True when `name` (already upper-cased) is a plain DOS 8.3 name.
bool fitsEightThree(const std::string& name);
std::string upperAscii(std::string text);
std::string lowerAscii(std::string text);
bool hasWildcard(const std::string& name);
// DOS wildcard match of an 8.3 name against a pattern, FCB style.
bool matchesPattern(const std::string& pattern, const std::string& dosName);

// A DOS name taken apart and resolved against the host. Every operation
// works on the descriptors held here, never on a host path again.
struct Resolved {
  int drive = 0;                       // 0 = A
  std::string root;                    // host root of the drive
  std::vector<std::string> dosParts;   // canonical DOS components of the parent
  std::string lastPart;                // last component, upper case, as given
  std::string lastDos;                 // its canonical DOS name when it exists
  std::vector<std::string> longParts;  // the parent's components in long form
  std::string lastLong;                // the last component's long form
  bool longNames = false;              // the drive is a long-name drive
  std::string hostParent;              // host path of the directory holding the last component
  std::string hostPath;                // host path of the name (new names lower case)
  HostWalk parent;                     // open at the directory holding the name
  std::string entryName;               // the name's host entry there (new names lower case)
  HostWalk target;                     // where a link leads, when the entry is one
  std::string leafName;                // the final object's entry in leafFd()
  bool throughLink = false;
  bool exists = false;
  struct stat st {};  // of the final object (links followed) when it exists
  bool isRoot() const { return lastPart.empty(); }
  // The directory that holds the final object: the name's own unless it is
  // a link.
  int leafFd() const { return throughLink ? target.fd() : parent.fd(); }
};

enum class Want {
  Existing,      // the name must exist
  MaybeMissing,  // only its directory must exist
  Pattern,       // the last component is a find pattern, not resolved
};

// Resolves a DOS name. Errors: 15 unknown drive, 3 a directory missing or a
// bad character, 2 the name missing (Want::Existing), 5 the name leaves its
// drive through a symbolic link or the link leads nowhere, and the host's
// own error (as a DOS number) when a directory cannot be opened or read:
// a folder that cannot be listed never makes its files look absent.
WORD resolveName(LPCSTR name, Want want, Resolved& out);

// True when a path whose links are already resolved stays inside `root`.
bool staysInsideLexically(const std::string& root, const std::string& path);

// What platform.ini declares about a drive besides its root.
struct DriveFacts {
  WORD kind = DOSDRIVE_FIXED;
  std::string label;       // upper case, at most DOS_LABEL_MAX characters
  std::string connection;  // a network drive's remote name
  bool longNames = false;  // the drive takes and gives long names
};

// "fixed", "removable", "cdrom" or "network" in any case; -1 otherwise.
int driveKindNamed(const std::string& name);
// A text made a volume label: upper case, cut to DOS_LABEL_MAX, characters
// a label cannot hold made '_'.
std::string volumeLabelOf(const std::string& text);
// The label as find-first presents it: a dot after the eighth character.
std::string labelAsName(const std::string& label);

// Drive state, guarded inside dos_drives.cpp.
bool driveRoot(int drive, std::string& root);
bool driveFacts(int drive, DriveFacts& facts);
bool driveLongNames(int drive);
int currentDrive();
std::vector<std::string> currentDirParts(int drive);

WORD attributesOf(const std::string& hostName, const struct stat& st);
void dosTimeOf(time_t when, WORD& time, WORD& date);
time_t hostTimeOf(WORD time, WORD date);

// Ends every open search (drive map reset).
void resetSearches();

}  // namespace dos
