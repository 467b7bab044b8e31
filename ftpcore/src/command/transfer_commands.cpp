// put, append, mput, get, mget, type and preview.
#include <filekit.h>
#include <platform/dos.h>
#include <platform/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "command/local_text.h"
#include "command/transfer_words.h"
#include "settings/setting_access.h"
#include "transfer/transfer_options.h"

namespace ftpcore::command {

namespace {

constexpr DWORD kPreviewByteLimit = 32767;
constexpr int kListingTries = 4;
constexpr DWORD kNameBufferFirst = 8192, kNameBufferStep = 256, kNameBufferLast = 256;

// The head of the mget name list; names follow it, each with its zero.
struct NameList {
  WORD capacity;
  WORD used;
  WORD error;
  FTPNOTIFY* notify;
};

std::string lowerCase(std::string text) {
  for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

struct SplitName {
  std::string directory;
  std::string name;
};

SplitName splitClientName(const std::string& path) {
  std::string directory(path.size() + 1, '\0'), name(path.size() + 1, '\0');
  if (!QFILEEXTRACTPATH(path.c_str(), directory.data())) directory.clear();
  QFILEEXTRACTFILENAME(path.c_str(), name.data());
  directory.resize(std::strlen(directory.c_str()));
  name.resize(std::strlen(name.c_str()));
  return {directory, name};
}

short sendOne(Command& c, const std::string& clientName, const char* serverName) {
  SplitName split = splitClientName(clientName);
  return FTPSENDFILE(c.handle, &c.settings, split.name.c_str(),
                     split.directory.empty() ? nullptr : split.directory.c_str(), serverName, nullptr, 0, c.notify);
}

short receiveOne(Command& c, const std::string& serverName, const char* clientName) {
  std::string server = serverName;
  LONG size = -1;
  return FTPRECEIVEFILE(c.handle, &c.settings, clientName, nullptr, server.data(), &size, c.notify);
}

short sendMatches(Command& c, const char* pattern, bool* changed) {
  QFILEMATCH match = QFILEINITMATCH(pattern, 0, nullptr, nullptr, nullptr);
  if (!match) return fileError(c);
  char found[QFILE_MATCH_BUFFER] = "";
  short result = 0;
  bool any = false;
  while ((result == 0 || c.continueMode()) && QFILEGETMATCH(match, found)) {
    any = true;
    SplitName split = splitClientName(found);
    std::string directory = lowerCase(split.directory), name = lowerCase(split.name);
    result = FTPSENDFILE(c.handle, &c.settings, name.c_str(), directory.empty() ? nullptr : directory.c_str(), nullptr,
                         nullptr, 0, c.notify);
    if (changedSomething(result)) *changed = true;
  }
  QFILEDONEMATCH(match);
  if (!any && result == 0) return kNoClientFile;
  return result;
}

HGLOBAL allocateNameList() {
  for (DWORD size = kNameBufferFirst; size >= kNameBufferLast; size -= kNameBufferStep)
    if (HGLOBAL block = GlobalAlloc(GHND, size)) return block;
  return 0;
}

// A receive into a temporary client file, for typing or preview: the
// platform's temporary folder gives the name and makes the empty file, so
// no other program takes the same name while the transfer runs.
class TemporaryFile {
 public:
  TemporaryFile() {
    char name[kTemporaryNameCapacity];
    if (GetTempFileName(0, kTemporaryPrefix, 0, name)) name_ = name;
  }
  ~TemporaryFile() {
    if (!name_.empty() && QFILEEXISTS(name_.c_str())) QFILEDELETE(name_.c_str());
  }
  const std::string& name() const { return name_; }

 private:
  static constexpr const char* kTemporaryPrefix = "FTP";
  static constexpr size_t kTemporaryNameCapacity = DOS_NAME_CAPACITY;
  std::string name_;
};

short receiveToShow(Command& c, bool preview) {
  TransferWords words;
  if (short fault = readTransferWords(c, &words)) return fault;
  TemporaryFile file;
  if (file.name().empty()) return kNoMemory;
  short result;
  {
    SettingsOverride override(c, 'A', 'D');
    if (preview) setSettingStatus(c.settings, FTPV_RECEIVE_BYTE_LIMIT, kPreviewByteLimit);
    result = receiveOne(c, words.source, file.name().c_str());
    if (preview) setSettingStatus(c.settings, FTPV_RECEIVE_BYTE_LIMIT, 0);
  }
  if (!preview) return result ? result : typeClientFile(c, file.name());
  short shown = previewClientFile(c, file.name(), words.source, 2, result != 0);
  return result ? result : shown;
}

}  // namespace

short runPut(Command& c) {
  TransferWords words;
  if (short fault = readTransferWords(c, &words)) return fault;
  short result;
  {
    SettingsOverride override(c, 0, c.entry == cmAppend ? 'A' : words.disposition);
    result = sendOne(c, words.source, words.target);
  }
  if (changedSomething(result)) notifyCaller(c, FTPN_SERVER_CHANGED, reinterpret_cast<void*>(uintptr_t(0)));
  return result;
}

short runMput(Command& c) {
  TransferWords words;
  if (short fault = readTransferWords(c, &words)) return fault;
  bool changed = false;
  short result;
  {
    SettingsOverride override(c, 0, words.disposition);
    result = sendMatches(c, words.source, &changed);
  }
  if (changed) notifyCaller(c, FTPN_SERVER_CHANGED, reinterpret_cast<void*>(uintptr_t(0)));
  return result;
}

short runGet(Command& c) {
  TransferWords words;
  if (short fault = readTransferWords(c, &words)) return fault;
  short result;
  {
    SettingsOverride override(c, 0, words.disposition);
    result = receiveOne(c, words.source, words.target);
  }
  if (changedSomething(result)) notifyCaller(c, FTPN_CLIENT_CHANGED);
  return result;
}

short runMget(Command& c) {
  TransferWords words;
  if (short fault = readTransferWords(c, &words)) return fault;
  HGLOBAL block = allocateNameList();
  if (!block) return kNoMemory;
  auto* list = static_cast<BYTE*>(GlobalLock(block));
  NameList head{WORD(GlobalSize(block) - sizeof(NameList)), 0, 0, c.notify};
  FTPNOTIFY collector{c.notify ? c.notify->window : HWND(0), {}, MGETCALLBACK, WORD(block)};
  short result = 0;
  bool changed = false;
  {
    SettingsOverride override(c, 0, words.disposition);
    result = FTPDIRECTORY_REPEAT;
    for (int tries = 0; tries < kListingTries && result == FTPDIRECTORY_REPEAT; ++tries) {
      // A listing asked for again starts its names afresh.
      std::memcpy(list, &head, sizeof head);
      result = FTPGETHOSTDIRECTORY(c.handle, &c.settings, FTPDIRECTORY_NAMES, words.source, &collector);
    }
    std::memcpy(&head, list, sizeof head);
    // "Cannot allocate memory." alone would not tell which memory: say
    // that it is the name list and how much it holds.
    if (head.error)
      notifyCaller(c, FTPN_ERROR_LINE,
                   withArgument(tableText(kStrNameListFull), std::to_string(head.capacity)).c_str());
    if (result == 0 && head.error) result = short(head.error);
    for (WORD at = 0; result == 0 || c.continueMode();) {
      if (at >= head.used) break;
      std::string name(reinterpret_cast<const char*>(list + sizeof head + at));
      at = WORD(at + name.size() + 1);
      result = receiveOne(c, name, words.target);
      if (changedSomething(result)) changed = true;
    }
  }
  GlobalUnlock(block);
  GlobalFree(block);
  if (changed) notifyCaller(c, FTPN_CLIENT_CHANGED);
  return result;
}

short runTypeServerFile(Command& c) { return receiveToShow(c, false); }
short runPreviewServerFile(Command& c) { return receiveToShow(c, true); }

}  // namespace ftpcore::command

using namespace ftpcore::command;

FTPCORE_API void MGETCALLBACK(HWND window, WORD kind, WORD extra, void* data) {
  auto* list = static_cast<BYTE*>(GlobalLock(HGLOBAL(extra)));
  if (!list) return;
  NameList head;
  std::memcpy(&head, list, sizeof head);
  FTPNOTIFY* caller = head.notify;
  bool line = kind == FTPN_SERVER_TREE || kind == FTPN_SERVER_FILE;
  if (caller && caller->callback)
    caller->callback(caller->window, line ? WORD(FTPN_OUTPUT) : kind, caller->extra, data);
  if (kind == FTPN_SERVER_FILE && data) {
    size_t length = std::strlen(static_cast<const char*>(data));
    if (head.used + length + 2 <= head.capacity) {
      std::memcpy(list + sizeof head + head.used, data, length + 1);
      head.used = WORD(head.used + length + 1);
    } else {
      head.error = ftpcore::kNoMemory;
    }
    std::memcpy(list, &head, sizeof head);
  }
  GlobalUnlock(HGLOBAL(extra));
  (void)window;
}
