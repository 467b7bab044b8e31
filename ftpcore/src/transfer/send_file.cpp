// FTPSENDFILE: one local file to one server file.
#include <filekit.h>
#include <platform/kernel.h>

#include <string>
#include <vector>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/data_steps.h"
#include "control/reply_code.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/session_values.h"
#include "settings/setting_access.h"
#include "transfer/ascii_layers.h"
#include "transfer/file_information.h"
#include "transfer/final_reply.h"
#include "transfer/local_names.h"
#include "transfer/server_path.h"
#include "transfer/status_window.h"
#include "transfer/transfer_codes.h"
#include "transfer/transfer_options.h"
#include "transfer/transfer_progress.h"
#include "transfer/transfer_rate.h"
#include "transport/data_connection.h"

namespace ftpcore {

namespace {

constexpr WORD kToServer = 0x80;
constexpr BYTE kCtrlZ = 26;

class Send {
 public:
  Send(FTPHANDLE handle, Session& s, FTPSETTINGS& settings, FTPNOTIFY* notify, const TransferOptions& options)
      : handle_(handle), s_(s), settings_(settings), notify_(notify), options_(options) {}
  ~Send() {
    if (stream_) QFILECLOSE(stream_);
  }

  short run(const char* localName, const char* localDirectory, const char* serverName, const char* targetDirectory,
            short targetLevel);

 private:
  short openLocalFile(const char* localName, const char* localDirectory);
  short skipMacBinaryHeader();
  short makeServerPath(const char* localName, const char* serverName, const char* targetDirectory, short targetLevel);
  short preallocate();
  short chooseCommand(const char** command);
  short refused(short exchangeError);
  short transfer();
  short sendData(ProgressMeter& meter);
  short abortSend();
  short finish(short error);
  short leaveBeforeBracket(short result);
  short endWith(short result);

