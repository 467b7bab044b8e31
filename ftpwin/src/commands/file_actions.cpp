// What a file operation does with one name: transfer, delete or preview.
#include <cstdio>
#include <cstring>

#include "commands/operation.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

constexpr WORD kDirectoryAttributes = QFILE_ATTR_DIRECTORY | QFILE_ATTR_DRIVE;
constexpr DWORD kPreviewLimit = 32767;
constexpr DWORD kConfirmStyle = QMB_OKCANCEL | QMB_ICONQUESTION | QMB_NOHELP | QMB_TEXT_FORMAT;
constexpr LONG kSizeUnknown = -1;

bool isDirectory(const std::string& path) {
  WORD attributes = 0;
  return QFILEGETATTRIBUTES(path.c_str(), &attributes) && (attributes & kDirectoryAttributes);
}

short directoryRefused(OperationRun& run, const std::string& name) {
  showMessage(run.w, formatString(run.w, kStrFileIsDirectory, name.c_str()));
  return kStoppedQuietly;
}

// The size the server list shows for a name, or unknown.
LONG listedSize(const OperationRun& run, const std::string& name) {
  char sizeText[FILELIST_MAX_STRING + 1] = "";
  DWORD size = 0;
  HWND list = GetDlgItem(run.w.window, kIdServerList);
  if (!FILELISTGETITEM(list, name.c_str(), FILELIST_MATCH_EXACT, nullptr, sizeText, nullptr, nullptr, nullptr, &size,
                       nullptr, nullptr))
    return kSizeUnknown;
  const char* digits = sizeText + std::strspn(sizeText, " ");
  return *digits >= '0' && *digits <= '9' ? LONG(size) : kSizeUnknown;
}

// A get that learnt the size the list did not know writes it into the row
// (the engine gives 0 back when it learnt none).
void storeReceivedSize(const OperationRun& run, const std::string& name, LONG size) {
  char strings[5][FILELIST_MAX_STRING + 1] = {};
  DWORD dateKey = 0;
  HWND list = GetDlgItem(run.w.window, kIdServerList);
  if (!FILELISTGETITEM(list, name.c_str(), FILELIST_MATCH_EXACT, strings[0], nullptr, strings[2], strings[3],
                       strings[4], nullptr, &dateKey, nullptr))
    return;
  const std::string sizeText = std::to_string(size);
  FILELISTSETITEM(list, name.c_str(), FILELIST_MATCH_EXACT, strings[0], sizeText.c_str(), strings[2], strings[3],
                  strings[4], DWORD(size), dateKey, 0);
}

struct LocalTarget {
  std::string directory;
  std::string name;
};

LocalTarget localTarget(const OperationRun& run) {
  LocalTarget t{run.clientDirectory, ""};
  if (!run.hasDestination) return t;
  const size_t cut = run.destination.find_last_of("\\:");
  if (cut == std::string::npos) t.name = run.destination;
  else {
    t.directory = run.destination.substr(0, cut + 1);
    t.name = run.destination.substr(cut + 1);
  }
  return t;
}

short receive(OperationRun& run, const Source& source, const LocalTarget& target, LONG* size) {
  std::vector<char> serverName(source.name.begin(), source.name.end());
  serverName.resize(source.name.size() + 1 + FILELIST_MAX_STRING, '\0');
  return FTPRECEIVEFILE(run.w.session, run.w.settings, target.name.empty() ? nullptr : target.name.c_str(),
                        target.directory.c_str(), serverName.data(), size, &run.w.notify);
}

bool confirmed(OperationRun& run, int text, long count) {
  const std::string message = formatString(run.w, text, LONG(count));
  return _QMESSAGEBOXF(run.w.window, run.w.module, kConfirmStyle, 0, WORD(kStrProductName), "%s", message.c_str()) ==
         QMB_ID_OK;
}

}  // namespace

short transferOne(OperationRun& run, const Source& source) {
  if (!run.server) {
    if (isDirectory(source.directory + source.name)) return directoryRefused(run, source.name);
    const char* target = run.hasDestination ? run.destination.c_str() : nullptr;
    return FTPSENDFILE(run.w.session, run.w.settings, source.name.c_str(), source.directory.c_str(), target, nullptr, 0,
                       &run.w.notify);
  }
  LocalTarget target = localTarget(run);
  if (!target.name.empty() && isDirectory(target.directory + target.name)) return directoryRefused(run, target.name);
  LONG size = listedSize(run, source.name);
  const bool sizeWasUnknown = size == kSizeUnknown;
  UnfinishedGet unfinished(run, target.directory, target.name, source.name);
  const short result = receive(run, source, target, &size);
  if (result != 0) unfinished.failed();
  else if (sizeWasUnknown && size > 0) storeReceivedSize(run, source.name, size);
  return result;
}

