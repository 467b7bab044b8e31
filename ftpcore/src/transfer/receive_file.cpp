// FTPRECEIVEFILE: one server file into one local file.
#include <filekit.h>
#include <platform/kernel.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/data_steps.h"
#include "control/modify_time.h"
#include "control/reply_code.h"
#include "control/size_query.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/server_features.h"
#include "settings/setting_access.h"
#include "transfer/ascii_layers.h"
#include "transfer/file_information.h"
#include "transfer/final_reply.h"
#include "transfer/local_names.h"
#include "transfer/local_writer.h"
#include "transfer/status_window.h"
#include "transfer/transfer_codes.h"
#include "transfer/transfer_options.h"
#include "transfer/transfer_progress.h"
#include "transfer/transfer_rate.h"
#include "transport/data_connection.h"

namespace ftpcore {

namespace {

constexpr int kRestartAccepted = 350;

// The status window's counters hold 32 bits: a larger size shows as the
// largest they hold.
DWORD saturated(uint64_t size) { return size > UINT32_MAX ? UINT32_MAX : DWORD(size); }

class Receive {
 public:
  Receive(FTPHANDLE handle, Session& s, FTPSETTINGS& settings, FTPNOTIFY* notify, const TransferOptions& options)
      : handle_(handle), s_(s), settings_(settings), notify_(notify), options_(options) {}

  short run(const char* localName, const char* localDirectory, const char* serverName, LONG* size);

 private:
  short chooseExpectedSize(LONG given, const char* serverName);
  short askSize(const char* serverName, LONG* given);
  short checkResume();
  short restart();
  short restartFromZero();
  short cleanUpBeforeRequest(short result);
  void takeServerDate();
  short fullServerName(const char* serverName);
  short openLocalFile();
  short requestFile(const char* serverName);
  short refused(short exchangeError);
  short transfer(const char* serverName);
  short receiveData(ProgressMeter& meter);
  short finish(short error);
  short endWith(short result);
  void discardLocalFile();

