// SITE and its words.
#include <cstdio>
#include <platform/kernel.h>

#include <cstdlib>
#include <cstring>

#include <ftpcore_strings.h>

#include "server/config_store.h"
#include "server/engine.h"

namespace ftpcore::server {

namespace {

// Carries out the words of SITE, read one at a time from the argument by nextWord and compared in
// upper case. The two listing style words are open to any session; the rest need an owner, and
// from anyone else they fall through to the end like unknown words. The mode words change the
// shared server record and so affect other sessions, commandUser's handling of '@' included. The
// directory words only work out a folder and leave the move and its reply to commandCwd.
std::string upperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return text;
}

// The cursor is left on the blank after the word, and the next call skips it. For "STOPUSER  12"
// the first call ends at 8, and the second starts at 10 and returns "12". At the end of the text
// it returns an empty word.
std::string nextWord(const std::string& text, size_t* at) {
  size_t start = text.find_first_not_of(' ', *at);
  if (start == std::string::npos) {
    *at = text.size();
    return "";
  }
  size_t end = text.find(' ', start);
  if (end == std::string::npos) end = text.size();
  *at = end;
  return text.substr(start, end - start);
}

void listUsers(ServerSession& s) {
  queueLine(s, kMaskNormal, formatText(kReplyUsersHeader));
  for (ServerSession* other : s.server->slots) {
    // A slot may be empty.
    if (!other) continue;
    char line[100];
    std::string name(other->user.name, strnlen(other->user.name, 31));
    char address[48];
    const BYTE* a = other->clientAddress;
    if (other->client.v6) std::snprintf(address, sizeof address, "%s", addressText(other->client).c_str());
    else std::snprintf(address, sizeof address, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    // Name and address are both padded and cut to fixed widths, so a line is always 50 characters
    // and fits the buffer; an IPv6 address beyond 25 characters is shown shortened.
    std::snprintf(line, sizeof line, "211- %c%c %-15.15s %-25.25s ", other == &s ? '*' : ' ',
                  isOwner(*other)       ? 'o'
                  : isAnonymous(*other) ? 'a'
                                        : ' ',
                  name.c_str(), address);
    queueLine(s, kMaskNormal, line);
  }
  queueReply(s, DataState::readCommands, kMaskNormal, "211 ");
}

void stopUser(ServerSession& s, const std::string& number) {
  char* end = nullptr;
  long id = std::strtol(number.c_str(), &end, 10);
  for (ServerSession* other : s.server->slots) {
    // The whole word must be a number, so "12x" matches nobody. An empty word is excluded because
    // strtol turns it into 0.
    if (!other || number.empty() || *end || other->processId != id) continue;
    // Only a request: the other session is not closed here.
    other->stopRequested = true;
    std::string name(other->user.name, strnlen(other->user.name, 31));
    return reply(s, kReplyRemovingUser, name.c_str());
  }
  reply(s, kReplyNoSuchUser);
}

// The first directory of PATH (DOS form, ';' between entries) that holds
// the network tools' task program.
std::string toolsFolder() {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "";
  // An unset PATH becomes an empty list, which gives one empty entry; the test below skips it, as
  // it does the gap in ";;".
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find(';', at);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(at, end - at);
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (!folder.empty() && QFILEEXISTS((folder + "\\qntask.exe").c_str())) return folder;
    at = end + 1;
  }
  return "";
}

std::string folderOf(const char* file) {
  std::string path = file;
  size_t slash = path.find_last_of("\\");
  // A file name without a folder gives an empty string, which commandSite takes as a cue to use
  // the Windows directory.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void commandSite(ServerSession& s, const std::string& arg) {
  size_t at = 0;
  std::string word = upperCase(nextWord(arg, &at));
  bool owner = isOwner(s);
  if (word == "UNIXSTYLE") {
    // Changed in this session's copy of the user record, so the next USER or a REIN discards it.
    s.user.values[SERVERU_UNIX_STYLE] = 1;
    return reply(s, kReplyUnixStyleOn);
  }
  if (word == "DOSSTYLE") {
    s.user.values[SERVERU_UNIX_STYLE] = 0;
    return reply(s, kReplyUnixStyleOff);
  }
  if (owner && word == "QAMODE") {
    s.server->qaMode = true;
    return reply(s, kReplyCommandAccepted, "SITE");
  }
  if (owner && word == "PASSTHRUMODE") {
    std::string mode = upperCase(nextWord(arg, &at));
    if (mode != "A" && mode != "B") return reply(s, kReplyBadParameters, "SITE");
    // 0 makes unmatched SITE words log out and greet again; 1 makes USER drop everything from '@'.
    // USERMODE's -1 turns both off.
    s.server->passthrough = mode == "A" ? 0 : 1;
    return reply(s, kReplyCommandAccepted, "SITE");
  }
  if (owner && word == "USERMODE") {
    s.server->qaMode = false;
    s.server->passthrough = -1;
    return reply(s, kReplyCommandAccepted, "SITE");
  }
  if (owner && word == "LISTUSERS") return listUsers(s);
  if (owner && word == "STOPUSER") return stopUser(s, nextWord(arg, &at));
  if (owner && word == "SHUTDOWN") {
    event(FTPSRVN_SHUTDOWN, 0);
    return reply(s, kReplyShuttingDown);
  }
  if (owner && (word == "QNAPPSDIR" || word == "USERDIR" || word == "WINDIR")) {
    std::string folder = word == "QNAPPSDIR" ? folderOf(globalProfile())
                         : word == "USERDIR" ? folderOf(userProfile())
                                             : "";
    // WINDIR arrives here empty on purpose; the other two do so only when their profile path names
    // no folder.
    if (folder.empty()) {
      char windows[160] = "";
      GetWindowsDirectory(windows, sizeof windows);
      folder = windows;
    }
    return commandCwd(s, folder);
  }
  if (owner && word == "QNSDIR") {
    std::string folder = toolsFolder();
    if (folder.empty()) return reply(s, kReplyDirectoryNotFound, "qntask.exe");
    return commandCwd(s, folder);
  }
  // A passthrough client names its target server with SITE: the emulation
  // logs the user out and greets again, as the onward server would.
  if (s.server->passthrough == 0) {
    forgetLogin(s);
    return sendConnectionBanner(s);
  }
  reply(s, kReplySiteBadParameter, word.c_str());
}

}  // namespace ftpcore::server