short deleteOne(OperationRun& run, const Source& source) {
  if (run.server) {
    std::string written;
    if (!quoteForCommand(source.name, &written)) {
      showMessage(run.w, formatString(run.w, kStrUnsafeServerName, source.name.c_str()));
      return kStoppedQuietly;
    }
    const std::string command = "dele " + written;
    return FTPDOCOMMAND(run.w.session, run.w.settings, 0, command.c_str(), &run.w.notify);
  }
  const std::string path = source.directory + source.name;
  if (isDirectory(path)) return directoryRefused(run, source.name);
  if (QFILEEXISTS(path.c_str()) && QFILEDELETE(path.c_str())) return 0;
  WORD attributes = 0;
  if (QFILEGETATTRIBUTES(path.c_str(), &attributes) && (attributes & QFILE_ATTR_READONLY))
    return FTPERR_CLIENT_FILE_READONLY;
  FTPSETVALUE(run.w.session, run.w.settings, FTPSV_FILE_ERROR, WORD(QFILEERRORVAL()));
  return FTPERR_FILEKIT_ERROR;
}

// Several names are never deleted without the count being confirmed, even
// with CONFIRM-DELETE off: "*" in an edit must not empty a directory
// unasked.
short confirmDelete(OperationRun& run) {
  const long count = long(run.sources.size());
  if (count == 0) return 0;
  if (count > 1) {
    return confirmed(run, run.server ? kStrConfirmServerDeleteCount : kStrConfirmDeleteCount, count) ? short(0)
                                                                                                     : kStoppedQuietly;
  }
  if (!run.w.settings->booleans[FTPB_CONFIRM_DELETE]) return 0;
  return confirmed(run, run.server ? kStrConfirmServerDelete : kStrConfirmClientDelete, count) ? short(0)
                                                                                               : kStoppedQuietly;
}

short previewOne(OperationRun& run, const Source& source, bool more) {
  MainWindow& w = run.w;
  const WORD nextFlag = more ? FTPVIEW_NEXT_FILE : 0;
  if (!run.server) {
    const std::string path = source.directory + source.name;
    if (!QFILEEXISTS(path.c_str())) {
      FTPSETVALUE(w.session, w.settings, FTPSV_FILE_ERROR, WORD(QFILEERRORVAL()));
      return FTPERR_FILEKIT_ERROR;
    }
    const short shown = FTPVIEWDIALOG(w.window, w.settings, path.c_str(), source.name.c_str(),
                                      FTPVIEW_CLIENT_FILE | nextFlag, &w.notify);
    FTPWRITECONFIGGLOBAL(w.session, w.settings, FTPCONFIG_NUMBERS, -1);
    return shown == FTPVIEW_NEXT || !more ? short(0) : kStoppedQuietly;
  }
  std::string hostPath;
  const std::string temp = makeTempFile(&hostPath);
  if (temp.empty()) return FTPERR_FILE_WRITE;
  FTPSETTINGS& s = *w.settings;
  const WORD method = s.enums[FTPE_TRANSFER_METHOD], disposition = s.enums[FTPE_TRANSFER_DISPOSITION];
  LONG size = listedSize(run, source.name);
  const LONG expected = size;
  s.status[FTPV_RECEIVE_BYTE_LIMIT] = kPreviewLimit;
  s.enums[FTPE_TRANSFER_METHOD] = 'A';
  s.enums[FTPE_TRANSFER_DISPOSITION] = 'D';
  updateChecks(w);
  const size_t cut = temp.find_last_of('\\');
  LocalTarget target{temp.substr(0, cut + 1), temp.substr(cut + 1)};
  const short result = receive(run, source, target, &size);
  s.status[FTPV_RECEIVE_BYTE_LIMIT] = 0;
  s.enums[FTPE_TRANSFER_METHOD] = method;
  s.enums[FTPE_TRANSFER_DISPOSITION] = disposition;
  updateChecks(w);
  FTPDESTROYSTATUSWINDOW(w.session);
  QFILEHANDLE file = QFILEOPEN(temp.c_str(), QFILE_OPEN_READ | QFILE_SHARE_DENY_NONE);
  const DWORD got = file ? QFILEGETSIZE(file) : 0;
  if (file) QFILECLOSE(file);
  WORD flags = FTPVIEW_SERVER_FILE | nextFlag;
  if (result != 0 || (expected > 0 && DWORD(expected) > got)) flags |= FTPVIEW_PARTIAL;
  short outcome = 0;
  if (result != 0 && got == 0) {
    outcome = result;
  } else {
    if (result != 0 && result != FTPERR_CANCELLED && result != FTPERR_SESSION_STOPPED) showError(w, 0, result);
    const short shown = FTPVIEWDIALOG(w.window, w.settings, temp.c_str(), source.name.c_str(), flags, &w.notify);
    if (shown != FTPVIEW_NEXT && more) outcome = kStoppedQuietly;
  }
  removeTempFile(hostPath);
  FTPWRITECONFIGGLOBAL(w.session, w.settings, FTPCONFIG_NUMBERS, -1);
  if (!s.loggedIn && outcome == 0) outcome = kStoppedQuietly;
  return outcome;
}

}  // namespace ftpwin
