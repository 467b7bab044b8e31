// Find-first and find-next. A search takes its snapshot of the directory at
// find-first; the find buffer's reserved bytes name the search.
#include "dos_internal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>

namespace dos {

namespace {

struct Found {
  std::string name;
  BYTE attribute;
  WORD time;
  WORD date;
  DWORD size;
};

struct Search {
  std::vector<Found> entries;
  size_t next = 0;
  DWORD key = 0;
};

// Searches have no close on DOS; the oldest is dropped when too many are
// left unfinished.
constexpr size_t kMaxSearches = 1024;
constexpr BYTE kMagic = 0xF5;

struct SearchTable {
  std::mutex lock;
  std::map<WORD, Search> searches;
  WORD nextId = 1;
  DWORD nextKey = 0x5EA2C000;
};

SearchTable& table() {
  static SearchTable instance;
  return instance;
}

void writeReserved(DOSFINDBUFFER* find, WORD id, DWORD key) {
  std::memset(find->reserved, 0, sizeof find->reserved);
  find->reserved[0] = kMagic;
  std::memcpy(find->reserved + 1, &id, sizeof id);
  std::memcpy(find->reserved + 3, &key, sizeof key);
}

bool readReserved(const DOSFINDBUFFER* find, WORD& id, DWORD& key) {
  if (find->reserved[0] != kMagic) return false;
  std::memcpy(&id, find->reserved + 1, sizeof id);
  std::memcpy(&key, find->reserved + 3, sizeof key);
  return true;
}

void fill(DOSFINDBUFFER* find, const Found& entry) {
  find->attribute = entry.attribute;
  find->time = entry.time;
  find->date = entry.date;
  find->size = entry.size;
  std::memset(find->name, 0, sizeof find->name);
  std::memcpy(find->name, entry.name.c_str(), std::min(entry.name.size(), sizeof find->name - 1));
}

bool wanted(BYTE attribute, WORD mask) {
  constexpr BYTE kSpecial = DOSATTR_HIDDEN | DOSATTR_SYSTEM | DOSATTR_DIRECTORY;
  return (attribute & kSpecial & ~mask) == 0;
}

void describe(const struct stat& st, const std::string& hostName, const std::string& dosName, Found& found) {
  found.name = dosName;
  found.attribute = static_cast<BYTE>(attributesOf(hostName, st));
  dosTimeOf(st.st_mtime, found.time, found.date);
  found.size = S_ISDIR(st.st_mode) ? 0 : st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<DWORD>(st.st_size);
}

// The host's facts about an entry of the searched directory. A link is
// shown with what it leads to, and not at all when that is outside the
// drive or nothing.
bool statEntry(const HostWalk& folder, const std::string& hostName, struct stat& st) {
  if (::fstatat(folder.fd(), hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISLNK(st.st_mode)) return true;
  HostWalk walk;
  std::string leafName;
  bool exists = false;
  return folder.copyTo(walk) == DOSERR_NONE && walk.locate(hostName, leafName, st, exists) == DOSERR_NONE && exists;
}

// The entries of the searched folder that match the pattern and the mask;
// the host's error when the folder cannot be read.
WORD findEntries(const Resolved& r, WORD attributes, std::vector<Found>& matches) {
  auto consider = [&](const struct stat& st, const std::string& hostName, const std::string& dosName) {
    Found found;
    describe(st, hostName, dosName, found);
    if (wanted(found.attribute, attributes)) matches.push_back(found);
  };
  if (hasWildcard(r.lastPart)) {
    std::vector<DirEntry> entries;
    if (!listDirectory(r.parent.fd(), r.hostParent, entries)) return DosErrorFromErrno(errno);
    struct stat st {};
    if (!r.dosParts.empty()) {
      if (matchesPattern(r.lastPart, ".") && ::fstat(r.parent.fd(), &st) == 0) consider(st, ".", ".");
      if (matchesPattern(r.lastPart, "..") && ::fstat(r.parent.parentFd(), &st) == 0) consider(st, "..", "..");
    }
    for (const DirEntry& entry : entries)
      if (matchesPattern(r.lastPart, entry.dosName) && statEntry(r.parent, entry.hostName, st))
        consider(st, entry.hostName, entry.dosName);
  } else {
    // Without wildcards the pattern is a name and finds what opening it would.
    Resolved one;
    std::string text = std::string(1, static_cast<char>('A' + r.drive)) + ":\\";
    for (const std::string& part : r.dosParts) text += part + "\\";
    text += r.lastPart;
    if (resolveName(text.c_str(), Want::Existing, one) == DOSERR_NONE && !one.isRoot())
      consider(one.st, one.entryName, one.lastDos);
  }
  return DOSERR_NONE;
}

bool volumeLabelEntry(const Resolved& r, std::vector<Found>& matches) {
  DriveFacts facts;
  if (!driveFacts(r.drive, facts) || facts.label.empty()) return false;
  std::string name = labelAsName(facts.label);
  if (!matchesPattern(r.lastPart, name)) return false;
  Found found{name, DOSATTR_VOLUME, 0, 0, 0};
  struct stat st {};
  HostWalk root;
  if (root.start(r.root) == DOSERR_NONE && ::fstat(root.fd(), &st) == 0) dosTimeOf(st.st_mtime, found.time, found.date);
  matches.push_back(found);
  return true;
}

}  // namespace

void resetSearches() {
  std::lock_guard<std::mutex> guard(table().lock);
  table().searches.clear();
}

}  // namespace dos

using namespace dos;

PLATFORM_API WORD DosFindFirst(LPCSTR pattern, WORD attributes, DOSFINDBUFFER* find) {
  if (!find) return DOSERR_INVALID_FUNCTION;
  std::memset(find, 0, sizeof *find);
  Resolved r;
  if (WORD error = resolveName(pattern, Want::Pattern, r)) return error;
  std::vector<Found> matches;
  // A search for the volume attribute alone finds the drive's label and
  // nothing else, from whichever folder of the drive it is made.
  if (attributes == DOSATTR_VOLUME) {
    if (!volumeLabelEntry(r, matches)) return DOSERR_NO_MORE_FILES;
  } else if (WORD error = findEntries(r, attributes, matches)) {
    return error;
  }
  if (matches.empty()) return DOSERR_NO_MORE_FILES;

  SearchTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  if (t.searches.size() >= kMaxSearches) {
    auto oldest = t.searches.begin();
    for (auto it = t.searches.begin(); it != t.searches.end(); ++it)
      if (it->second.key < oldest->second.key) oldest = it;
    t.searches.erase(oldest);
  }
  WORD id = t.nextId;
  while (id == 0 || t.searches.count(id)) ++id;
  t.nextId = static_cast<WORD>(id + 1);
  Search& search = t.searches[id];
  search.entries = std::move(matches);
  search.key = t.nextKey++;
  search.next = 1;
  fill(find, search.entries[0]);
  writeReserved(find, id, search.key);
  return DOSERR_NONE;
}

PLATFORM_API WORD DosFindNext(DOSFINDBUFFER* find) {
  if (!find) return DOSERR_INVALID_FUNCTION;
  WORD id = 0;
  DWORD key = 0;
  if (!readReserved(find, id, key)) return DOSERR_NO_MORE_FILES;
  SearchTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.searches.find(id);
  if (it == t.searches.end() || it->second.key != key) return DOSERR_NO_MORE_FILES;
  Search& search = it->second;
  if (search.next >= search.entries.size()) {
    t.searches.erase(it);
    find->reserved[0] = 0;
    return DOSERR_NO_MORE_FILES;
  }
  fill(find, search.entries[search.next++]);
  return DOSERR_NONE;
}

PLATFORM_API void DosFindClose(DOSFINDBUFFER* find) {
  WORD id = 0;
  DWORD key = 0;
  if (!find || !readReserved(find, id, key)) return;
  SearchTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.searches.find(id);
  if (it != t.searches.end() && it->second.key == key) t.searches.erase(it);
  find->reserved[0] = 0;
}