  FTPHANDLE handle_;
  Session& s_;
  FTPSETTINGS& settings_;
  FTPNOTIFY* notify_;
  TransferOptions options_;
  std::string localPath_;
  std::string serverPath_;
  QFILEHANDLE stream_ = 0;
  DWORD size_ = 0;
};

short Send::leaveBeforeBracket(short result) {
  s_.busy = 0;
  return result;
}

short Send::endWith(short result) {
  statusText(s_, 0);
  endBracket(s_);
  return result;
}

short Send::openLocalFile(const char* localName, const char* localDirectory) {
  localPath_ = std::string(localDirectory ? localDirectory : "") + localName;
  if (localPath_.size() > localPathLimit(localPath_)) {
    s_.fileError = QFILE_ERR_INVALID_NAME;
    return kFileKitError;
  }
  stream_ = QFILEOPEN(localPath_.c_str(), QFILE_OPEN_READ | QFILE_SHARE_DENY_WRITE);
  if (!stream_) {
    s_.fileError = WORD(QFILEERRORVAL());
    return kFileKitError;
  }
  size_ = QFILEGETSIZE(stream_);
  if (options_.method == 'A') {
    WORD layered = armSendLayers(stream_, settings_);
    if (layered) {
      s_.fileError = layered;
      return kFileKitError;
    }
  }
  return 0;
}

// A Macintosh server takes the header's place for itself; what is sent
// starts after it.
short Send::skipMacBinaryHeader() {
  if (options_.method != 'I' || !options_.row().has(kQuirkMacBinary)) return 0;
  BYTE header[kMacBinaryHeader];
  int got = QFILEREAD(stream_, header, sizeof header);
  return isMacBinaryHeader(header, got) ? 0 : kNotMacBinary;
}

short Send::makeServerPath(const char* localName, const char* serverName, const char* targetDirectory,
                           short targetLevel) {
  const char* name = serverName && *serverName ? serverName : localName;
  short refused = buildServerPath(s_, options_, name, targetDirectory, targetLevel, &serverPath_);
  if (refused) return refused;
  bool preserve = (s_.serverTraits & kTraitPreserveNames) || !settingBool(settings_, FTPB_AUTO_DETECT_SERVER);
  if (listFontPreference() && settingBool(settings_, FTPB_KANJI_PRESERVE_FILENAMES) && preserve) {
    std::vector<char> translated(serverPath_.size() * 4 + 1);
    QFILETRANSLATEFILENAME(serverPath_.c_str(), translated.data(), kToServer, 1);
    serverPath_ = translated.data();
  }
  return 0;
}

short Send::preallocate() {
  if (!s_.serverClockValid && !(s_.serverTraits & kTraitPreallocate)) return 0;
  statusText(s_, kStrPreallocating);
  std::string command = "ALLO " + std::to_string(size_) + "\r";
  return exchangeCommand(s_, &settings_, command.c_str(), nullptr, 0, notify_, 0);
}

short Send::chooseCommand(const char** command) {
  *command = "STOR ";
  // A resumed upload is not offered yet: refused before anything is sent.
  if (options_.disposition == 'R') return kInvalidDisposition;
  if (options_.disposition == 'A') *command = "APPE ";
  if (options_.disposition != 'C' || options_.style == kStyleVms) return 0;
  FTPDIRENTRY entry{};
  short asked = askFileInformation(handle_, s_, &settings_, FTPFILEINFO_EXISTS, serverPath_.c_str(), notify_, &entry);
  if (asked == kOk) return kServerFileExists;
  if (asked == kServerFileNotOpened || (asked & kServerReplyBit)) return 0;
  return asked;
}

// STOR or APPE not taken: the server file was not touched.
short Send::refused(short exchangeError) {
  short result = exchangeError != kOk ? exchangeError : short(kServerFileNotOpened | kServerReplyBit);
  if ((exchangeError == kTimedOut || exchangeError == kCancelled) && options_.style != kStyleUnix)
    abortTransfer(s_, &settings_, notify_);
  else closeDataConnection(s_, &settings_, kCloseAtOnce);
  return endWith(result);
}

// A cancelled upload tells the server, so that it does not take the
// closed data connection for the end of a complete file.
short Send::abortSend() {
  short aborted = abortTransfer(s_, &settings_, notify_);
  return aborted != kOk ? aborted : kCancelled;
}

short Send::sendData(ProgressMeter& meter) {
  DWORD readSoFar = 0;
  for (;;) {
    // A fast link never makes the send wait, so the cancel is looked at
    // here and not only where a send blocks.
    if (s_.cancelRequested) {
      endBusyState(s_);
      return abortSend();
    }
    int got = QFILEREAD(stream_, s_.dataBuffer + 2, s_.dataBufferSize);
    if (got == 0) return kOk;
    if (got < 0) return kFileReadError;
    readSoFar += DWORD(got);
    WORD count = WORD(got);
    if (options_.method == 'A' && readSoFar == size_ && s_.dataBuffer[2 + count - 1] == kCtrlZ) --count;
    short sent = count ? sendDataBlock(s_, &settings_, count) : kOk;
    if (sent == kCancelled) return abortSend();
    if (sent != kOk) return sent;
    meter.add(count, settings_);
  }
}

short Send::transfer() {
  short error = acceptDataConnection(s_, &settings_, notify_);
  if (error == kErrorReplyFirst) error = kOk;  // the final reply tells
  else if (error != kOk) return finish(error);
  showTransferStart(s_, {STATUS_SENDING, kSizeKnown, localPath_.c_str(), serverPath_.c_str(), size_, options_.method});
  DWORD start = GetTickCount();
  ProgressMeter meter(s_);
  error = sendData(meter);
  short flushed = waitDataSent(s_, &settings_);
  if (error == kOk) error = flushed;
  meter.complete(meter.total());
  recordTransferTime(&settings_, start, meter.total());
  if (s_.cancelRequested) error = kCancelled;
  return finish(error);
}

short Send::finish(short error) {
  closeDataConnection(s_, &settings_, kCloseAtOnce);
  QFILECLOSE(stream_);
  stream_ = 0;
  short reply = readFinalReply(s_, &settings_, notify_);
  clearCancelState(s_);
  short result = sendOutcome(error, reply, s_.replyLine);
  endWith(result);
  notifyFinished(notify_);
  return result;
}

short Send::run(const char* localName, const char* localDirectory, const char* serverName, const char* targetDirectory,
                short targetLevel) {
  short failed = openLocalFile(localName, localDirectory);
  if (!failed) failed = skipMacBinaryHeader();
  if (!failed) failed = makeServerPath(localName, serverName, targetDirectory, targetLevel);
  if (failed) return leaveBeforeBracket(failed);
  beginBracket(s_, bracketNotify(notify_));
  const char* command = nullptr;
  failed = preallocate();
  if (!failed) failed = chooseCommand(&command);
  if (!failed && s_.transferParams[0] != options_.method)
    failed = setTransferType(s_, &settings_, options_.method, notify_);
  if (failed) return endWith(failed);
  if (options_.row().has(kQuirkDiscLimit) && serverPath_.find(';') == std::string::npos) {
    DWORD records = hp3000Records(options_.method, size_);
    if (records) serverPath_ += ";DISC=" + std::to_string(records);
  }
  // The window is made before STOR or APPE, so that a send abandoned for
  // want of one leaves the server file as it was.
  if (openStatusWindow(handle_, s_, settings_, notify_) != 0) return endWith(kNoStatusWindow);
  transferStatusText(s_, kStrSending, localPath_.c_str(), serverPath_.c_str());
  failed = sendPortCommand(s_, &settings_, notify_);
  if (failed) return endWith(failed);
  std::string line = command + serverPath_ + "\r";
  short answered = exchangeCommand(s_, &settings_, line.c_str(), nullptr, 0, notify_, 0);
  if (answered != kOk || (!isPreliminary(s_.replyLine) && !isCompletion(s_.replyLine))) return refused(answered);
  return transfer();
}

}  // namespace

}  // namespace ftpcore

using namespace ftpcore;

FTPCORE_API short FTPSENDFILE(FTPHANDLE handle, FTPSETTINGS* settings, LPCSTR localName, LPCSTR localDirectory,
                              LPCSTR serverName, LPCSTR targetDirectory, short targetLevel, FTPNOTIFY* notify) {
  Session* s = findSession(handle);
  if (!s || !settings) return kInvalidHandle;
  if ((s->state & 0xFF) != kLoggedIn) return kNotLoggedIn;
  TransferOptions options;
  short invalid = readTransferOptions(*s, *settings, &options);
  if (invalid) return invalid;
  if (!localName || !*localName) {
    s->fileError = 0;
    return kNoClientFile;
  }
  short entered = enterOperation(handle, &s);
  if (entered) return entered;
  return Send(handle, *s, *settings, notify, options)
      .run(localName, localDirectory, serverName, targetDirectory, targetLevel);
}
