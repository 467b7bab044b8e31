// FTPLOCALFILEINFO and FTPGETLOCALDIRECTORY: the client's own files as
// directory entries, for the client pane's tree and file list or as the
// lines of a DOS-style directory listing.
#include <filekit.h>
#include <platform/codepages.h>
#include <platform/format.h>

#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "listing/local_entry.h"
#include "listing/session_state.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/session.h"
#include "session/wait_loop.h"

using namespace ftpcore;

namespace {

constexpr WORD kMaskAnyEntry = 0x16;
constexpr WORD kMaskDirectories = 0x10;
constexpr WORD kMaskFiles = 0x06;
constexpr size_t kNameColumn = 15;

struct Listing {
  Session& session;
  FTPSETTINGS* settings;
  WORD flags;
  BYTE level = 0;       // the level of entries under the current directory
  bool headed = false;  // the "Directory of" line went out
  bool cancelled = false;
  int directories = 0;
  int files = 0;
  DWORD bytes = 0;
};

std::string engineText(unsigned id) {
  char text[256];
  int length = engineString(id, text, sizeof text);
  return std::string(text, size_t(length > 0 ? length : 0));
}

void sendItem(Session& s, WORD code, BYTE level, const FTPDIRENTRY& entry) {
  FTPDIRITEM item{};
  item.level = level;
  item.entry = entry;
  sendNotify(s, code, &item);
}

void sendNamed(Session& s, WORD code, BYTE level, const std::string& name) {
  FTPDIRENTRY entry{};
  entry.flags = FTPDIR_DIRECTORY;
  std::strncpy(entry.name, name.c_str(), sizeof entry.name - 1);
  sendItem(s, code, level, entry);
}

// The current directory as a path from the drive's root: code 15 for the
// root and each component, then code 14 for the current directory itself.
short sendTree(Listing& l) {
  char path[QFILE_PATH_BUFFER] = "";
  if (!QFILEGETPATH(path)) {
    l.session.fileError = WORD(QFILEERRORVAL());
    return short(kFileErrorCode | 4);
  }
  AnsiLowerBuff(path, UINT(std::strlen(path)));
  std::string current(path);
  size_t rootEnd = current.find('\\');
  rootEnd = rootEnd == std::string::npos ? current.size() : rootEnd + 1;
  sendNamed(l.session, FTPN_CLIENT_TREE, 0, current.substr(0, rootEnd));
  BYTE level = 0;
  for (size_t start = rootEnd; start < current.size();) {
    size_t end = current.find('\\', start);
    if (end == std::string::npos) end = current.size();
    if (end > start) sendNamed(l.session, FTPN_CLIENT_TREE, ++level, current.substr(start, end - start));
    start = end + 1;
  }
  if (current.size() > rootEnd && current.back() == '\\') current.pop_back();
  sendNamed(l.session, FTPN_CLIENT_CURRENT, level, current);
  l.level = BYTE(level + 1);
  return kOk;
}

// A pattern without wildcards that names a directory or a drive lists its
// contents.
std::string expandPattern(const char* pattern) {
  std::string out = pattern && *pattern ? pattern : "*.*";
  if (out.find_first_of("*?") != std::string::npos) return out;
  WORD attributes = 0;
  if (!QFILEGETATTRIBUTES(out.c_str(), &attributes)) return out;
  if (attributes & QFILE_ATTR_DIRECTORY) {
    if (out.back() != '\\') out += '\\';
    out += "*.*";
  } else if (attributes & QFILE_ATTR_DRIVE) {
    out += "*.*";
  }
  return out;
}

// The directory that a pattern lists, as an absolute DOS path.
std::string directoryOf(const std::string& pattern) {
  char current[QFILE_PATH_BUFFER] = "";
  QFILEGETPATH(current);
  char part[QFILE_NAME_MAX + 8] = "";
  std::string directory;
  if (pattern.size() < sizeof part && QFILEEXTRACTPATH(pattern.c_str(), part)) directory = part;
  bool hasDrive = directory.size() >= 2 && directory[1] == ':';
  if (!hasDrive && !directory.empty() && directory[0] == '\\') directory = std::string(current, 2) + directory;
  else if (!hasDrive) directory = current + directory;
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
  return directory;
}

void heading(Listing& l, const std::string& pattern) {
  if (l.headed || !(l.flags & FTPLOCALDIR_HEADING)) return;
  l.headed = true;
  std::string directory = directoryOf(pattern);
  char line[PLATFORM_FORMAT_LIMIT];
  wsprintf(line, engineText(kStrDirectoryOf).c_str(), directory.c_str());
  textOutput(l.session, l.settings, FTPN_OUTPUT, line);
}

void textLine(Listing& l, const FTPDIRENTRY& entry) {
  std::string line = entry.name;
  if (line.size() < kNameColumn) line.resize(kNameColumn, ' ');
  bool directory = entry.flags & FTPDIR_DIRECTORY;
  line += directory ? std::string("   <DIR>") : std::string("   ") + entry.sizeText;
  line += std::string("   ") + entry.dateText + " " + entry.timeText;
  if (!directory) line += std::string("   ") + entry.attributes;
  textOutput(l.session, l.settings, FTPN_OUTPUT, line.c_str());
}

bool dotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

void deliver(Listing& l, const FTPDIRENTRY& entry) {
  bool directory = entry.flags & FTPDIR_DIRECTORY;
  if (directory) ++l.directories;
  else {
    ++l.files;
    l.bytes += entry.size;
  }
  if (!(l.flags & FTPLOCALDIR_TREE)) {
    textLine(l, entry);
  } else if (directory) {
    if (!dotEntry(entry.name)) sendItem(l.session, FTPN_CLIENT_TREE, l.level, entry);
  } else {
    sendItem(l.session, FTPN_CLIENT_FILE, l.level, entry);
  }
}

void pass(Listing& l, const std::string& pattern, WORD mask) {
  QFILEMATCH match = QFILEINITMATCH(pattern.c_str(), mask, nullptr, nullptr, nullptr);
  if (!match) return;
  listing::PcDateFormat format = listing::pcDateFormatOf(l.session);
  char name[QFILE_MATCH_BUFFER];
  FILEMATCHINFO info{};
  while (!l.cancelled && QFILEGETMATCHEXTENDED(match, name, &info)) {
    heading(l, pattern);
    FTPDIRENTRY entry;
    listing::fillLocalEntry(format, (l.flags & FTPLOCALDIR_HEADING) != 0, name, info, entry);
    deliver(l, entry);
    if (!(controlByte(l.settings) & FTPSETTINGS_CONTROL_NO_PUMP)) pumpMessages();
    if (l.session.cancelRequested) {
      endBusyState(l.session);
      l.cancelled = true;
    }
  }
  QFILEDONEMATCH(match);
}

void summary(Listing& l) {
  if (l.flags == FTPLOCALDIR_TREE || l.cancelled) return;
  char line[PLATFORM_FORMAT_LIMIT];
  if (l.directories + l.files == 0) wsprintf(line, "%s", engineText(kStrNoMatchingFiles).c_str());
  else wsprintf(line, engineText(kStrListingSummary).c_str(), l.directories, l.files, l.bytes);
  textOutput(l.session, l.settings, FTPN_OUTPUT, line);
}

}  // namespace

