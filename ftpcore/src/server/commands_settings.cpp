// TYPE, MODE, STRU, ALLO, ABOR, NOOP, SYST, HELP and STAT.
#include <cstdio>
#include <platform/dos.h>
#include <platform/shared/text_case.h>

#include <cstdlib>
#include <cstring>

#include <ftpcore_strings.h>

#include "server/command_table.h"
#include "server/engine.h"

namespace ftpcore::server {

namespace {

// Answers the commands that set or report session settings, and the one that breaks off a
// transfer. TYPE stores its choice in s.type and s.format, which the status text reads back, while
// MODE and STRU only accept or refuse and store nothing. STAT depends on what the session is
// doing: progress during a transfer or listing, otherwise the status text or a listing of its
// argument. Multi-line answers queue their lines first and end with a closing reply.
std::string upperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return text;
}

void statusLines(ServerSession& s) {
  const BYTE* a = s.clientAddress;
  char hostName[64] = "";
  FTPSERVERGETSTRING(s.server->handle, s.handle, 9, hostName, sizeof hostName);
  queueLine(s, 9, formatText(kReplyStatusHeader, hostName));
  std::string peer = addressText(s.client);
  // An IPv6 peer is passed as one text, an IPv4 peer as four numbers, so each needs its own
  // message, with and without a known host name.
  if (s.client.v6 && s.clientName[0])
    queueLine(s, 9, formatText(kReplyStatusConnectedNamedText, s.clientName, peer.c_str()));
  else if (s.client.v6) queueLine(s, 9, formatText(kReplyStatusConnectedText, peer.c_str()));
  else if (s.clientName[0])
    queueLine(s, 9,
              formatText(kReplyStatusConnectedNamed, s.clientName, LONG(a[0]), LONG(a[1]), LONG(a[2]), LONG(a[3])));
  else queueLine(s, 9, formatText(kReplyStatusConnected, LONG(a[0]), LONG(a[1]), LONG(a[2]), LONG(a[3])));
  std::string name(s.user.name, strnlen(s.user.name, 31));
  queueLine(s, 9, s.loggedIn ? formatText(kReplyStatusLoggedIn, name.c_str()) : formatText(kReplyStatusNotLoggedIn));
  queueLine(s, 9, formatText(kReplyStatusModeStream));
  if (s.type == 'A') queueLine(s, 9, formatText(s.format == 'T' ? kReplyStatusTypeTelnet : kReplyStatusTypeNonPrint));
  else if (s.type == 'I') queueLine(s, 9, formatText(kReplyStatusTypeImage));
  else queueLine(s, 9, formatText(kReplyStatusTypeLocal, LONG(8)));
  queueLine(s, 9, formatText(kReplyStatusStructureFile));
  if (s.dataSocket < 0) queueLine(s, 9, formatText(kReplyStatusNoData));
  reply(s, DataState::readCommands, 9, kReplyStatusEnd);
}

}  // namespace

// Case and trailing blanks do not matter: "a n " is taken as "A N". The exact forms are tested
// before the catch-all for their letter, so "A C" is refused for its format, "L 16" for its byte
// size and "X" as a type. A refusal returns before s.type or s.format changes.
void commandType(ServerSession& s, const std::string& arg) {
  std::string t = upperCase(arg);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t == "A" || t == "A N") s.type = 'A', s.format = 'N';
  else if (t == "A T") s.type = 'A', s.format = 'T';
  else if (t.size() > 1 && t[0] == 'A') return reply(s, kReplyBadAsciiFormat);
  else if (t == "I") s.type = 'I', s.format = 'N';
  else if (t == "L" || t == "L 8") s.type = 'L', s.format = 8;
  else if (t.size() > 1 && t[0] == 'L') return reply(s, kReplyBadByteSize);
  else return reply(s, kReplyBadType);
  unsigned id = s.type == 'I'     ? kReplyTypeImage
                : s.type == 'L'   ? kReplyTypeLocal8
                : s.format == 'T' ? kReplyTypeAsciiTelnet
                                  : kReplyTypeAsciiNonPrint;
  reply(s, id);
}

// Stream mode and file structure are the only ones.
void commandMode(ServerSession& s, const std::string& arg) {
  reply(s, platform::equalsIgnoreCase(arg, "S") ? kReplyModeStream : kReplyBadMode);
}

