// FTPHOSTFILEINFO: one server file's entry, or whether the name exists,
// from a listing of just that name.
#include <platform/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/data_steps.h"
#include "control/reply_code.h"
#include "listing/line_fields.h"
#include "listing/parse_listing_line.h"
#include "listing/retrieval.h"
#include "listing/session_state.h"
#include "servertypes/server_table.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "settings/record_access.h"
#include "transport/data_connection.h"

namespace ftpcore::listing {

namespace {

using settings::Group;

struct FileQuery {
  Session& s;
  FTPSETTINGS* settings;
  WORD mode;
  std::string name;
  WORD type = 0, style = 0;
  bool wildcard = false;
  const ServerRow& row() const { return serverRow(type); }
};

bool on(const FTPSETTINGS* settings, int index) { return settings && settings::isOn(*settings, index); }

std::string argumentFor(FileQuery& q) {
  std::string name = q.name;
  if (q.s.serverTraits & kTraitDollarEscape) {
    std::string escaped;
    for (char c : name) {
      if (c == '$') escaped += '\\';
      escaped += c;
    }
    name = escaped;
  } else if (q.mode == FTPFILEINFO_EXISTS && q.row().has(kQuirkShortensNames) && name.size() >= 3 &&
             name.compare(name.size() - 3, 3, "...") == 0) {
    name = name.substr(0, name.size() - 3) + "*";
    q.wildcard = true;
  } else if (q.style == kStyleUnix && !on(q.settings, FTPB_FILENAMES_ONLY) && name.find(' ') != std::string::npos) {
    name = name.substr(0, name.find(' ')) + "*";
  }
  if (q.style == kStyleVms && name.find('.') == std::string::npos) name += '.';
  return name;
}

// Listed names may carry a version or a trailing '.' the request left out.
bool sameName(const FileQuery& q, std::string listed) {
  const std::string& wanted = q.name;
  const bool vms = q.style == kStyleVms;
  if (vms || q.row().splitter == PathSplitter::Tops20) {
    const bool wantedDot = wanted.find('.') != std::string::npos;
    const bool wantedVersion = vms && wanted.find(';') != std::string::npos;
    if (!wantedDot && !wantedVersion) {
      const size_t cut = listed.find_first_of(vms ? ".;" : ".");
      if (cut != std::string::npos) listed = listed.substr(0, cut);
    }
    if (!wantedDot && !listed.empty() && listed.back() == '.') listed.pop_back();
  }
  if (q.s.serverTraits & kTraitCaseSensitiveNames) return listed == wanted;
  return listed.size() == wanted.size() && wordAt(listed.c_str(), int(listed.size()), 0, wanted);
}

void keepRawLine(char* buffer, WORD size, const char* line) {
  if (!buffer || size <= 4) return;
  WORD used, lines;
  std::memcpy(&used, buffer, 2);
  std::memcpy(&lines, buffer + 2, 2);
  const size_t n = std::strlen(line);
  if (used + n + 2 > size) return;
  std::memcpy(buffer + used, line, n);
  std::memcpy(buffer + used + n, "\r\n", 2);
  used = WORD(used + n + 2);
  ++lines;
  std::memcpy(buffer, &used, 2);
  std::memcpy(buffer + 2, &lines, 2);
}

// An Ultrix connection in mode B describes a file over several lines:
// "NAME.TXT;1  File ID: ...", "Size: 12/15", "Created: 31-DEC-1993 12:01".
void ultrixModeBLine(const char* line, FTPDIRENTRY& entry, bool& found) {
  const int length = int(std::strlen(line));
  if (wordAt(line, length, 0, "Size:")) {
    const char* slash = std::strchr(line, '/');
    const int end = slash ? int(slash - line) : length;
    int begin = end;
    while (begin > 0 && line[begin - 1] >= '0' && line[begin - 1] <= '9') --begin;
    copyField(entry.sizeText, sizeof entry.sizeText, line, length, begin, end - begin);
    const uint64_t blocks = decimalValue(entry.sizeText);
    const uint64_t bytes = blocks > (~uint64_t(0) / 512) ? ~uint64_t(0) : blocks * 512;
    storeSize(entry, bytes);
    std::snprintf(entry.sizeText, sizeof entry.sizeText, "%llu", static_cast<unsigned long long>(bytes));
    entry.flags |= FTPDIR_SIZE_VALID | FTPDIR_SIZE_ESTIMATED;
  } else if (wordAt(line, length, 0, "Created:")) {
    const char* dash = std::strchr(line, '-');
    if (dash) copyField(entry.dateText, sizeof entry.dateText, line, length, std::max(int(dash - line) - 2, 0), 17);
    entry.flags |= FTPDIR_DATE_VALID;
    found = true;
  } else if (std::strchr(line, ';')) {
    const int id = findWord(line, length, "File ID");
    int end = id >= 0 ? id : length;
    while (end > 0 && line[end - 1] != ' ' && line[end - 1] != '\t' && id >= 0) --end;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    copyField(entry.name, sizeof entry.name, line, length, 0, std::min(end, 255));
  }
}

short readEntry(FileQuery& q, char* lineBuffer, WORD lineBufferSize, FTPDIRENTRY& entry, bool& found) {
  Session& s = q.s;
  const bool columns = !on(q.settings, FTPB_FILENAMES_ONLY) && q.settings &&
                       settings::wordValue(*q.settings, Group::Number, FTPNUM_SERVER_NAME_COLUMN) &&
                       settings::wordValue(*q.settings, Group::Number, FTPNUM_SERVER_NAME_LENGTH);
  char line[kListingLineRoom];
  int position = -1;
  short previous = 0;
  FTPDIRENTRY scratch{};
  for (;;) {
    if (previous != kSecondEntry) {
      const short length = readListingLine(s, q.settings, position, line, kListingLineRoom, nullptr);
      if (length == kListingEnd) return kOk;
      if (length < 0) return short(-length);
      keepRawLine(lineBuffer, lineBufferSize, line);
      if (on(q.settings, FTPB_DISPLAY_SERVER_TEXT)) textOutput(s, q.settings, FTPN_SERVER_REPLY, line);
    }
    if (q.mode == FTPFILEINFO_EXISTS) {
      if (!found && (q.wildcard || sameName(q, line))) {
        copyField(entry.name, sizeof entry.name, line, int(std::strlen(line)), 0, kListingLineRoom);
        found = true;
      }
      continue;
    }
    if (q.row().has(kQuirkDetailsOverLines)) {
      ultrixModeBLine(line, entry, found);
      continue;
    }
    if (!columns) {
      std::memset(&entry, 0, sizeof entry);
      copyField(entry.name, sizeof entry.name, line, int(std::strlen(line)), 0, kListingLineRoom);
      found = true;
      continue;
    }
    FTPDIRENTRY& into = found ? scratch : entry;
    ListingSession state = listingStateOf(s);
    previous = parseListingLine(previous, q.type, state, *q.settings, line, into);
    storeListingState(state, s);
    if (previous == kUltrixModeB) {
      q.type = typeCode(ServerType::UltrixModeB);
      ultrixModeBLine(line, entry, found);
      continue;
    }
    if ((previous == kEntry || previous == kSecondEntry || previous == kLink) && sameName(q, into.name)) found = true;
  }
}

short fileInformation(FileQuery& q, char* lineBuffer, WORD lineBufferSize, FTPDIRENTRY& entry) {
  Session& s = q.s;
  char text[1024] = "", format[80] = "";
  engineString(kStrGettingFileData, format, sizeof format);
  wsprintf(text, format, q.name.c_str());
  sendNotify(s, std::strstr(text, "...") ? FTPN_STATUS_PROGRESS : FTPN_STATUS_FINAL, text);
  if (short r = sendPortCommand(s, q.settings, nullptr)) return r;
  const bool dashD = q.style == kStyleUnix && !q.row().has(kQuirkNoListOptions);
  std::string command = q.mode == FTPFILEINFO_EXISTS ? "NLST " : dashD ? "LIST -d " : "LIST ";
  if (q.mode == FTPFILEINFO_EXISTS) entry.name[0] = '\0';
  command += argumentFor(q) + "\r";
  short r = exchangeCommand(s, q.settings, command.c_str(), nullptr, 0, nullptr, 0);
  if (r != kOk || !isPreliminary(s.replyLine)) {
    if (r == kTimedOut || r == kCancelled) abortListing(s, q.settings, q.style, nullptr);
    else closeDataConnection(s, q.settings, kCloseAtOnce);
    return r != kOk ? r : refusedListing(s, q.style, true);
  }
  bool found = false;
  short kept = acceptDataConnection(s, q.settings, nullptr);
  if (kept == kOk) kept = readEntry(q, lineBuffer, lineBufferSize, entry, found);
  closeDataConnection(s, q.settings, 0);
  if (kept != kOk) {
    // After a timeout or a cancel the abort step has dealt with the replies.
    if (kept != kTimedOut && kept != kCancelled) readListingFinalReply(s, q.settings);
    return kept;
  }
  const short final = readListingFinalReply(s, q.settings);
  if (final > 0) return final;
  if (isAboveCompletion(s.replyLine)) return kServerError | kServerReplyBit;
  return found ? kOk : kServerFileNotOpened;
}

}  // namespace

}  // namespace ftpcore::listing

