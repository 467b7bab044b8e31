// Find-first and find-next. A search takes its snapshot of the directory at
// find-first; the find buffer's reserved bytes name the search.
#include "dos_internal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <type_traits>

namespace dos {

namespace {

struct Found {
  std::string name;      // the 8.3 name or alias
  std::string longName;  // the long form (the short name off long-name drives)
  BYTE attribute;
  WORD time;
  WORD date;
  uint64_t size;
};

// How a search matches: by the 8.3 fields, or by long names on a long-name
// drive.
enum class Matching { shortNames, longNames };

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

constexpr size_t kReservedSize = 21;

void writeReserved(BYTE* reserved, WORD id, DWORD key) {
  std::memset(reserved, 0, kReservedSize);
  reserved[0] = kMagic;
  std::memcpy(reserved + 1, &id, sizeof id);
  std::memcpy(reserved + 3, &key, sizeof key);
}

bool readReserved(const BYTE* reserved, WORD& id, DWORD& key) {
  if (reserved[0] != kMagic) return false;
  std::memcpy(&id, reserved + 1, sizeof id);
  std::memcpy(&key, reserved + 3, sizeof key);
  return true;
}

void copyName(char* field, size_t fieldSize, const std::string& name) {
  std::memset(field, 0, fieldSize);
  std::memcpy(field, name.c_str(), std::min(name.size(), fieldSize - 1));
}

void fill(DOSFINDBUFFER* find, const Found& entry) {
  find->attribute = entry.attribute;
  find->time = entry.time;
  find->date = entry.date;
  find->size = entry.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(entry.size);
  copyName(find->name, sizeof find->name, entry.name);
}

void fill(DOSFINDLONG* find, const Found& entry) {
  find->attribute = entry.attribute;
  find->time = entry.time;
  find->date = entry.date;
  find->size = entry.size;
  copyName(find->longName, sizeof find->longName, entry.longName);
  copyName(find->shortName, sizeof find->shortName, entry.name);
}

bool wanted(BYTE attribute, WORD mask) {
  constexpr BYTE kSpecial = DOSATTR_HIDDEN | DOSATTR_SYSTEM | DOSATTR_DIRECTORY;
  return (attribute & kSpecial & ~mask) == 0;
}

void describe(const struct stat& st, const std::string& hostName, const DirEntry& names, Found& found) {
  found.name = names.dosName;
  found.longName = names.longName.empty() ? names.dosName : names.longName;
  found.attribute = static_cast<BYTE>(attributesOf(hostName, st));
  dosTimeOf(st.st_mtime, found.time, found.date);
  found.size = S_ISDIR(st.st_mode) || st.st_size < 0 ? 0 : static_cast<uint64_t>(st.st_size);
}

// Whether an entry answers the search's pattern: on a long-name drive by
// its long name or its alias, else by the 8.3 fields.
bool answers(Matching matching, const std::string& pattern, const DirEntry& entry) {
  if (matching == Matching::longNames)
    return matchesLongPattern(pattern, entry.longName) || matchesLongPattern(pattern, entry.dosName);
  return matchesPattern(pattern, entry.dosName);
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
WORD findEntries(const Resolved& r, WORD attributes, Matching matching, std::vector<Found>& matches) {
  auto consider = [&](const struct stat& st, const std::string& hostName, const DirEntry& names) {
    Found found;
    describe(st, hostName, names, found);
    if (wanted(found.attribute, attributes)) matches.push_back(found);
  };
  if (hasWildcard(r.lastPart)) {
    std::vector<DirEntry> entries;
    if (!listDirectory(r.parent.fd(), r.hostParent, entries)) return DosErrorFromErrno(errno);
    struct stat st {};
    if (!r.dosParts.empty()) {
      const DirEntry self{".", ".", "."}, up{"..", "..", ".."};
      if (answers(matching, r.lastPart, self) && ::fstat(r.parent.fd(), &st) == 0) consider(st, ".", self);
      if (answers(matching, r.lastPart, up) && ::fstat(r.parent.parentFd(), &st) == 0) consider(st, "..", up);
    }
    for (DirEntry& entry : entries) {
      if (matching == Matching::longNames && !ansiLongName(entry.hostName, entry.longName))
        entry.longName = lowerAscii(entry.dosName);
      if (answers(matching, r.lastPart, entry) && statEntry(r.parent, entry.hostName, st))
        consider(st, entry.hostName, entry);
    }
  } else {
    // Without wildcards the pattern is a name and finds what opening it would.
    Resolved one;
    std::string text = std::string(1, static_cast<char>('A' + r.drive)) + ":\\";
    for (const std::string& part : r.dosParts) text += part + "\\";
    text += r.lastPart;
    if (resolveName(text.c_str(), Want::Existing, one) == DOSERR_NONE && !one.isRoot())
      consider(one.st, one.entryName, DirEntry{one.entryName, one.lastDos, one.lastLong});
  }
  return DOSERR_NONE;
}

bool volumeLabelEntry(const Resolved& r, std::vector<Found>& matches) {
  DriveFacts facts;
  if (!driveFacts(r.drive, facts) || facts.label.empty()) return false;
  std::string name = labelAsName(facts.label);
  if (!matchesPattern(r.lastPart, name)) return false;
  Found found{name, name, DOSATTR_VOLUME, 0, 0, 0};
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

namespace {

// Makes the search's matches and starts it: the first entry goes into the
// caller's record, the rest wait in the table under the record's reserved
// bytes.
template <typename Record>
WORD startSearch(LPCSTR pattern, WORD attributes, Record* find) {
  if (!find) return DOSERR_INVALID_FUNCTION;
  std::memset(find, 0, sizeof *find);
  Resolved r;
  if (WORD error = resolveName(pattern, Want::Pattern, r)) return error;
  constexpr bool kLongRecord = std::is_same_v<Record, DOSFINDLONG>;
  const Matching matching = kLongRecord && r.longNames ? Matching::longNames : Matching::shortNames;
  std::vector<Found> matches;
  // A search for the volume attribute alone finds the drive's label and
  // nothing else, from whichever folder of the drive it is made.
  if (attributes == DOSATTR_VOLUME) {
    if (!volumeLabelEntry(r, matches)) return DOSERR_NO_MORE_FILES;
  } else if (WORD error = findEntries(r, attributes, matching, matches)) {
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
  writeReserved(find->reserved, id, search.key);
  return DOSERR_NONE;
}

template <typename Record>
WORD continueSearch(Record* find) {
  if (!find) return DOSERR_INVALID_FUNCTION;
  WORD id = 0;
  DWORD key = 0;
  if (!readReserved(find->reserved, id, key)) return DOSERR_NO_MORE_FILES;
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

void endSearch(BYTE* reserved) {
  WORD id = 0;
  DWORD key = 0;
  if (!readReserved(reserved, id, key)) return;
  SearchTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.searches.find(id);
  if (it != t.searches.end() && it->second.key == key) t.searches.erase(it);
  reserved[0] = 0;
}

}  // namespace

PLATFORM_API WORD DosFindFirst(LPCSTR pattern, WORD attributes, DOSFINDBUFFER* find) {
  return startSearch(pattern, attributes, find);
}

PLATFORM_API WORD DosFindNext(DOSFINDBUFFER* find) { return continueSearch(find); }

PLATFORM_API void DosFindClose(DOSFINDBUFFER* find) {
  if (find) endSearch(find->reserved);
}

PLATFORM_API WORD DosFindFirstLong(LPCSTR pattern, WORD attributes, DOSFINDLONG* find) {
  return startSearch(pattern, attributes, find);
}

PLATFORM_API WORD DosFindNextLong(DOSFINDLONG* find) { return continueSearch(find); }

PLATFORM_API void DosFindCloseLong(DOSFINDLONG* find) {
  if (find) endSearch(find->reserved);
}
