// The session engine's internal calls, shared by the command families,
// the data side and the scheduler.
#pragma once

#include <string>
#include <vector>

#include <uikit.h>

#include "server/server_records.h"

namespace ftpcore::server {

// ---- replies and log lines (replies.cpp) ----
inline constexpr WORD kMaskNormal = 2;

HINSTANCE engineModule();
// String `id` of the engine's table formatted with 16-bit, 32-bit (LONG)
// and text arguments; at most 255 characters are kept.
template <typename... A>
std::string formatText(unsigned id, A... args) {
  char out[1100] = "";
  _QWSPRINTF(engineModule(), 0, out, int(id), args...);
  return out;
}
// Queues one reply line; `next` is the state once it has gone.
void queueReply(ServerSession& s, DataState next, WORD mask, std::string text);
// A line of a multi-line reply: queued without a state change.
void queueLine(ServerSession& s, WORD mask, std::string text);
template <typename... A>
void reply(ServerSession& s, DataState next, WORD mask, unsigned id, A... args) {
  queueReply(s, next, mask, formatText(id, args...));
}
template <typename... A>
void reply(ServerSession& s, unsigned id, A... args) {
  queueReply(s, DataState::readCommands, kMaskNormal, formatText(id, args...));
}
void logLine(ServerSession& s, WORD kind, const std::string& text);
void logError(ServerSession& s, short code);
void logServer(ServerRecord& server, WORD kind, const std::string& text);
void event(WORD code, WORD value);
FTPNOTIFY* currentSink();
void setCurrentSink(FTPNOTIFY* sink);

// ---- paths and rights (paths.cpp) ----
// The full DOS path an argument names, from the session's current
// directory; empty when it cannot name anything.
std::string resolvePath(ServerSession& s, const std::string& argument);
std::string parentOf(const std::string& path);
std::string qualified(const std::string& path);
BYTE rightsOf(ServerSession& s, const std::string& directory);
std::string shown(const ServerSession& s, const std::string& path);
bool isProtected(ServerSession& s, const std::string& path);
// Another logged-in session receives the file, or sends it while this
// session wants to write it.
bool inUse(ServerSession& s, const std::string& qualifiedPath, bool forWriting);
bool isOwner(const ServerSession& s);
bool isAnonymous(const ServerSession& s);

// ---- commands (command_table.cpp and the command families) ----
// Runs the command line in s.line by its entry in the command table.
void dispatch(ServerSession& s);
// Every command is run with its argument, whether it takes one or not.
void commandUser(ServerSession& s, const std::string& arg);
void commandPass(ServerSession& s, const std::string& arg);
void commandAcct(ServerSession& s, const std::string& arg);
void commandRein(ServerSession& s, const std::string& arg);
void commandQuit(ServerSession& s, const std::string& arg);
void completeLogin(ServerSession& s);
void logout(ServerSession& s);
// Logs the user out and forgets the login, as REIN does, without a reply.
void forgetLogin(ServerSession& s);
// Answers a wrong password (login_guard.cpp): the answer waits a while, and
// after the last allowed try on the connection the session closes.
void answerWrongPassword(ServerSession& s, const std::string& user);
// The pause state: the session's work stops until the time has passed,
// while other sessions are served; then the state it had goes on.
void pauseSession(ServerSession& s, DWORD milliseconds);
bool runPause(ServerSession& s, DWORD now);
// The "220" greeting with the server's clock, as for a new connection.
void sendConnectionBanner(ServerSession& s);
void commandCwd(ServerSession& s, const std::string& arg);
void commandCdup(ServerSession& s, const std::string& arg);
void commandPwd(ServerSession& s, const std::string& arg);
void commandMkd(ServerSession& s, const std::string& arg);
void commandRmd(ServerSession& s, const std::string& arg);
void commandDele(ServerSession& s, const std::string& arg);
void commandRnfr(ServerSession& s, const std::string& arg);
void commandRnto(ServerSession& s, const std::string& arg);
void commandSite(ServerSession& s, const std::string& arg);
void commandHelp(ServerSession& s, const std::string& arg);
void commandStat(ServerSession& s, const std::string& arg);
void commandType(ServerSession& s, const std::string& arg);
void commandMode(ServerSession& s, const std::string& arg);
void commandStru(ServerSession& s, const std::string& arg);
void commandAllo(ServerSession& s, const std::string& arg);
void commandAbor(ServerSession& s, const std::string& arg);
void commandNoop(ServerSession& s, const std::string& arg);
void commandSyst(ServerSession& s, const std::string& arg);
void commandAuth(ServerSession& s, const std::string& arg);
void commandPbsz(ServerSession& s, const std::string& arg);
void commandProt(ServerSession& s, const std::string& arg);
// TLS of the server (tls_commands.cpp): the context made from the
// configured certificate and key, the control connection's start once the
// 234 reply has gone, and a data connection's under PROT P.
void setUpServerTls(ServerRecord& server);
void freeServerTls(ServerRecord& server);
void startControlTls(ServerSession& s);
bool mustUseTls(const ServerSession& s);
// False when the data connection may not be opened (the refusal is sent).
bool protectDataSocket(ServerSession& s, int socket);

// ---- data connections, transfers and listings ----
void commandPort(ServerSession& s, const std::string& arg);
void commandPasv(ServerSession& s, const std::string& arg);
void commandEpsv(ServerSession& s, const std::string& arg);
void commandEprt(ServerSession& s, const std::string& arg);
// PORT's rule for an active data connection: only back to the client
// itself and to an unprivileged port; false when refused (no reply sent).
bool takeActiveTarget(ServerSession& s, const BYTE address[4], long port);
// The same for an IPv6 client's EPRT: only back to its own address.
bool takeActiveTarget6(ServerSession& s, const NetAddress& address, long port);
// Opens the passive listening socket (in the PASSIVE-PORTS range when one
// is set); false with the 425 reply sent.
bool openPassiveSocket(ServerSession& s, WORD* port);
void commandRetr(ServerSession& s, const std::string& arg);
void commandStor(ServerSession& s, const std::string& arg);
void commandAppe(ServerSession& s, const std::string& arg);
void commandList(ServerSession& s, const std::string& arg);
void commandNlst(ServerSession& s, const std::string& arg);
void statListing(ServerSession& s, const std::string& arg);
void commandMlsd(ServerSession& s, const std::string& arg);
void commandMlst(ServerSession& s, const std::string& arg);
// Starts the entry search a listing reads; false with the reply sent.
bool startMatch(ServerSession& s, const std::string& arg, bool namesOnly, std::string* directory);
// The next entry of the search, "." and ".." and what the listing leaves
// out skipped; counted into the listing's totals.
bool nextEntry(ServerSession& s, std::string* name, FILEMATCHINFO* info);
// The facts of the entry at `path` (in the DOS layer's spelling, see
// qualified) as the session picked them, ending in
// the space before the name ("type=file;size=3;perm=r; "); `type` names
// cdir or pdir in place of dir.
std::string machineFacts(ServerSession& s, const std::string& path, const FILEMATCHINFO& info, const char* type);
// A directory's path with one more component.
std::string childPath(const std::string& directory, const std::string& name);

// ---- features, sizes, dates and restarts (commands_features.cpp) ----
void commandFeat(ServerSession& s, const std::string& arg);
void commandOpts(ServerSession& s, const std::string& arg);
void commandSize(ServerSession& s, const std::string& arg);
void commandMdtm(ServerSession& s, const std::string& arg);
void commandRest(ServerSession& s, const std::string& arg);
// The one entry a path names (no wildcards): its DOS name and facts, the
// hidden ones only where listings show them.
bool entryOf(ServerSession& s, const std::string& path, std::string* name, FILEMATCHINFO* info);
// The restart offset (from REST) a RETR or STOR takes with its file of
// `size` bytes: false (with 554 sent, the file closed) when it lies past
// the end.
bool takeRestart(ServerSession& s, const std::string& path, DWORD size, uint64_t offset);
// One turn of reading the file up to the restart point; a file that ends
// before it fails the transfer.
void skipToRestart(ServerSession& s, DWORD now);
// YYYYMMDDHHMMSS in UTC from a DOS entry's local date.
std::string utcStamp(const FILEDATE& date);
// Reads PASSIVE-ADDRESS, PASSIVE-PORTS and UTF8-NAMES as the server starts.
void readExtensionSettings(ServerRecord& server);
// Starts the data connection for the pending transfer or listing.
void openDataConnection(ServerSession& s);
// One turn of the data states; false when nothing moved.
bool runWaitData(ServerSession& s, DWORD now);
bool runSendData(ServerSession& s, DWORD now);
bool runReceiveFile(ServerSession& s, DWORD now);
void finishTransfer(ServerSession& s);
void closeData(ServerSession& s);
void closeFileAndMatch(ServerSession& s);
bool fillListing(ServerSession& s);

// ---- the control connection (command_reader.cpp) ----
// Reads what arrived: `line` when a whole line is ready in s.line,
// `tooLong` when an over-long line has ended (nothing of it is kept),
// `partial` when bytes came but no line ended yet, `none` when nothing came.
enum class ReadResult { line, tooLong, partial, none, gone, failed };
ReadResult readCommandLine(ServerSession& s);
// The one answer to an over-long line; during a transfer it goes out at
// once, as STAT's does, and the transfer goes on.
void refuseLongLine(ServerSession& s, bool duringTransfer);
// Sends what it can of the output; true when all has gone.
enum class SendResult { done, partial, blocked, failed };
SendResult sendOutput(ServerSession& s);

// ---- name lookups (name_lookups.cpp) ----
// A lookup's answer record sits in a byte buffer of any alignment, so its
// fields are copied out rather than read in place.
const char* hostName(const char* answer);
bool firstHostAddress(const char* answer, BYTE address[4]);
void startClientNameLookup(ServerSession& s);
// RESOLVE-PASSWORD: looks the e-mail host up; the login goes on once done.
void checkEmailHost(ServerSession& s);
// RESOLVE-IP-ADDRESS without a known name: waits for the lookup under way,
// or refuses the client.
void checkClientName(ServerSession& s);
void lookupFinished(ServerSession& s, DWORD detail);
void cancelLookup(ServerSession& s);
// The resolving state; false while the lookup is still awaited.
bool runResolving(ServerSession& s, DWORD now);

// ---- help texts (help_texts.cpp) ----
std::vector<std::string> helpTopic(const std::string& topic);

}  // namespace ftpcore::server
