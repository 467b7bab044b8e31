// MLSD and MLST: listings for programs, one entry a line as facts and a
// name, whatever listing style the user has. The facts come from the DOS
// entries and the user's rights, so a client reads exact sizes, UTC dates
// and what it may do without guessing columns.
#include <cstdio>
#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <cstdint>
#include <string>

#include <ftpcore_strings.h>

#include "server/engine.h"
#include "server/machine_facts.h"
#include "server/wire_names.h"

namespace ftpcore::server {

namespace {

constexpr BYTE kRead = 0x01, kWrite = 0x02, kDelete = 0x04, kSubdirectories = 0x08, kList = 0x10, kExplicit = 0x20;
constexpr uint64_t kHashStart = 0xcbf29ce484222325ull, kHashPrime = 0x100000001b3ull;

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool isDriveRoot(const std::string& path) { return path.size() <= 3; }

bool all(BYTE rights, BYTE wanted) { return (rights & wanted) == wanted; }

// The letters of the commands the user may use on the entry, by the same
// rights those commands check.
std::string permissions(ServerSession& s, const std::string& path, bool directory) {
  BYTE parent = isDriveRoot(path) ? 0 : rightsOf(s, parentOf(path));
  std::string letters;
  if (directory) {
    BYTE own = rightsOf(s, path);
    if (own & kExplicit) letters += 'e';
    if (own & kList) letters += 'l';
    if (own & kWrite) letters += 'c';
    if (all(own, kWrite | kSubdirectories)) letters += 'm';
    if (own & kDelete) letters += 'p';
    if (all(parent, kDelete | kSubdirectories)) letters += 'd';
    if (all(parent, kDelete | kWrite)) letters += 'f';
    return letters;
  }
  if (isProtected(s, path)) return letters;
  if (parent & kRead) letters += 'r';
  if (parent & kWrite) letters += 'a';
  if (all(parent, kWrite | kDelete)) letters += 'w';
  if (parent & kDelete) letters += 'd';
  if (all(parent, kDelete | kWrite)) letters += 'f';
  return letters;
}

// The same for every spelling of one entry: a hash of its qualified name
// (the callers pass paths in the DOS layer's spelling, so that a large
// directory costs no lookup per entry).
std::string uniqueOf(const std::string& qualifiedPath) {
  uint64_t hash = kHashStart;
  for (unsigned char c : qualifiedPath) hash = (hash ^ platform::upperAscii(char(c))) * kHashPrime;
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A directory's facts where no entry describes it (a drive root).
FILEMATCHINFO directoryInfo(ServerSession& s, const std::string& path) {
  FILEMATCHINFO info{};
  std::string name;
  if (isDriveRoot(path) || !entryOf(s, path, &name, &info)) info = FILEMATCHINFO{};
  info.flags |= QFILE_MATCH_DIRECTORY;
  return info;
}

bool isDirectory(const std::string& path) {
  WORD attributes = 0;
  return QFILEGETATTRIBUTES(path.c_str(), &attributes) && (attributes & QFILE_ATTR_DIRECTORY);
}

// What MLSD sends before the entries: the directory itself, and its parent
// where the user may list that.
std::string openingLines(ServerSession& s, const std::string& directory) {
  std::string text = machineFacts(s, directory, directoryInfo(s, directory), "cdir") + ".";
  text = textToWire(s, text) + "\r\n";
  std::string parent = parentOf(directory);
  if (!isDriveRoot(directory) && (rightsOf(s, parent) & kList))
    text += textToWire(s, machineFacts(s, parent, directoryInfo(s, parent), "pdir") + "..") + "\r\n";
  return text;
}

}  // namespace

std::string childPath(const std::string& directory, const std::string& name) {
  return directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

std::string machineFacts(ServerSession& s, const std::string& path, const FILEMATCHINFO& info, const char* type) {
  bool directory = info.flags & QFILE_MATCH_DIRECTORY;
  WORD picked = s.machineFacts;
  std::string text;
  if (picked & kFactType) text += std::string("type=") + (type ? type : directory ? "dir" : "file") + ";";
  if ((picked & kFactSize) && !directory) text += "size=" + std::to_string(uint64_t(info.size)) + ";";
  if ((picked & kFactModify) && info.date.month) text += "modify=" + utcStamp(info.date) + ";";
  if (picked & kFactPerm) text += "perm=" + permissions(s, path, directory) + ";";
  if (picked & kFactUnique) text += "unique=" + uniqueOf(path) + ";";
  return text + " ";
}

void commandMlsd(ServerSession& s, const std::string& arg) {
  s.restartAt = 0;
  std::string path = hasWildcard(arg) ? std::string() : resolvePath(s, arg.empty() ? "." : arg);
  if (path.empty() || !isDirectory(path))
    return reply(s, kReplyDirectoryNotFound, shown(s, path.empty() ? arg : path).c_str());
  std::string directory;
  if (!startMatch(s, path, false, &directory)) return;
  // Entries are named from the directory's DOS spelling, as their facts are.
  s.listDirectory = qualified(directory);
  s.pending = Pending::mlsd;
  s.listText = openingLines(s, s.listDirectory);
  reply(s, DataState::waitData, kMaskNormal, kReplyListingStarted, shown(s, directory).c_str());
  openDataConnection(s);
}

// One entry on the control connection. It may be seen where a listing
// would show it: a directory to a user who may list it or its parent, a
// file to one who may list its directory.
void commandMlst(ServerSession& s, const std::string& arg) {
  std::string path = hasWildcard(arg) ? std::string() : resolvePath(s, arg.empty() ? "." : arg);
  if (path.empty()) return reply(s, kReplyCannotOpenFile, arg.c_str());
  FILEMATCHINFO info{};
  std::string name;
  bool found = isDriveRoot(path) ? isDirectory(path) : entryOf(s, path, &name, &info);
  if (isDriveRoot(path)) info = directoryInfo(s, path);
  bool directory = info.flags & QFILE_MATCH_DIRECTORY;
  bool visible = (rightsOf(s, parentOf(path)) & kList) || (directory && (rightsOf(s, path) & kList));
  if (!found || !visible) return reply(s, kReplyCannotOpenFile, shown(s, path).c_str());
  queueLine(s, kMaskNormal, formatText(kReplyMachineHeader, shown(s, path).c_str()));
  queueLine(s, kMaskNormal, " " + machineFacts(s, qualified(path), info, nullptr) + shown(s, path));
  reply(s, kReplyMachineEnd);
}

}  // namespace ftpcore::server
