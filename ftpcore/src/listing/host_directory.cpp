// FTPGETHOSTDIRECTORY: a server directory read over a data connection,
// delivered as entries, text lines or names.
#include <platform/format.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/data_steps.h"
#include "control/reply_code.h"
#include "listing/held_links.h"
#include "listing/line_fields.h"
#include "listing/parse_listing_line.h"
#include "listing/retrieval.h"
#include "listing/server_layout.h"
#include "listing/server_path.h"
#include "listing/session_state.h"
#include "listing/tolerant_reading.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "settings/record_access.h"
#include "transport/data_connection.h"

namespace ftpcore::listing {

namespace {

using settings::Group;

constexpr size_t kSampleRoom = 131;

bool endsWith(const char* text, const char* tail) {
  const size_t n = std::strlen(text), t = std::strlen(tail);
  return n >= t && std::strcmp(text + n - t, tail) == 0;
}

class DirectoryListing {
 public:
  DirectoryListing(Session& s, FTPSETTINGS* settings, WORD flags, const char* path)
      : s_(s), settings_(settings), flags_(flags), path_(path ? path : "") {
    const bool automatic = settings && !settings::isOn(*settings, FTPB_FILENAMES_ONLY) &&
                           settings::isOn(*settings, FTPB_AUTO_DETECT_SERVER);
    type_ = automatic ? s.serverType : 0;
    style_ = type_ ? s.listingStyle : 0;
  }

  short run();

 private:
  bool on(int index) const { return settings_ && settings::isOn(*settings_, index); }
  const ServerRow& row() const { return serverRow(type_); }
  bool unixOptions() const { return style_ == kStyleUnix && !row().has(kQuirkNoListOptions); }
  WORD number(int index) const { return settings_ ? settings::wordValue(*settings_, Group::Number, index) : 0; }
  short currentDirectory();
  std::string listingCommand();
  bool wantsDetails() const;
  short readLines();
  // What a line means for the listing; false ends the read loop.
  bool detailedLine(char* line, short& result);
  bool nameLine(char* line);
  bool directoryHeader(const char* line);
  void deliver(const FTPDIRENTRY& entry);
  short checkHeldLinks();
  void keepSampleLine(const char* line, bool always);
  void changeType(WORD type, bool victoria);