using namespace ftpcore;

FTPCORE_API short FTPHOSTFILEINFO(FTPHANDLE handle, FTPSETTINGS* settings, WORD mode, LPCSTR fileName, LPSTR lineBuffer,
                                  WORD lineBufferSize, FTPDIRENTRY* entry, FTPNOTIFY* notify) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  if (!entry || !fileName) return kNoFileInformation;
  std::memset(entry, 0, sizeof *entry);
  if (lineBuffer && lineBufferSize > 4) {
    const WORD used = 4, lines = 0;
    std::memcpy(lineBuffer, &used, 2);
    std::memcpy(lineBuffer + 2, &lines, 2);
  }
  if ((s->serverTraits & kTraitNoFileInformation) || fileName[0] == ' ') return kNoFileInformation;
  short result = enterOperation(handle, &s);
  if (result != kOk) return result;
  beginBracket(*s, notify);
  listing::FileQuery q{*s, settings, mode, fileName};
  const bool automatic = settings && !settings::isOn(*settings, FTPB_FILENAMES_ONLY) &&
                         settings::isOn(*settings, FTPB_AUTO_DETECT_SERVER);
  q.type = automatic ? s->serverType : 0;
  q.style = q.type ? s->listingStyle : 0;
  if (s->transferParams[0] != 'A') result = setTransferType(*s, settings, 'A', nullptr);
  if (result == kOk) result = listing::fileInformation(q, lineBuffer, lineBufferSize, *entry);
  statusText(*s, 0);
  endBracket(*s);
  if (notify && notify->callback) notify->callback(notify->window, FTPN_FINISHED, notify->extra, nullptr);
  return result;
}