  FTPHANDLE handle_;
  Session& s_;
  FTPSETTINGS& settings_;
  FTPNOTIFY* notify_;
  TransferOptions options_;
  std::string path_;
  std::string serverName_;
  QFILEHANDLE stream_ = 0;
  bool createdHere_ = false;
  bool truncateAfterAcceptance_ = false;
  DWORD expected_ = 0;
  WORD sizeMode_ = kSizeKnown;
  DWORD start_ = 0;
  // Resuming (disposition 'R'): the local copy's size, which the server is
  // asked to start from, and the server file's size it is checked against.
  DWORD resumeFrom_ = 0;
  bool remoteKnown_ = false;
  uint64_t remoteSize_ = 0;
};

// SIZE instead of a listing where the server offers it. A refusal (a
// server that gives no size in ASCII mode) leaves the listing to tell.
short Receive::askSize(const char* serverName, LONG* given) {
  short asked = askServerSize(s_, &settings_, serverName, notify_, &remoteKnown_, &remoteSize_);
  if (asked != kOk) return asked;
  if (remoteKnown_) *given = LONG(std::min<uint64_t>(remoteSize_, uint64_t(INT32_MAX)));
  return kOk;
}

short Receive::endWith(short result) {
  endBracket(s_);
  return result;
}

short Receive::chooseExpectedSize(LONG given, const char* serverName) {
  bool estimated = false;
  if (given <= -2) {
    given = -1 - given;
    estimated = true;
  }
  bool worthAsking = !settingBool(settings_, FTPB_QUIET_STATUS) || s_.statusWindow;
  const bool resume = options_.disposition == 'R';
  if (given == -1 && sizeQueryAllowed(s_) && (worthAsking || resume)) {
    short asked = askSize(serverName, &given);
    if (asked != kOk) return asked;
  }
  const bool knownType = options_.serverType != ServerType::Unknown;
  if (given == -1 && knownType && (s_.serverTraits & kTraitKnowsSizes) && worthAsking) {
    FTPDIRENTRY entry{};
    short asked = askFileInformation(handle_, s_, &settings_, FTPFILEINFO_DETAILS, serverName, notify_, &entry);
    if (asked == kCancelled) return kCancelled;
    if (asked == kOk && (entry.flags & FTPDIR_SIZE_VALID)) {
      DWORD listed;
      std::memcpy(&listed, reinterpret_cast<const BYTE*>(&entry) + offsetof(FTPDIRENTRY, size), 4);
      given = LONG(listed);
      estimated = (entry.flags & FTPDIR_SIZE_ESTIMATED) != 0;
    }
  }
  if (given < 0) given = 0;
  expected_ = remoteKnown_ ? saturated(remoteSize_) : DWORD(given);
  sizeMode_ = expected_ == 0 ? kSizeUnknown : estimated ? kSizeEstimated : kSizeKnown;
  return kOk;
}

// A name the listing cut short is looked up for its full spelling, which
// this call uses. The caller's text is left as it is: its buffer may be no
// longer than the short name.
short Receive::fullServerName(const char* serverName) {
  serverName_ = serverName;
  if (!options_.row().has(kQuirkShortensNames) || !isShortenedName(serverName)) return kOk;
  FTPDIRENTRY entry{};
  short asked = askFileInformation(handle_, s_, &settings_, FTPFILEINFO_EXISTS, serverName, notify_, &entry);
  if (asked != kOk && asked != kServerFileNotOpened) return asked;
  if (entry.name[0]) serverName_.assign(entry.name, strnlen(entry.name, sizeof entry.name));
  return kOk;
}

short Receive::openLocalFile() {
  const char* path = path_.c_str();
  if (QFILEEXISTS(path)) {
    if (options_.disposition == 'C') {
      s_.fileError = kFileKitExists;
      return kFileKitError;
    }
    if (options_.disposition == 'R') {
      // Written on from its end; truncated only if the server cannot resume.
      stream_ = QFILEAPPEND2(path, 0, 0, QFILE_OPEN_READ_WRITE | QFILE_SHARE_DENY_ALL);
      if (stream_) resumeFrom_ = QFILEGETSIZE(stream_);
    } else if (options_.disposition == 'A') {
      WORD dropCtrlZ = options_.method == 'A' && settingBool(settings_, FTPB_WRITE_CTRLZ) ? 1 : 0;
      stream_ = QFILEAPPEND2(path, dropCtrlZ, 0, QFILE_OPEN_READ_WRITE | QFILE_SHARE_DENY_ALL);
    } else {
      stream_ = QFILEOPEN(path, QFILE_OPEN_WRITE | QFILE_SHARE_DENY_ALL);
      truncateAfterAcceptance_ = true;
    }
  } else {
    QFILEHANDLE made = QFILECREATE(path, 1);
    if (made) {
      createdHere_ = true;
      QFILECLOSE(made);
      stream_ = QFILEOPEN(path, QFILE_OPEN_WRITE | QFILE_SHARE_DENY_ALL);
    }
  }
  if (stream_) return 0;
  // The error first: asking for the attributes sets one of its own.
  WORD error = WORD(QFILEERRORVAL());
  WORD attributes = 0;
  if (QFILEGETATTRIBUTES(path, &attributes) && (attributes & QFILE_ATTR_READONLY)) return kClientFileReadOnly;
  s_.fileError = error;
  discardLocalFile();
  return kFileKitError;
}

void Receive::discardLocalFile() {
  if (stream_) QFILECLOSE(stream_);
  stream_ = 0;
  if (createdHere_) QFILEDELETE(path_.c_str());
  createdHere_ = false;
}

short Receive::requestFile(const char* serverName) {
  std::string command = std::string("RETR ") + serverName + "\r";
  short result = exchangeCommand(s_, &settings_, command.c_str(), nullptr, 0, notify_, 0);
  if (result != kOk || (!isPreliminary(s_.replyLine) && !isCompletion(s_.replyLine))) return refused(result);
  return kOk;
}

// The server did not take RETR: nothing of the local file is left that
// this call made, and the listener goes.
short Receive::refused(short exchangeError) {
  discardLocalFile();
  short result = exchangeError != kOk ? exchangeError : refusedReceiveResult(s_.replyLine);
  if ((exchangeError == kTimedOut || exchangeError == kCancelled) && options_.style != kStyleUnix)
    abortTransfer(s_, &settings_, notify_);
  else closeDataConnection(s_, &settings_, kCloseAtOnce);
  statusText(s_, 0);
  return endWith(result);
}

// A resume goes on from the local copy only where that copy can be the
// start of the server's file: in binary mode (a translated file's offsets
// are not the server's), with the server's size known and not smaller.
// Refused here, the local file is left as it was.
short Receive::checkResume() {
  if (resumeFrom_ == 0) return kOk;
  if (options_.method == 'A') return kResumeNeedsBinary;
  // Local sizes are read in 32 bits and saturate: the real end of such a
  // copy is not known, and REST from the saturated value would splice.
  if (resumeFrom_ == UINT32_MAX) return kResumeLocalTooLarge;
  if (!remoteKnown_) return kResumeSizeUnknown;
  if (remoteSize_ < resumeFrom_) return kResumeLocalLarger;
  expected_ = saturated(remoteSize_ - resumeFrom_);
  return kOk;
}

// REST just before RETR. A server that does not list REST STREAM, or
// refuses the offset, gets the whole file (after a message) unless the
// session says to fail instead.
short Receive::restart() {
  if (resumeFrom_ == 0) return kOk;
  const bool offered = serverOffers(s_, kFeatureRestStream);
  if (offered) {
    std::string command = "REST " + std::to_string(resumeFrom_) + "\r";
    short result = exchangeCommand(s_, &settings_, command.c_str(), nullptr, 0, notify_, 0);
    if (result != kOk) return result;
    if (replyCode(s_.replyLine) == kRestartAccepted) return kOk;
  }
  if (s_.resumeFailsOnRefusal) return offered ? short(kServerReplyBit | kResumeRefused) : kResumeRefused;
  char message[128];
  engineString(kStrResumeRefusedFull, message, sizeof message);
  textOutput(s_, &settings_, FTPN_ERROR_LINE, message);
  return restartFromZero();
}

// The local copy is replaced after all: truncated once the server has
// accepted RETR, as an overwrite is.
short Receive::restartFromZero() {
  QFILECLOSE(stream_);
  stream_ = QFILEOPEN(path_.c_str(), QFILE_OPEN_WRITE | QFILE_SHARE_DENY_ALL);
  if (!stream_) {
    s_.fileError = WORD(QFILEERRORVAL());
    return kFileKitError;
  }
  truncateAfterAcceptance_ = true;
  resumeFrom_ = 0;
  expected_ = saturated(remoteSize_);
  return kOk;
}

// Before RETR was sent: the local file stays as it was found, and the
// data connection goes.
short Receive::cleanUpBeforeRequest(short result) {
  discardLocalFile();
  closeDataConnection(s_, &settings_, kCloseAtOnce);
  statusText(s_, 0);
  return endWith(result);
}

// A complete file takes the server's date where the session keeps dates.
// A date the server does not give, or gives unreadably, leaves the file's
// own; the transfer has succeeded either way.
void Receive::takeServerDate() {
  if (!serverDatesKept(s_)) return;
  bool known = false;
  FILEDATE date{};
  if (askModifyTime(s_, &settings_, serverName_.c_str(), notify_, &known, &date) != kOk || !known) return;
  QFILEHANDLE stamped = QFILEOPEN(path_.c_str(), QFILE_OPEN_READ | QFILE_SHARE_DENY_NONE);
  if (!stamped) return;
  QFILESETDATE(stamped, &date);
  QFILECLOSE(stamped);
}

short Receive::receiveData(ProgressMeter& meter) {
  LocalWriter writer(stream_);
  DWORD limit = settingStatus(settings_, kByteLimitSlot);
  for (;;) {
    short got = receiveDataBlock(s_, &settings_, notify_);
    if (got != kOk) {
      // Whatever ended the data, what was received is written.
      bool written = writer.flush();
      if (got == kDataEnded) return written ? kOk : kFileWriteError;
      return got;
    }
    WORD count = dataBlockCount(s_);
    // After a failed write the data is still taken in, so that the server
    // can finish, and thrown away.
    writer.add(s_.dataBuffer + 2, count);
    meter.add(count, settings_);
    if (writer.failed() || (limit != 0 && meter.total() > limit)) startSelfCancel(s_, meter.total());
  }
}

short Receive::transfer(const char* serverName) {
  if (truncateAfterAcceptance_) QFILETRUNCATE(stream_);
  showTransferStart(s_, {STATUS_RECEIVING, sizeMode_, path_.c_str(), serverName, expected_, options_.method});
  start_ = GetTickCount();
  setSettingStatus(settings_, kTransferTimeSlot, 0);
  short error = acceptDataConnection(s_, &settings_, notify_);
  start_ = GetTickCount();
  ProgressMeter meter(s_);
  if (error == kOk) error = receiveData(meter);
  else if (error == kErrorReplyFirst) error = kOk;  // the final reply tells
  meter.finish(meter.total());
  recordTransferTime(&settings_, start_, meter.total());
  if (error == kOk) meter.complete(expected_);
  if (s_.cancelRequested == kUserCancel) error = kCancelled;
  return finish(error);
}

short Receive::finish(short error) {
  closeDataConnection(s_, &settings_, 0);
  if (stream_ && !QFILECLOSE(stream_) && error == kOk) error = kFileWriteError;
  stream_ = 0;
  short reply = readFinalReply(s_, &settings_, notify_);
  clearCancelState(s_);
  short result = receiveOutcome(error, reply, s_.replyLine);
  if (result == kOk) takeServerDate();
  statusText(s_, 0);
  endBracket(s_);
  notifyFinished(notify_);
  return result;
}

short Receive::run(const char* localName, const char* localDirectory, const char* callerServerName, LONG* size) {
  short named = fullServerName(callerServerName);
  if (named != kOk) return endWith(named);
  const char* serverName = serverName_.c_str();
  WORD nameError = makeLocalPath(settings_, s_, localName, localDirectory, serverName, &path_);
  if (nameError) {
    s_.fileError = nameError;
    return endWith(kFileKitError);
  }
  // SIZE answers for the transfer type in force, and a resume counts in
  // binary bytes: the type goes first.
  if (options_.disposition == 'R' && s_.transferParams[0] != options_.method) {
    short typed = setTransferType(s_, &settings_, options_.method, notify_);
    if (typed != kOk) return endWith(typed);
  }
  short sized = chooseExpectedSize(size ? *size : -1, serverName);
  if (size) *size = LONG(expected_);
  if (sized != kOk) return endWith(sized);
  if (s_.transferParams[0] != options_.method) {
    short typed = setTransferType(s_, &settings_, options_.method, notify_);
    if (typed != kOk) return endWith(typed);
  }
  short opened = openLocalFile();
  if (opened != 0) return endWith(opened);
  if (short resumable = checkResume()) {
    discardLocalFile();
    return endWith(resumable);
  }
  if (options_.method == 'A') {
    WORD layered = armReceiveLayers(stream_, settings_);
    if (layered) {
      s_.fileError = layered;
      discardLocalFile();
      return endWith(kFileKitError);
    }
  }
  // The window is made before the server is asked for anything, so that
  // a transfer abandoned for want of one changes no file on either side.
  if (openStatusWindow(handle_, s_, settings_, notify_) != 0) {
    discardLocalFile();
    return endWith(kNoStatusWindow);
  }
  transferStatusText(s_, kStrReceiving, path_.c_str(), serverName);
  short ported = sendPortCommand(s_, &settings_, notify_);
  if (ported != kOk) {
    discardLocalFile();
    statusText(s_, 0);
    return endWith(ported);
  }
  if (short restarted = restart()) return cleanUpBeforeRequest(restarted);
  short requested = requestFile(serverName);
  if (requested != kOk) return requested;
  return transfer(serverName);
}

}  // namespace

}  // namespace ftpcore

using namespace ftpcore;

FTPCORE_API short FTPRECEIVEFILE(FTPHANDLE handle, FTPSETTINGS* settings, LPCSTR localName, LPCSTR localDirectory,
                                 LPSTR serverName, LONG* size, FTPNOTIFY* notify) {
  Session* s = findSession(handle);
  if (!s || !settings) return kInvalidHandle;
  if ((s->state & 0xFF) != kLoggedIn) return kNotLoggedIn;
  TransferOptions options;
  short invalid = readTransferOptions(*s, *settings, &options);
  if (invalid) return invalid;
  if (!serverName || !*serverName) return kServerFileMissing;
  short entered = enterOperation(handle, &s);
  if (entered) return entered;
  beginBracket(*s, bracketNotify(notify));
  return Receive(handle, *s, *settings, notify, options).run(localName, localDirectory, serverName, size);
}
