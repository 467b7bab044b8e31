// CWD, CDUP, PWD, MKD, RMD, DELE, RNFR and RNTO.
#include <cstdio>
#include <platform/dos.h>

#include <ftpcore_strings.h>

#include "server/engine.h"

namespace ftpcore::server {

namespace {

constexpr BYTE kWrite = 0x02, kDelete = 0x04, kSubdirectories = 0x08, kExplicit = 0x20;

bool isDirectory(const std::string& path) {
  WORD attributes = 0;
  return QFILEGETATTRIBUTES(path.c_str(), &attributes) && (attributes & QFILE_ATTR_DIRECTORY);
}

bool isDriveRoot(const std::string& path) { return path.size() == 3; }

// On a long-name drive a folder is kept in the host's own spelling, so that
// PWD shows it as the host has it whichever case the client typed.
std::string hostSpelling(const std::string& path) {
  if (!DosDriveLongNames(BYTE(path[0] - 'A'))) return path;
  char spelled[DOS_LONG_PATH_CAPACITY] = "";
  if (DosGetLongPathName(path.c_str(), spelled, sizeof spelled) != DOSERR_NONE) return path;
  std::string text = spelled;
  if (text.size() > 3 && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace

void commandCwd(ServerSession& s, const std::string& arg) {
  std::string target = arg.empty() ? s.directories.front().path : arg;
  std::string path = resolvePath(s, target);
  BYTE rights = path.empty() ? 0 : rightsOf(s, path);
  if (path.empty() || !(rights & kExplicit) || !isDirectory(path))
    return reply(s, kReplyDirectoryNotFound, shown(s, path.empty() ? arg : path).c_str());
  path = hostSpelling(path);
  s.currentDirectory = path;
  s.rights = rights;
  s.driveMemory[path[0] - 'A'] = path;
  reply(s, kReplyDirectoryChanged, shown(s, path).c_str());
}

void commandCdup(ServerSession& s, const std::string&) { commandCwd(s, ".."); }

void commandPwd(ServerSession& s, const std::string&) {
  std::string path = shown(s, s.currentDirectory);
  if (!s.user.values[SERVERU_UNIX_STYLE]) return reply(s, kReplyCurrentDirectory, path.c_str());
  std::string drive = path.substr(0, 2);
  std::string rest = path.substr(2);
  reply(s, kReplyCurrentDirectoryOnDrive, rest.c_str(), drive.c_str());
}

void commandMkd(ServerSession& s, const std::string& arg) {
  std::string path = resolvePath(s, arg);
  if (path.empty() || isDriveRoot(path)) return reply(s, kReplyCannotCreateDirectory, arg.c_str());
  std::string parent = parentOf(path);
  BYTE rights = rightsOf(s, parent);
  if ((rights & (kWrite | kSubdirectories)) != (kWrite | kSubdirectories))
    return reply(s, kReplyNoMakeDirectoryAccess, shown(s, parent).c_str());
  if (QFILEEXISTS(path.c_str()) || isDirectory(path) || !QFILECREATEDIR(path.c_str()))
    return reply(s, kReplyCannotCreateDirectory, shown(s, path).c_str());
  reply(s, kReplyDirectoryCreated, shown(s, path).c_str());
}

void commandRmd(ServerSession& s, const std::string& arg) {
  std::string path = resolvePath(s, arg);
  if (path.empty() || isDriveRoot(path)) return reply(s, kReplyCannotRemoveDirectory, arg.c_str());
  std::string parent = parentOf(path);
  BYTE rights = rightsOf(s, parent);
  if ((rights & (kDelete | kSubdirectories)) != (kDelete | kSubdirectories))
    return reply(s, kReplyNoRemoveDirectoryAccess, shown(s, parent).c_str());
  if (!isDirectory(path) || DosRemoveDir(path.c_str()) != DOSERR_NONE)
    return reply(s, kReplyCannotRemoveDirectory, shown(s, path).c_str());
  reply(s, kReplyDirectoryRemoved, shown(s, path).c_str());
}

void commandDele(ServerSession& s, const std::string& arg) {
  std::string path = resolvePath(s, arg);
  if (path.empty()) return reply(s, kReplyCannotDeleteFile, arg.c_str());
  std::string parent = parentOf(path);
  if (!(rightsOf(s, parent) & kDelete)) return reply(s, kReplyNoDeleteAccess, shown(s, parent).c_str());
  if (inUse(s, qualified(path), true)) return reply(s, kReplyFileInUse, shown(s, path).c_str());
  if (isProtected(s, path) || isDirectory(path) || !QFILEDELETE(path.c_str()))
    return reply(s, kReplyCannotDeleteFile, shown(s, path).c_str());
  reply(s, kReplyFileDeleted, shown(s, path).c_str());
}

void commandRnfr(ServerSession& s, const std::string& arg) {
  std::string path = resolvePath(s, arg);
  std::string parent = path.empty() ? s.currentDirectory : parentOf(path);
  if (path.empty() || !(rightsOf(s, parent) & kDelete)) return reply(s, kReplyNoDeleteAccess, shown(s, parent).c_str());
  s.renameFrom = path;
  s.renamePending = true;
  reply(s, kReplySendRenameTo, shown(s, path).c_str());
}

void commandRnto(ServerSession& s, const std::string& arg) {
  std::string path = resolvePath(s, arg);
  std::string parent = path.empty() ? s.currentDirectory : parentOf(path);
  if (path.empty() || !(rightsOf(s, parent) & kWrite)) return reply(s, kReplyNoPutAccess, shown(s, parent).c_str());
  bool pending = s.renamePending;
  s.renamePending = false;
  if (pending && (inUse(s, qualified(path), true) || inUse(s, qualified(s.renameFrom), true)))
    return reply(s, kReplyFileInUse, shown(s, path).c_str());
  if (!pending || isProtected(s, path) || isProtected(s, s.renameFrom) ||
      !QFILERENAME(s.renameFrom.c_str(), path.c_str()))
    return reply(s, kReplyRenameFailed, shown(s, pending ? s.renameFrom : path).c_str());
  reply(s, kReplyFileRenamed, shown(s, s.renameFrom).c_str(), shown(s, path).c_str());
}

}  // namespace ftpcore::server