  Session& s_;
  FTPSETTINGS* settings_;
  WORD flags_;
  std::string path_;
  WORD type_ = 0, style_ = 0;
  bool detailed_ = false;
  short previous_ = 0;
  bool unknownFormat_ = false;
  bool endAtNextPass_ = false;
  short kept_ = 0;
  int lineNumber_ = 0;
  HeldLinks held_;
  FTPDIRENTRY entry_{};
};

short DirectoryListing::currentDirectory() {
  s_.pathDepth = 0;
  statusText(s_, kStrGettingCurrentDirectory);
  const char* command = (s_.serverTraits & kTraitXCommands) ? "XPWD\r" : "PWD\r";
  if (short r = exchangeCommand(s_, settings_, command, nullptr, 0, nullptr, 0)) return r;
  ListingSession state = listingStateOf(s_);
  if (isCompletion(s_.replyLine))
    parseServerPath(s_.notify, s_.replyLine, int(std::strlen(s_.replyLine)), type_, settings_, state);
  else parseServerPath(s_.notify, s_.currentDirectory, -1, type_, settings_, state);
  storeListingState(state, s_);
  type_ = type_ ? s_.serverType : 0;
  style_ = type_ ? s_.listingStyle : 0;
  return kOk;
}

bool DirectoryListing::wantsDetails() const {
  if (s_.serverTraits & kTraitAlwaysList) return true;
  if (row().has(kQuirkShortListing) && (!on(FTPB_SHORT_UNIX_LISTING) || !path_.empty())) return true;
  return on(FTPB_SHOW_SERVER_DATE) || on(FTPB_SHOW_SERVER_SIZE) || on(FTPB_SHOW_SERVER_ATTRIBUTES) ||
         (settings_ && settings::wordValue(*settings_, Group::Enumeration, FTPE_SERVER_SORT_ORDER) != 0);
}

std::string DirectoryListing::listingCommand() {
  std::string command;
  if (flags_ & FTPDIRECTORY_VIEW) {
    const bool unknown = type_ == ServerType::Unknown;
    const bool userColumns = unknown && !on(FTPB_AUTO_DETECT_SERVER) && number(FTPNUM_SERVER_NAME_COLUMN) &&
                             number(FTPNUM_SERVER_NAME_LENGTH);
    const bool dashD = row().has(kQuirkDetailsWithDashD) || (unixOptions() && !path_.empty());
    if (on(FTPB_FILENAMES_ONLY)) command = "NLST";
    else if (userColumns) command = "LIST";
    else if (unknown || row().has(kQuirkDetailsOverLines)) command = "NLST";
    else if (wantsDetails()) command = dashD ? "LIST -d" : "LIST";
    else command = unixOptions() ? "NLST -p" : "NLST";
  } else {
    command = (flags_ & FTPDIRECTORY_TEXT) ? "LIST" : "NLST";
  }
  detailed_ = command.rfind("LIST", 0) == 0;
  if (!path_.empty()) {
    command += ' ';
    if ((flags_ & FTPDIRECTORY_VIEW) && row().has(kQuirkListsUnderDirectory))
      command += std::string(s_.currentDirectory) + "/";
    command += path_;
  }
  return command + "\r";
}

void DirectoryListing::keepSampleLine(const char* line, bool always) {
  if (!s_.workArea) return;
  char* sample = s_.workArea + kWorkAreaSampleLine;
  const size_t n = std::min(std::strlen(line), kSampleRoom);
  if (!always && n < std::strlen(sample)) return;
  std::memcpy(sample, line, n);
  sample[n] = '\0';
}

void DirectoryListing::deliver(const FTPDIRENTRY& entry) {
  const bool directory = entry.flags & FTPDIR_DIRECTORY;
  if (directory ? (flags_ & FTPDIRECTORY_FILES_ONLY) : (flags_ & FTPDIRECTORY_DIRECTORIES_ONLY)) return;
  FTPDIRITEM item{};
  item.level = s_.pathDepth;
  item.details = detailed_ ? 1 : 0;
  item.entry = entry;
  sendNotify(s_, directory ? FTPN_SERVER_TREE : FTPN_SERVER_FILE, &item);
}

void DirectoryListing::changeType(WORD type, bool victoria) {
  s_.serverType = type;
  if (settings_) {
    settings::setWordValue(*settings_, Group::Number, FTPNUM_SERVER_TYPE, type);
    if (victoria) settings::setWordValue(*settings_, Group::Boolean, FTPB_DURARERI_ROZARAR_OV, 1);
  }
  ListingSession state = listingStateOf(s_);
  const std::string pm = settings_ ? settings::textValue(*settings_, FTPS_SERVER_DATE_PM) : std::string();
  applyServerLayout(state, settings_, false, pm.c_str());
  storeListingState(state, s_);
  if (s_.workArea) s_.workArea[kWorkAreaSampleLine] = '\0';
  char name[64] = "", format[64] = "", text[1024];
  engineString(kStrServerTypeNames + type, name, sizeof name);
  engineString(kStrAssuming, format, sizeof format);
  wsprintf(text, format, name);
  textOutput(s_, settings_, FTPN_OUTPUT, text);
  endAtNextPass_ = true;
}

bool DirectoryListing::detailedLine(char* line, short& result) {
  if (flags_ & FTPDIRECTORY_SAMPLE) {
    if (lineNumber_++ < s_.sampleLineCount) return true;
    ++s_.sampleLineCount;
    keepSampleLine(line, true);
    abortListing(s_, settings_, style_, nullptr);
    return false;
  }
  const bool first = lineNumber_++ == 0;
  keepSampleLine(line, first);
  if (!(flags_ & FTPDIRECTORY_VIEW)) {
    textOutput(s_, settings_, FTPN_OUTPUT, line);
    return true;
  }
  if (!settings_) return true;
  if (row().has(kQuirkDirectoryHeader) && first && directoryHeader(line)) return true;
  ListingSession state = listingStateOf(s_);
  const short r = parseListingLineTolerantly(previous_, type_, state, *settings_, line, entry_, !s_.tokenListingOff);
  storeListingState(state, s_);
  previous_ = r;
  if (r == kUnknownFormat) unknownFormat_ = true;
  if (r == kRestartListing) {
    endAtNextPass_ = true;
    result = kRepeatListing;
  }
  if (r == kVictoriaCollege || r == kUltrixModeB) {
    const ServerType now = r == kVictoriaCollege ? ServerType::VictoriaCollege : ServerType::UltrixModeB;
    changeType(typeCode(now), r == kVictoriaCollege);
    result = kRepeatListing;
  }
  if (r == kLink && !held_.hold(entry_)) deliver(entry_);
  if (r == kEntry || r == kSecondEntry) deliver(entry_);
  return true;
}

// TOPS-20 listings begin with the directory ("PS:<FTP>"), which is the
// current directory of the tree.
bool DirectoryListing::directoryHeader(const char* line) {
  if (!(flags_ & FTPDIRECTORY_FILES_ONLY)) s_.pathDepth = 0;
  std::string text = line;
  if (!text.empty() && text.back() == ' ') text.pop_back();
  const bool header = !text.empty() && (text.back() == '>' || text.back() == ']');
  if (header) {
    if (text.size() < sizeof s_.currentDirectory) std::memcpy(s_.currentDirectory, text.c_str(), text.size() + 1);
    else s_.currentDirectory[0] = '\0';
  }
  if (s_.currentDirectory[0] && !(flags_ & FTPDIRECTORY_FILES_ONLY)) {
    ListingSession state = listingStateOf(s_);
    parseServerPath(s_.notify, s_.currentDirectory, -1, type_, settings_, state);
    storeListingState(state, s_);
  }
  return header;
}

bool DirectoryListing::nameLine(char* line) {
  FTPDIRENTRY entry{};
  std::string name = line;
  bool directory = false, link = false;
  if ((flags_ & FTPDIRECTORY_VIEW) && row().has(kQuirkNameListExtras)) name = name.substr(0, name.find(' '));
  if ((flags_ & FTPDIRECTORY_VIEW) && style_ == kStyleUnix && !name.empty()) {
    if (name.back() == '/') directory = true, name.pop_back();
    else if (name.back() == '@') directory = link = true, name.pop_back();
  }
  if ((flags_ & (FTPDIRECTORY_VIEW | FTPDIRECTORY_NAMES)) && style_ == kStyleVms) {
    const size_t bracket = name.find_last_of("]>");
    if (bracket != std::string::npos) name = name.substr(bracket + 1);
    const size_t semicolon = name.find(';');
    if (name.size() > 4 && semicolon != std::string::npos && semicolon >= 4 &&
        wordAt(name.c_str(), int(name.size()), int(semicolon - 4), ".dir")) {
      if (flags_ & FTPDIRECTORY_NAMES) return true;
      directory = true;
      name = name.substr(0, semicolon - 4);
    }
  }
  if (!(flags_ & FTPDIRECTORY_VIEW)) {
    textOutput(s_, settings_,
               (flags_ & FTPDIRECTORY_NAMES) ? (directory ? FTPN_SERVER_TREE : FTPN_SERVER_FILE) : FTPN_OUTPUT,
               name.c_str());
    return true;
  }
  const size_t n = std::min(name.size(), sizeof entry.name - 1);
  std::memcpy(entry.name, name.data(), n);
  if (const char* dot = std::strchr(entry.name, '.')) std::strncpy(entry.typeText, dot + 1, sizeof entry.typeText - 1);
  if (directory) entry.flags |= FTPDIR_DIRECTORY;
  if (link && held_.hold(entry)) return true;
  deliver(entry);
  return true;
}

short DirectoryListing::readLines() {
  if (!(flags_ & FTPDIRECTORY_SAMPLE)) s_.sampleLineCount = 0;
  else if (s_.workArea) s_.workArea[kWorkAreaSampleLine] = '\0';
  char line[kListingLineRoom];
  int position = -1;
  short result = kOk;
  for (;;) {
    if (endAtNextPass_) {
      abortListing(s_, settings_, style_, nullptr);
      return kRepeatListing;
    }
    if (previous_ != kSecondEntry) {
      const short length = readListingLine(s_, settings_, position, line, sizeof line, nullptr);
      if (length < 0) {
        if (length != kListingEnd) kept_ = short(-length);
        if (unknownFormat_) {
          ListingSession state = listingStateOf(s_);
          state.serverType = typeCode(ServerType::Unknown);
          applyServerLayout(state, settings_, false, nullptr);
          storeListingState(state, s_);
          char text[80] = "";
          engineString(kStrCannotDetermineType, text, sizeof text);
          sendNotify(s_, FTPN_ERROR_LINE, text);
          result = kRepeatListing;
        }
        s_.sampleLineCount = (flags_ & FTPDIRECTORY_SAMPLE) ? s_.sampleLineCount : 0;
        return result;
      }
    }
    if ((flags_ & FTPDIRECTORY_VIEW) && style_ == kStyleUnix &&
        (endsWith(line, "not found") || endsWith(line, "No such file or directory") ||
         startsWith(line, "No matching files")))
      continue;
    if ((flags_ & FTPDIRECTORY_VIEW) && ((style_ == kStyleUnix && startsWith(line, ". unreadable")) ||
                                         (row().has(kQuirkAccessDeniedLine) && endsWith(line, "Access is denied.")))) {
      abortListing(s_, settings_, style_, nullptr);
      return kDirectoryUnreadable;
    }
    if (!(detailed_ ? detailedLine(line, result) : nameLine(line))) return result;
  }
}

short DirectoryListing::checkHeldLinks() {
  for (FTPDIRENTRY& link : held_.entries()) {
    if (!s_.currentDirectory[0]) {
      link.flags |= FTPDIR_DIRECTORY;
    } else {
      const std::string into = std::string("CWD ") + link.name + "\r";
      if (short r = exchangeCommand(s_, settings_, into.c_str(), nullptr, 0, nullptr, 0)) return r;
      if (isCompletion(s_.replyLine)) {
        link.flags |= FTPDIR_DIRECTORY;
        const std::string back = std::string("CWD ") + s_.currentDirectory + "\r";
        if (short r = exchangeCommand(s_, settings_, back.c_str(), nullptr, 0, nullptr, 0)) return r;
      } else {
        link.flags &= BYTE(~FTPDIR_DIRECTORY);
      }
    }
    deliver(link);
  }
  return kOk;
}

short DirectoryListing::run() {
  if ((flags_ & FTPDIRECTORY_VIEW) && !(flags_ & FTPDIRECTORY_FILES_ONLY) && !row().has(kQuirkDirectoryHeader))
    if (short r = currentDirectory()) return r;
  statusText(s_, kStrGettingDirectory);
  if (short r = sendPortCommand(s_, settings_, nullptr)) return r;
  const std::string command = listingCommand();
  short r = exchangeCommand(s_, settings_, command.c_str(), nullptr, 0, nullptr, 0);
  if (r != kOk || !isPreliminary(s_.replyLine)) {
    if (r == kTimedOut || r == kCancelled) abortListing(s_, settings_, style_, nullptr);
    else closeDataConnection(s_, settings_, kCloseAtOnce);
    return r != kOk ? r : refusedListing(s_, style_, false);
  }
  short loop = acceptDataConnection(s_, settings_, nullptr);
  if (loop == kOk) loop = readLines();
  else kept_ = loop;
  closeDataConnection(s_, settings_, 0);
  // After a timeout or a cancel the abort step has dealt with the replies.
  const bool aborted = kept_ == kTimedOut || kept_ == kCancelled;
  short exchange = aborted ? short(kOk) : readListingFinalReply(s_, settings_);
  if (kept_ == kOk && loop != kOk && loop != kRepeatListing) kept_ = loop;
  if (kept_ == kOk && exchange == kOk && loop != kRepeatListing) kept_ = checkHeldLinks();
  if (kept_ != kOk) return kept_;
  if (loop == kRepeatListing) return kRepeatListing;
  if (exchange == kNoFinalReply)
    return isAboveCompletion(s_.replyLine) ? short(kCommunicationsError | kServerReplyBit) : kCommunicationsError;
  return exchange;
}

}  // namespace

}  // namespace ftpcore::listing

using namespace ftpcore;

FTPCORE_API short FTPGETHOSTDIRECTORY(FTPHANDLE handle, FTPSETTINGS* settings, WORD flags, LPCSTR path,
                                      FTPNOTIFY* notify) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  if (!listing::loggedIn(*s)) return kNotLoggedIn;
  if (s->busy) return kInProgress;
  const bool callback = notify && notify->callback;
  if (callback) notify->callback(notify->window, 38, notify->extra, nullptr);
  short result = enterOperation(handle, &s);
  if (result != kOk) return result;
  beginBracket(*s, notify);
  if (s->transferParams[0] != 'A') result = setTransferType(*s, settings, 'A', nullptr);
  if (result == kOk) result = listing::DirectoryListing(*s, settings, flags, path).run();
  statusText(*s, 0);
  endBracket(*s);
  if (callback) {
    notify->callback(notify->window, 39, notify->extra, nullptr);
    notify->callback(notify->window, FTPN_FINISHED, notify->extra, nullptr);
  }
  return result;
}