FTPCORE_API short FTPLOCALFILEINFO(FTPHANDLE handle, FTPSETTINGS*, LPCSTR fileName, FTPDIRENTRY* entry) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  if (s->busy) return kInProgress;
  if (!entry) return kNoClientFile;
  std::memset(entry, 0, sizeof *entry);
  QFILEMATCH match = fileName ? QFILEINITMATCH(fileName, kMaskAnyEntry, nullptr, nullptr, nullptr) : 0;
  if (!match) return kNoClientFile;
  char name[QFILE_MATCH_BUFFER];
  FILEMATCHINFO info{};
  bool found = QFILEGETMATCHEXTENDED(match, name, &info);
  QFILEDONEMATCH(match);
  if (!found) return kNoClientFile;
  listing::fillLocalEntry(listing::pcDateFormatOf(*s), false, name, info, *entry);
  return kOk;
}

FTPCORE_API short FTPGETLOCALDIRECTORY(FTPHANDLE handle, FTPSETTINGS* settings, WORD flags, LPCSTR pattern,
                                       FTPNOTIFY* notify) {
  Session* s = nullptr;
  if (short refused = enterOperation(handle, &s)) return refused;
  beginBracket(*s, notify);
  Listing l{*s, settings, flags};
  bool tree = flags & FTPLOCALDIR_TREE;
  if (tree && !(flags & FTPLOCALDIR_NO_DIRECTORIES)) {
    if (short failed = sendTree(l)) {
      endBracket(*s);
      return failed;
    }
  }
  std::string files = expandPattern(pattern);
  if (!(flags & FTPLOCALDIR_NO_DIRECTORIES)) pass(l, tree ? std::string("*.*") : files, kMaskDirectories);
  if (!(flags & FTPLOCALDIR_NO_FILES) && !l.cancelled) pass(l, files, kMaskFiles);
  summary(l);
  endBracket(*s);
  return kOk;
}
