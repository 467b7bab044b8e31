// FEAT, OPTS, SIZE and MDTM: what the server offers beyond the base
// command set, and the size and date of one file.
#include <cstdio>
#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <ctime>
#include <string>

#include <ftpcore_strings.h>

#include "server/engine.h"
#include "server/machine_facts.h"

namespace ftpcore::server {

namespace {

constexpr BYTE kRead = 0x01, kList = 0x10;
constexpr int kFirstDosYear = 1900;

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// "type*;size*;modify;" with a star on each fact the session has picked.
std::string factList(WORD picked) {
  std::string text;
  for (const MachineFact& fact : kMachineFacts) {
    text += fact.name;
    if (picked & fact.bit) text += '*';
    text += ';';
  }
  return text;
}

// OPTS MLST: the facts named (unknown ones are ignored, as clients send
// facts of other servers too); the reply names those taken.
void chooseFacts(ServerSession& s, const std::string& list) {
  WORD picked = 0;
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find(';', at);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(at, end - at);
    for (const MachineFact& fact : kMachineFacts)
      if (platform::equalsIgnoreCase(name, fact.name)) picked |= fact.bit;
    at = end + 1;
  }
  s.machineFacts = picked;
  std::string taken;
  for (const MachineFact& fact : kMachineFacts)
    if (picked & fact.bit) taken += std::string(fact.name) + ";";
  reply(s, kReplyMachineFacts, taken.c_str());
}

void setUtf8(ServerSession& s, const std::string& value) {
  if (platform::equalsIgnoreCase(value, "ON")) {
    if (!s.server->utf8Offered) return reply(s, kReplyUtf8Refused);
    s.utf8Names = true;
    return reply(s, kReplyUtf8On);
  }
  if (platform::equalsIgnoreCase(value, "OFF")) {
    s.utf8Names = false;
    return reply(s, kReplyUtf8Off);
  }
  reply(s, kReplyBadParameters, "OPTS");
}

// The file a SIZE or MDTM names, with the rights a listing or a RETR of it
// would need; false with the 550 sent.
bool fileFacts(ServerSession& s, const std::string& arg, FILEMATCHINFO* info) {
  std::string path = hasWildcard(arg) ? std::string() : resolvePath(s, arg);
  if (path.empty()) {
    reply(s, kReplyCannotOpenFile, arg.c_str());
    return false;
  }
  std::string name;
  bool allowed = (rightsOf(s, parentOf(path)) & (kRead | kList)) != 0;
  if (!allowed || isProtected(s, path) || !entryOf(s, path, &name, info) || (info->flags & QFILE_MATCH_DIRECTORY)) {
    reply(s, kReplyCannotOpenFile, shown(s, path).c_str());
    return false;
  }
  return true;
}

}  // namespace

bool entryOf(ServerSession& s, const std::string& path, std::string* name, FILEMATCHINFO* info) {
  if (path.size() <= 3 || hasWildcard(path)) return false;
  bool hidden = isOwner(s) || s.user.values[SERVERU_SHOW_HIDDEN_FILES];
  // The archive bit keeps a directory search from meaning "directories only".
  WORD attributes = WORD(0x20 | 0x10 | (hidden ? 0x06 : 0));
  QFILEMATCH match = QFILEINITMATCH(path.c_str(), attributes, nullptr, nullptr, nullptr);
  if (!match) return false;
  char found[QFILE_MATCH_BUFFER];
  bool got = QFILEGETMATCHEXTENDED(match, found, info) != FALSE;
  QFILEDONEMATCH(match);
  if (!got) return false;
  *name = found;
  size_t cut = name->find_last_of("\\:");
  if (cut != std::string::npos) *name = name->substr(cut + 1);
  return true;
}

// DOS keeps local time; the host's time zone (the one the DOS layer
// turned the host's times into local ones with) turns it back into UTC.
// An hour that a change to summer time skips or repeats is taken as the
// C library takes it.
std::string utcStamp(const FILEDATE& date) {
  std::tm local{};
  local.tm_year = date.year;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = date.hour;
  local.tm_min = date.minute;
  local.tm_sec = date.second;
  local.tm_isdst = -1;
  std::time_t when = std::mktime(&local);
  std::tm utc{};
  if (when == std::time_t(-1) || !gmtime_r(&when, &utc)) utc = local;
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", (utc.tm_year + kFirstDosYear) % 10000,
                (utc.tm_mon + 1) % 100, utc.tm_mday % 100, utc.tm_hour % 100, utc.tm_min % 100, utc.tm_sec % 100);
  return text;
}

void commandFeat(ServerSession& s, const std::string&) {
  queueLine(s, kMaskNormal, formatText(kReplyFeaturesHeader));
  // TLS is offered only with a usable certificate and key.
  if (s.server->tlsContext)
    for (const char* line : {" AUTH TLS", " PBSZ", " PROT"}) queueLine(s, kMaskNormal, line);
  const std::string lines[] = {"EPRT", "EPSV", "MDTM", "MLST " + factList(s.machineFacts), "REST STREAM", "SIZE"};
  for (const std::string& line : lines) queueLine(s, kMaskNormal, " " + line);
  if (s.server->utf8Offered) queueLine(s, kMaskNormal, " UTF8");
  reply(s, kReplyFeaturesEnd);
}

void commandOpts(ServerSession& s, const std::string& arg) {
  size_t space = arg.find(' ');
  std::string option = arg.substr(0, space);
  size_t valueAt = space == std::string::npos ? std::string::npos : arg.find_first_not_of(' ', space);
  std::string value = valueAt == std::string::npos ? std::string() : arg.substr(valueAt);
  if (platform::equalsIgnoreCase(option, "UTF8")) return setUtf8(s, value);
  if (platform::equalsIgnoreCase(option, "MLST")) return chooseFacts(s, value);
  reply(s, kReplyNoSuchOption, option.substr(0, 16).c_str());
}

// The size is the file's bytes in either type: a transfer sends the bytes
// as they are on the disk, whose text files already end their lines with
// CR LF, so TYPE A moves exactly as many bytes as TYPE I.
void commandSize(ServerSession& s, const std::string& arg) {
  FILEMATCHINFO info{};
  if (!fileFacts(s, arg, &info)) return;
  reply(s, kReplyFileStatus, std::to_string(uint64_t(info.size)).c_str());
}

void commandMdtm(ServerSession& s, const std::string& arg) {
  FILEMATCHINFO info{};
  if (!fileFacts(s, arg, &info)) return;
  reply(s, kReplyFileStatus, utcStamp(info.date).c_str());
}

}  // namespace ftpcore::server