void commandStru(ServerSession& s, const std::string& arg) {
  reply(s, platform::equalsIgnoreCase(arg, "F") ? kReplyStructureFile : kReplyBadStructure);
}

void commandAllo(ServerSession& s, const std::string& arg) {
  char* end = nullptr;
  unsigned long count = std::strtoul(arg.c_str(), &end, 10);
  // strtoul would also take leading blanks and a sign, so the first character must be a digit.
  // Stopping at a blank is fine: "1000 R 80" gives 1000.
  bool number = end != arg.c_str() && (*end == 0 || *end == ' ') && arg[0] >= '0' && arg[0] <= '9';
  if (!number || count == 0) return reply(s, kReplySuperfluousHere, "ALLO");
  s.allocated = DWORD(count);
  DOSFREESPACE space{};
  // Drives count from 1, so C: gives 3; 0 is the DOS number for the default drive.
  BYTE drive = BYTE(s.currentDirectory.empty() ? 0 : s.currentDirectory[0] - 'A' + 1);
  // A failed query does not refuse the command. Free space exactly equal to the request counts as
  // full.
  if (DosGetFreeSpace(drive, &space) == DOSERR_NONE && space.freeBytes <= count) return reply(s, kReplyDiskFull);
  reply(s, kReplyCommandAccepted, "ALLO");
}

void commandAbor(ServerSession& s, const std::string&) {
  if (s.state == DataState::sendFile || s.state == DataState::receiveFile || s.state == DataState::listing ||
      s.state == DataState::waitData || s.dataSocket >= 0) {
    // Only a running or awaited transfer is cut off, and then the client gets two replies, the
    // abort and the acceptance of ABOR. An idle data connection stays open and gets just the
    // second.
    if (s.sending || s.receiving || s.state == DataState::listing || s.state == DataState::waitData) {
      closeFileAndMatch(s);
      closeData(s);
      queueLine(s, kMaskNormal, formatText(kReplyAborted));
    }
  }
  reply(s, kReplyCommandAccepted, "ABOR");
}

void commandNoop(ServerSession& s, const std::string&) { reply(s, kReplyCommandAccepted, "NOOP"); }

void commandSyst(ServerSession& s, const std::string&) {
  // SITE UNIXSTYLE and SITE DOSSTYLE set this same value, so they change the answer too.
  reply(s, s.user.values[SERVERU_UNIX_STYLE] ? kReplySystemUnix : kReplySystemDos);
}

void commandHelp(ServerSession& s, const std::string& arg) {
  std::string topic = arg.substr(0, arg.find(' '));
  // A topic without help text yields no lines and falls through to the command table, just like
  // HELP alone.
  std::vector<std::string> lines = topic.empty() ? std::vector<std::string>() : helpTopic(topic);
  if (!lines.empty()) {
    for (const std::string& line : lines) queueLine(s, 7, formatText(kReplyHelpLine, line.c_str()));
    return queueReply(s, DataState::readCommands, 7, "214 ");
  }
  queueLine(s, 7, formatText(kReplyHelpHeader));
  std::string row;
  for (int i = 0; i < kCommandCount; ++i) {
    char cell[12];
    std::snprintf(cell, sizeof cell, "%-8s", serverCommand(i).verb);
    row += cell;
    // A row goes out after eight verbs or at the last one: 20 commands would give rows of 8, 8 and
    // 4. Testing for the last verb here saves a partial row without adding an empty one when the
    // count divides by eight.
    if (i % 8 == 7 || i + 1 == kCommandCount) {
      queueLine(s, 7, "214-   " + row);
      row.clear();
    }
  }
  // The blank after the code ends the reply; "214-" announces further lines.
  queueReply(s, DataState::readCommands, 7, "214 ");
}

// Activity is tested before the argument, so STAT with a path still reports progress while a
// transfer or listing runs. Before login a path is ignored and the status text is sent.
void commandStat(ServerSession& s, const std::string& arg) {
  if (s.sending) return reply(s, kReplyBytesSent, LONG(s.transferred));
  if (s.receiving) return reply(s, kReplyBytesReceived, LONG(s.transferred));
  if (s.state == DataState::listing) return reply(s, kReplyFilesProcessed, LONG(s.listFiles + s.listDirs));
  if (arg.empty() || !s.loggedIn) return statusLines(s);
  statListing(s, arg);
}

}  // namespace ftpcore::server
