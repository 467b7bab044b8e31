// Wildcard enumeration of a directory with date limits and exclusions.
#include <platform/dos.h>
#include <platform/shared/text_case.h>

#include <cstring>
#include <string>

#include "common/handle_table.h"
#include "errors/errors.h"
#include "names/names.h"

namespace filekit {

namespace {

constexpr BYTE kNewest = 0x01;
constexpr BYTE kOldest = 0x02;
constexpr BYTE kExclusions = 0x04;

struct MatchRecord {
  BYTE filters;
  WORD attributes;
  WORD more;
  WORD wildcard;
  WORD returned;
  FILEDATE newest;
  FILEDATE oldest;
  HLOCAL exclusions;  // patterns, each ended by NUL, the list by an empty one
  char directory[QFILE_NAME_MAX];
  BYTE longNames;     // the pattern's drive is a long-name drive
  HLOCAL findBuffer;  // DOSFINDLONG on a long-name drive, else DOSFINDBUFFER
  HLOCAL block;
};

HandleTable<MatchRecord>& matches() {
  static HandleTable<MatchRecord> table;
  return table;
}

DOSFINDBUFFER* findBufferOf(MatchRecord& record) { return static_cast<DOSFINDBUFFER*>(LocalLock(record.findBuffer)); }
DOSFINDLONG* longBufferOf(MatchRecord& record) { return static_cast<DOSFINDLONG*>(LocalLock(record.findBuffer)); }

// What the search found last, from whichever record the drive's search
// fills.
struct FoundEntry {
  BYTE attribute;
  WORD time;
  WORD date;
  DWORD size;  // saturated at 4 GB, as the match information holds it
  char* name;  // the long name on a long-name drive
  char* shortName;
};

FoundEntry foundOf(MatchRecord& record) {
  if (record.longNames) {
    DOSFINDLONG* found = longBufferOf(record);
    const DWORD size = found->size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(found->size);
    return {found->attribute, found->time, found->date, size, found->longName, found->shortName};
  }
  DOSFINDBUFFER* found = findBufferOf(record);
  return {found->attribute, found->time, found->date, found->size, found->name, found->name};
}

WORD findFirst(MatchRecord& record, const char* pattern, WORD attributes) {
  if (record.longNames) return DosFindFirstLong(pattern, attributes, longBufferOf(record));
  return DosFindFirst(pattern, attributes, findBufferOf(record));
}

WORD findNext(MatchRecord& record) {
  WORD error = record.longNames ? DosFindNextLong(longBufferOf(record)) : DosFindNext(findBufferOf(record));
  if (error == DOSERR_NONE) {
    FoundEntry found = foundOf(record);
    fromDosCodePage(found.name);
    fromDosCodePage(found.shortName);
  }
  return error;
}

void freeRecord(MatchRecord* record) {
  if (record->findBuffer) {
    if (record->longNames) DosFindCloseLong(longBufferOf(*record));
    else DosFindClose(findBufferOf(*record));
    LocalFree(record->findBuffer);
  }
  if (record->exclusions) LocalFree(record->exclusions);
  LocalFree(record->block);
}

// Exclusion patterns: '?' is one character but never a '.', where it stands
// for nothing; '*' runs to the next '.' or the end; letters match in either
// case; pattern and name end together.
bool excludedBy(const char* pattern, const char* name) {
  for (; *pattern; ++pattern) {
    if (*pattern == '?') {
      if (*name && *name != '.') ++name;
    } else if (*pattern == '*') {
      while (*name && *name != '.') ++name;
    } else {
      if (platform::upperAscii(*pattern) != platform::upperAscii(*name)) return false;
      ++name;
    }
  }
  return *name == '\0';
}

bool isExcluded(MatchRecord& record, const char* name) {
  if (!(record.filters & kExclusions)) return false;
  const char* pattern = static_cast<const char*>(LocalLock(record.exclusions));
  for (; *pattern; pattern += std::strlen(pattern) + 1)
    if (excludedBy(pattern, name)) return true;
  return false;
}

FILEDATE dateOf(const FoundEntry& found) {
  FILEDATE date;
  WORD time = found.time, day = found.date;
  date.day = static_cast<BYTE>(day & 0x1F);
  date.month = static_cast<BYTE>((day >> 5) & 0x0F);
  date.year = static_cast<BYTE>((day >> 9) + 80);
  date.second = static_cast<BYTE>((time & 0x1F) * 2);
  date.minute = static_cast<BYTE>((time >> 5) & 0x3F);
  date.hour = static_cast<BYTE>(time >> 11);
  return date;
}

int compareDates(const FILEDATE& a, const FILEDATE& b) {
  const BYTE left[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
  const BYTE right[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
  for (size_t i = 0; i < sizeof left; ++i)
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  return 0;
}

bool skipped(MatchRecord& record, const FoundEntry& found) {
  if (record.attributes == DOSATTR_DIRECTORY && !(found.attribute & DOSATTR_DIRECTORY)) return true;
  if (record.filters & (kNewest | kOldest)) {
    FILEDATE date = dateOf(found);
    if ((record.filters & kNewest) && compareDates(date, record.newest) > 0) return true;
    if ((record.filters & kOldest) && compareDates(date, record.oldest) < 0) return true;
  }
  return isExcluded(record, found.name);
}

// The pattern's folder as the match names it: as given, or on a long-name
// drive where that is too long for the record, its short form.
bool takeDirectory(MatchRecord& record, const char* pattern, const char* namePart) {
  const size_t length = static_cast<size_t>(namePart - pattern);
  if (length < sizeof record.directory) {
    std::memcpy(record.directory, pattern, length);
    record.directory[length] = '\0';
    return true;
  }
  if (!record.longNames) return false;
  std::string folder(pattern, length);
  while (folder.size() > 3 && isSeparator(folder.back()) && folder[folder.size() - 2] != ':') folder.pop_back();
  char shortForm[DOS_NAME_CAPACITY] = "";
  if (DosQualifyName(folder.c_str(), shortForm, sizeof shortForm) != DOSERR_NONE) return false;
  std::string text = shortForm;
  if (text.back() != '\\') text += '\\';
  if (text.size() >= sizeof record.directory) return false;
  std::memcpy(record.directory, text.c_str(), text.size() + 1);
  return true;
}

// Copies the exclusion text: ',' ends a pattern, spaces are dropped.
HLOCAL copyExclusions(const char* text) {
  size_t length = std::strlen(text);
  if (length > 0xFFF0) return 0;
  HLOCAL block = LocalAlloc(LPTR, static_cast<UINT>(length + 2));
  char* out = static_cast<char*>(block ? LocalLock(block) : nullptr);
  if (!out) return 0;
  size_t n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') continue;
    if (*p == ',') {
      if (n > 0 && out[n - 1] != '\0') out[n++] = '\0';
      continue;
    }
    out[n++] = *p;
  }
  if (n > 0 && out[n - 1] != '\0') out[n++] = '\0';
  out[n] = '\0';
  return block;
}

}  // namespace

}  // namespace filekit

using namespace filekit;

FILEKIT_API QFILEMATCH QFILEINITMATCH(LPCSTR pattern, WORD attributes, const FILEDATE* newest, const FILEDATE* oldest,
                                      LPCSTR exclusions) {
  WorkName work;
  if (!prepareName(pattern, work)) return 0;
  HLOCAL block = LocalAlloc(LPTR, sizeof(MatchRecord));
  auto* record = static_cast<MatchRecord*>(block ? LocalLock(block) : nullptr);
  if (!record) {
    setFileError(QFILE_ERR_NO_MEMORY);
    return 0;
  }
  record->block = block;
  record->attributes = attributes;
  if (newest) {
    record->newest = *newest;
    record->filters |= kNewest;
  }
  if (oldest) {
    record->oldest = *oldest;
    record->filters |= kOldest;
  }
  if (exclusions && *exclusions) {
    record->exclusions = copyExclusions(exclusions);
    if (!record->exclusions) {
      freeRecord(record);
      setFileError(QFILE_ERR_NO_MEMORY);
      return 0;
    }
    record->filters |= kExclusions;
  }
  record->longNames = onLongNameDrive(pattern) ? 1 : 0;
  record->findBuffer = LocalAlloc(LPTR, record->longNames ? sizeof(DOSFINDLONG) : sizeof(DOSFINDBUFFER));
  if (!record->findBuffer) {
    freeRecord(record);
    setFileError(QFILE_ERR_NO_MEMORY);
    return 0;
  }

  const char* namePart = pattern;
  for (const char* p = pattern; *p; ++p)
    if (isSeparator(*p)) namePart = p + 1;
  if (namePart == pattern) {
    QFILEGETPATH(record->directory);
  } else if (!takeDirectory(*record, pattern, namePart)) {
    freeRecord(record);
    setFileError(QFILE_ERR_INVALID_PATH);
    return 0;
  }
  record->wildcard = std::strpbrk(namePart, "*?") ? 1 : 0;

  {
    QuietErrors quiet;
    WORD error = findFirst(*record, work, attributes & 0x3F);
    if (error == DOSERR_NONE) {
      record->more = 1;
      FoundEntry found = foundOf(*record);
      fromDosCodePage(found.name);
      fromDosCodePage(found.shortName);
      // A plain name comes back as the caller spelled it.
      const size_t field = record->longNames ? sizeof(DOSFINDLONG::longName) : sizeof(DOSFINDBUFFER::name);
      if (!record->wildcard && std::strlen(namePart) < field) std::strcpy(found.name, namePart);
    } else if (error != DOSERR_NO_MORE_FILES && error != DOSERR_FILE_NOT_FOUND) {
      setDosError(error);
    }
  }
  QFILEMATCH handle = matches().insert(record);
  if (!handle) {
    freeRecord(record);
    setFileError(QFILE_ERR_NO_MEMORY);
  }
  return handle;
}

FILEKIT_API BOOL QFILEGETMATCHEXTENDED(QFILEMATCH handle, LPSTR name, FILEMATCHINFO* information) {
  MatchRecord* record = handle ? matches().find(handle) : nullptr;
  if (!record || !record->more) return FALSE;
  if (!name) {
    setFileError(QFILE_ERR_INTERNAL);
    return FALSE;
  }
  QuietErrors quiet;
  while (skipped(*record, foundOf(*record))) {
    WORD error = findNext(*record);
    if (error) {
      record->more = 0;
      // Running out of entries while skipping is the end, not a failure.
      if (error != DOSERR_NO_MORE_FILES) setDosError(error);
      return FALSE;
    }
  }
  const FoundEntry found = foundOf(*record);
  size_t directoryLength = std::strlen(record->directory);
  // A long name that does not fit the caller's buffer comes as its alias,
  // on a long-name drive in lower case as DOS names are shown.
  std::string alias = found.shortName;
  if (record->longNames)
    for (char& c : alias) c = platform::lowerAscii(c);
  const char* entryName = directoryLength + std::strlen(found.name) < QFILE_MATCH_BUFFER ? found.name : alias.c_str();
  std::memcpy(name, record->directory, directoryLength);
  std::memcpy(name + directoryLength, entryName, std::strlen(entryName) + 1);
  ++record->returned;
  if (information) {
    information->size = found.size;
    information->date = dateOf(found);
    WORD flags = information->flags & ~0x3F;
    if (found.attribute & DOSATTR_READONLY) flags |= QFILE_MATCH_READONLY;
    if (found.attribute & DOSATTR_HIDDEN) flags |= QFILE_MATCH_HIDDEN;
    if (found.attribute & DOSATTR_DIRECTORY) flags |= QFILE_MATCH_DIRECTORY;
    if (found.attribute & DOSATTR_SYSTEM) flags |= QFILE_MATCH_SYSTEM;
    if (found.attribute & DOSATTR_ARCHIVE) flags |= QFILE_MATCH_ARCHIVE;
    information->flags = flags;
  }
  record->more = findNext(*record) == DOSERR_NONE ? 1 : 0;
  return TRUE;
}

FILEKIT_API BOOL QFILEGETMATCH(QFILEMATCH handle, LPSTR name) { return QFILEGETMATCHEXTENDED(handle, name, nullptr); }

FILEKIT_API BOOL QFILEGETMATCHINFO(QFILEMATCH handle, WORD* out) {
  MatchRecord* record = handle ? matches().find(handle) : nullptr;
  if (!record || !out) return FALSE;
  out[0] = record->wildcard;
  out[1] = record->returned;
  return TRUE;
}

FILEKIT_API void QFILEDONEMATCH(QFILEMATCH handle) {
  if (!handle) return;
  if (MatchRecord* record = matches().remove(handle)) freeRecord(record);
}
