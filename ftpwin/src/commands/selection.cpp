// A file list's selection into its edit, the side question of Preview,
// Information, Delete and Refresh, and drops on directory entries.
#include <cstring>

#include "commands/operation.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

constexpr char kQuote = '"';
constexpr char kEscape = '\\';

int gQuestion = 0;
const MainWindow* gAsking = nullptr;

BOOL CALLBACK sideProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetDlgItemText(dialog, kSideQuestion, loadText(*gAsking, gQuestion).c_str());
    QCENTERDIALOG(dialog, gAsking->window);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (wParam == kSideButtonClient || wParam == kSideButtonServer || wParam == IDCANCEL) {
    EndDialog(dialog, int(wParam));
    return TRUE;
  }
  return FALSE;
}

bool hasNames(const MainWindow& w, int id) { return GetWindowTextLength(GetDlgItem(w.window, id)) > 0; }

// The whole text of a selection longer than the edit holds, built in a
// block of the platform's memory; "" and the low-memory message when no
// block could be had (the edit then keeps the names that fit).
std::string fullSelection(MainWindow& w, HWND list, DWORD needed) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, needed + 1);
  char* text = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!text) {
    if (block) GlobalFree(block);
    showStringMessage(w, kStrLowMemory);
    return "";
  }
  FILELISTBUILDLIST2(list, text, needed + 1, kQuote, TRUE, kEscape, '*', '?', nullptr);
  std::string full(text, strnlen(text, needed));
  GlobalUnlock(block);
  GlobalFree(block);
  return full;
}

// The summary of a selection too long for its edit walks many names: it
// runs as a loop the Cancel button can stop, under the hourglass.
struct CancellableLoop {
  explicit CancellableLoop(MainWindow& w) : w_(w) {
    w_.cancellableLoop = true;
    w_.cancelRequested = false;
    updateMenuState(w_);
  }
  ~CancellableLoop() {
    w_.cancellableLoop = false;
    w_.cancelRequested = false;
    if (IsWindow(w_.window)) updateMenuState(w_);
  }
  CancellableLoop(const CancellableLoop&) = delete;
  CancellableLoop& operator=(const CancellableLoop&) = delete;
  MainWindow& w_;
  Hourglass hourglass_;
};

}  // namespace

void selectionChanged(MainWindow& w, bool server) {
  HWND list = GetDlgItem(w.window, server ? kIdServerList : kIdClientList);
  DWORD needed = 0;
  char text[kNamesLimit + 1] = "";
  FILELISTBUILDLIST2(list, text, sizeof text, kQuote, TRUE, kEscape, '*', '?', &needed);
  std::string& cache = server ? w.serverSelection : w.clientSelection;
  const bool tooLong = needed >= sizeof text;
  const std::string full = tooLong ? fullSelection(w, list, needed) : std::string();
  setDialogText(w.window, server ? kIdServerNames : kIdClientNames, text);
  cache = full;  // after the edit's change notice, which drops the cache
  setDialogText(w.window, server ? kIdClientNames : kIdServerNames, "");
  (server ? w.clientSelection : w.serverSelection).clear();
  SendDlgItemMessage(w.window, server ? kIdClientList : kIdServerList, FILELIST_DESELECTALL, 0, 0);
  const WORD sides = WORD((server ? kSideServer : kSideClient) | kQuiet);
  if (tooLong && !w.cancellableLoop) {
    CancellableLoop loop(w);
    runFileOperation(w, 0, sides, FileOperation::Information);
  } else {
    runFileOperation(w, 0, sides, FileOperation::Information);
  }
  updateMenuState(w);
}

WORD chooseSide(MainWindow& w, int question) {
  const bool client = hasNames(w, kIdClientNames);
  const bool server = w.settings->loggedIn && hasNames(w, kIdServerNames);
  if (!w.settings->loggedIn) return client ? kSideClient : 0;
  if (client != server) return client ? kSideClient : kSideServer;
  if (!client && question != kStrAskRefresh) return 0;
  gQuestion = question;
  gAsking = &w;
  const int answer = DialogBoxParam(w.module, MAKEINTRESOURCE(kSideTemplate), w.window, sideProc, 0);
  gAsking = nullptr;
  if (answer == kSideButtonClient) return kSideClient;
  if (answer == kSideButtonServer) return kSideServer;
  return 0;
}

void sideCommand(MainWindow& w, FileOperation operation, int question, HANDLE drag) {
  if (w.settings->enums[FTPE_WINDOW_VIEW] == kViewCommand) return;
  if (drag) {
    const WORD kind = QDRAGQUERYINITIATOR(drag, nullptr);
    const WORD side = kind == QDRAG_KIND_SERVER ? kSideServer : kSideClient;
    if (side == kSideServer && !w.settings->loggedIn) return;
    runFileOperation(w, drag, side | kFromDrag, operation);
    return;
  }
  const WORD side = chooseSide(w, question);
  if (side == 0 || (side == kSideServer && !w.settings->loggedIn)) return;
  if (operation == FileOperation::Delete && w.busy) return;
  runFileOperation(w, 0, side, operation);
  updateMenuState(w);
}

void dropOnDirectory(MainWindow& w, bool serverTree, HANDLE drag) {
  QDRAGINITIATOR initiator{};
  if (!QDRAGQUERYINITIATOR(drag, &initiator)) return;
  HWND top = initiator.source;
  while (top && GetParent(top)) top = GetParent(top);
  if (top != w.window || !w.settings->loggedIn) return;
  HWND tree = GetDlgItem(w.window, serverTree ? kIdServerDirList : kIdClientDirList);
  const int level = int(SendMessage(tree, DIRLIST_GETDROPLEVEL, 0, 0));
  char target[FILELIST_MAX_STRING + 1] = "";
  const UINT query = serverTree ? DIRLIST_GETDROPNAME : DIRLIST_GETDROPPATH;
  if (level < 0 || SendMessage(tree, query, sizeof target, reinterpret_cast<LPARAM>(target)) < 0) return;
  const int count = QDRAGQUERYFILE(drag, -1, nullptr, 0);
  ScreenSaverHold awake;
  short error = 0;
  for (int i = 0; i < count && error == 0; ++i) {
    char name[QDRAG_NAME_BUFFER] = "";
    QDRAGQUERYFILE(drag, i, name, sizeof name);
    if (serverTree) {
      char directory[QFILE_PATH_BUFFER] = "";
      QFILEGETPATH(directory);
      std::string local = directory;
      if (!local.empty() && local.back() != '\\') local += '\\';
      error = FTPSENDFILE(w.session, w.settings, name, local.c_str(), nullptr, target, short(level), &w.notify);
    } else {
      std::string local = target;
      if (!local.empty() && local.back() != '\\') local += '\\';
      LONG size = -1;
      std::vector<char> serverName(name, name + std::strlen(name) + 1);
      serverName.resize(QDRAG_NAME_BUFFER + FILELIST_MAX_STRING, '\0');
      error = FTPRECEIVEFILE(w.session, w.settings, nullptr, local.c_str(), serverName.data(), &size, &w.notify);
    }
  }
  FTPDESTROYSTATUSWINDOW(w.session);
  if (error != 0 && error != kStoppedQuietly) showError(w, 0, error);
  if (serverTree) listServerDirectory(w, false);
  else listClientDirectory(w);
  relayout(w);
}

}  // namespace ftpwin
