// The file-operation routine: every transfer, delete, preview and
// information request, and the client listing, run through here.
#include "commands/operation.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

// The settings record's control bits that mean "stop now".
constexpr BYTE kStopBits = FTPSETTINGS_CONTROL_STOP_WAIT;

struct OperationCount {
  explicit OperationCount(MainWindow& w) : w_(w) { ++w_.fileOperations; }
  ~OperationCount() { --w_.fileOperations; }
  OperationCount(const OperationCount&) = delete;
  OperationCount& operator=(const OperationCount&) = delete;
  MainWindow& w_;
};

std::string clientDirectory() {
  char path[QFILE_PATH_BUFFER] = "";
  if (!QFILEGETPATH(path)) return "";
  std::string out = path;
  if (!out.empty() && out.back() != '\\') out += '\\';
  return out;
}

// Between names a cancellable loop lets the window breathe.
bool stopRequested(MainWindow& w) {
  if (!w.cancellableLoop) return w.exiting;
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return w.exiting || w.cancelRequested || !IsWindow(w.window);
}

short actOn(OperationRun& run, size_t index) {
  const Source& source = run.sources[index];
  switch (run.operation) {
    case FileOperation::Transfer: {
      const short result = transferOne(run, source);
      if (result == 0) ++run.transferred;
      return result;
    }
    case FileOperation::Delete: return deleteOne(run, source);
    case FileOperation::Preview: {
      const bool more = index + 1 < run.sources.size() || source.fromPattern;
      return previewOne(run, source, more);
    }
    case FileOperation::Information: return informationOne(run, source);
    default: return 0;
  }
}

// Several sources for one named destination would each overwrite the last:
// such a run is refused before anything moves.
bool oneDestinationForMany(OperationRun& run) {
  if (!run.hasDestination || run.sources.size() <= 1) return false;
  showMessage(run.w, formatString(run.w, kStrSameDestination, LONG(run.sources.size()), run.destination.c_str()));
  return true;
}

void showRunError(OperationRun& run, short error) {
  FTPDESTROYSTATUSWINDOW(run.w.session);
  if (error == FTPERR_SESSION_STOPPED || (run.w.settings->control & kStopBits)) return;
  showError(run.w, 0, error);
}

void afterwards(OperationRun& run) {
  MainWindow& w = run.w;
  const bool receivedOrDeletedClient = (run.operation == FileOperation::Transfer && run.server) ||
                                       (run.operation == FileOperation::Delete && !run.server);
  const bool serverChanged = (run.operation == FileOperation::Transfer && !run.server) ||
                             (run.operation == FileOperation::Delete && run.server);
  if (receivedOrDeletedClient) {
    setDialogText(w.window, kIdClientNames, w.clientPattern);
    listClientDirectory(w);
  }
  if (serverChanged && w.settings->loggedIn && w.settings->booleans[FTPB_AUTO_SERVER_UPDATE]) {
    listServerDirectory(w, false);
    relayout(w);
  }
  if (run.operation == FileOperation::Delete) {
    clearStatusLine(w);
    if (run.server) setDialogText(w.window, kIdServerNames, w.serverPattern);
  }
}

short runSources(OperationRun& run) {
  for (size_t i = 0; i < run.sources.size(); ++i) {
    if (i > 0 && stopRequested(run.w)) return kStoppedQuietly;
    const short result = actOn(run, i);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

short runFileOperation(MainWindow& w, HANDLE drop, WORD sides, FileOperation operation) {
  if (w.exiting) return kStoppedQuietly;
  OperationRun run{w, sides, operation, (sides & kSideServer) != 0, clientDirectory(), false, "", {}, 0, {}, {}};
  OperationCount count(w);
  if (operation == FileOperation::ListClient) {
    const short result = listClient(run);
    if (result != 0 && result != kStoppedQuietly) showError(w, 0, result);
    return result;
  }
  short result = gatherSources(run, drop);
  if (result == 0 && operation == FileOperation::Transfer) result = readDestination(run);
  if (result == 0 && oneDestinationForMany(run)) result = kStoppedQuietly;
  if (result == 0 && operation == FileOperation::Delete) result = confirmDelete(run);
  if (result == 0) {
    const bool disables = operation != FileOperation::Information || !(sides & kQuiet);
    if (disables) disableForTransfer(w, true);
    ScreenSaverHold awake;
    result = runSources(run);
    if (disables && IsWindow(w.window)) disableForTransfer(w, false);
  }
  if (!IsWindow(w.window)) return result;
  if (result == 0 && drop && operation == FileOperation::Transfer && run.transferred == 0)
    result = FTPERR_NO_CLIENT_FILE;
  if (result != 0 && result != kStoppedQuietly) showRunError(run, result);
  FTPDESTROYSTATUSWINDOW(w.session);
  if (!run.unfinishedNote.empty()) {
    showMessage(w, run.unfinishedNote);
    if (run.transferred == 0) listClientDirectory(w);
  }
  if (operation == FileOperation::Information && result == 0) showInformation(run);
  else if (run.transferred > 0 || operation == FileOperation::Delete) afterwards(run);
  return result;
}

}  // namespace ftpwin
