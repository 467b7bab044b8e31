// GetOpenFileName and GetSaveFileName: the dialog's procedure, its hook and
// the checks made before a name is handed back. Nothing is written to the
// caller's record but the answer, and only when it fits.
#include <platform/dos.h>
#include <platform/kernel.h>
#include <platform/module.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <map>

#include "user/file_dialog_internal.h"

namespace platform::user {
namespace {

constexpr int kTextCapacity = DOS_NAME_CAPACITY;
constexpr size_t kExtensionLength = 3;
constexpr const char* kOpenTitle = "Open";
constexpr const char* kSaveTitle = "Save As";

std::atomic<DWORD> gLastError{0};

std::map<HWND, FileDialog*>& openDialogs() {
  static std::map<HWND, FileDialog*> dialogs;
  return dialogs;
}

std::string itemText(HWND dialog, int id) {
  char text[kTextCapacity] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

std::string listText(HWND list, LRESULT index) {
  char text[kTextCapacity] = "";
  if (index < 0 || SendMessage(list, LB_GETTEXTLEN, WPARAM(index), 0) >= kTextCapacity) return "";
  SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
  return text;
}

UINT callHook(const FileDialog& state, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!(state.record->Flags & OFN_ENABLEHOOK) || !state.record->lpfnHook) return 0;
  return state.record->lpfnHook(dialog, message, wParam, lParam);
}

void warn(HWND dialog, const FileDialog& state, const std::string& text) {
  char title[kTextCapacity] = "";
  GetWindowText(dialog, title, sizeof title);
  MessageBox(dialog, text.c_str(), title[0] ? title : (state.saving ? kSaveTitle : kOpenTitle),
             MB_OK | MB_ICONEXCLAMATION);
}

void showFolder(HWND dialog, FileDialog& state, const std::string& folder) {
  state.folder = folder;
  fillLists(dialog, state);
}

// A folder the user moves to: only one that is there.
bool enterFolder(HWND dialog, FileDialog& state, const std::string& typed) {
  std::string full;
  if (fullName(state.folder, typed, &full) != DOSERR_NONE || !isFolder(full)) {
    warn(dialog, state, lowered(typed) + "\nThis folder does not exist.\nCheck that the correct path was given.");
    return false;
  }
  showFolder(dialog, state, full);
  return true;
}

void initialise(HWND dialog, FileDialog& state) {
  OPENFILENAME& r = *state.record;
  if (r.lpstrTitle) SetWindowText(dialog, r.lpstrTitle);
  else SetWindowText(dialog, state.saving ? kSaveTitle : kOpenTitle);
  HWND filters = GetDlgItem(dialog, cmb1);
  DWORD count = filterCount(r);
  for (DWORD i = 1; i <= count; ++i) {
    std::string description;
    filterPattern(r, i, &description);
    SendMessage(filters, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
  }
  if (r.nFilterIndex == 0 || r.nFilterIndex > count) r.nFilterIndex = count ? 1 : 0;
  if (count) SendMessage(filters, CB_SETCURSEL, WPARAM(r.nFilterIndex - 1), 0);
  state.pattern = count ? filterPattern(r, r.nFilterIndex, nullptr) : "*.*";

  // The first folder: the one asked for, else the current one; a folder
  // that is not there is not shown.
  std::string here = driveFolder(char('A' + DosGetDrive()));
  std::string start;
  if (r.lpstrInitialDir && *r.lpstrInitialDir &&
      (fullName(here, r.lpstrInitialDir, &start) != DOSERR_NONE || !isFolder(start)))
    start.clear();
  state.folder = start.empty() ? here : start;

  std::string first = r.lpstrFile ? std::string(r.lpstrFile, strnlen(r.lpstrFile, r.nMaxFile)) : "";
  SetDlgItemText(dialog, edt1,
                 first.empty() || first.find_first_of("\\/:") != std::string::npos ? lowered(state.pattern).c_str()
                                                                                   : lowered(first).c_str());
  if (r.Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
  CheckDlgButton(dialog, chx1, (r.Flags & OFN_READONLY) ? 1 : 0);
  if (!(r.Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(dialog, psh15), SW_HIDE);
  fillLists(dialog, state, true);
}

// Answers in the record; FALSE when the caller's buffer is too small (the
// dialog then ends with FNERR_BUFFERTOOSMALL).
bool answer(HWND dialog, FileDialog& state, const std::string& full) {
  OPENFILENAME& r = *state.record;
  std::string path = lowered(full);
  if (path.size() + 1 > r.nMaxFile) {
    if (r.nMaxFile >= sizeof(WORD)) {
      WORD needed = WORD(path.size() + 1);
      std::memcpy(r.lpstrFile, &needed, sizeof needed);
    }
    gLastError = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::memcpy(r.lpstrFile, path.c_str(), path.size() + 1);
  size_t nameAt = path.rfind('\\') + 1;
  size_t dot = path.find('.', nameAt);
  r.nFileOffset = UINT(nameAt);
  r.nFileExtension = UINT(dot == std::string::npos ? path.size() : dot + 1);
  if (r.lpstrFileTitle && r.nMaxFileTitle > 0) {
    std::string title = path.substr(nameAt).substr(0, r.nMaxFileTitle - 1);
    std::memcpy(r.lpstrFileTitle, title.c_str(), title.size() + 1);
  }
  r.Flags &= ~DWORD(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
  if (IsDlgButtonChecked(dialog, chx1)) r.Flags |= OFN_READONLY;
  std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (r.lpstrDefExt && lowered(r.lpstrDefExt) != extension) r.Flags |= OFN_EXTENSIONDIFFERENT;
  return true;
}

// The checks of the flags, in the order a person meets them.
bool acceptable(HWND dialog, FileDialog& state, const std::string& full) {
  OPENFILENAME& r = *state.record;
  std::string shown = lowered(full);
  std::string folder = full.substr(0, full.rfind('\\') + 1);
  if ((r.Flags & OFN_PATHMUSTEXIST) && !isFolder(folder.size() > 3 ? folder.substr(0, folder.size() - 1) : folder)) {
    warn(dialog, state, shown + "\nThis folder does not exist.\nCheck that the correct path was given.");
    return false;
  }
  WORD attributes = 0;
  bool exists = DosGetAttributes(full.c_str(), &attributes) == DOSERR_NONE;
  if (!state.saving && (r.Flags & OFN_FILEMUSTEXIST) && !exists) {
    warn(dialog, state, shown + "\nFile not found.\nCheck that the correct file name was given.");
    return false;
  }
  if (exists && (r.Flags & OFN_NOREADONLYRETURN) && (attributes & DOSATTR_READONLY)) {
    warn(dialog, state, shown + "\nThis file is read-only.\nChoose another name.");
    return false;
  }
  if (state.saving && exists && (r.Flags & OFN_OVERWRITEPROMPT)) {
    std::string question = shown + " already exists.\nDo you want to replace it?";
    if (MessageBox(dialog, question.c_str(), kSaveTitle, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
  }
  if (exists && !state.saving && !(r.Flags & OFN_SHAREAWARE)) {
    WORD handle = 0;
    WORD error = DosOpen(full.c_str(), DOS_OPEN_READ | DOS_SHARE_DENYNONE, &handle);
    if (error == DOSERR_NONE) DosClose(handle);
    if (error == DOSERR_SHARING_VIOLATION) {
      UINT choice = callHook(state, dialog, state.shareMessage, 0, reinterpret_cast<LPARAM>(shown.c_str()));
      if (choice == OFN_SHAREWARN) warn(dialog, state, shown + "\nThis file is in use by another program.");
      if (choice != OFN_SHAREFALLTHROUGH) return false;
    }
  }
  return true;
}

void chooseTyped(HWND dialog, FileDialog& state) {
  std::string typed = itemText(dialog, edt1);
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  if (typed.empty()) return;
  OPENFILENAME& r = *state.record;
  if (hasWildcard(typed)) {
    // A pattern: shown, and the folder it names entered.
    size_t cut = typed.find_last_of("\\/:");
    if (cut != std::string::npos && !enterFolder(dialog, state, typed.substr(0, cut + 1))) return;
    state.pattern = cut == std::string::npos ? typed : typed.substr(cut + 1);
    SetDlgItemText(dialog, edt1, lowered(state.pattern).c_str());
    fillLists(dialog, state);
    return;
  }
  std::string full;
  WORD error = fullName(state.folder, typed, &full);
  if (error == DOSERR_NONE && isFolder(full)) {
    showFolder(dialog, state, full);
    SetDlgItemText(dialog, edt1, lowered(state.pattern).c_str());
    return;
  }
  size_t nameAt = full.rfind('\\') + 1;
  if (error == DOSERR_NONE && r.lpstrDefExt && *r.lpstrDefExt && full.find('.', nameAt) == std::string::npos)
    full += "." + std::string(r.lpstrDefExt, strnlen(r.lpstrDefExt, kExtensionLength));
  if (error != DOSERR_NONE) {
    bool badFolder = error == DOSERR_PATH_NOT_FOUND || error == DOSERR_INVALID_DRIVE;
    warn(dialog, state,
         lowered(typed) + (badFolder ? "\nThis folder does not exist.\nCheck that the correct path was given."
                                     : "\nThis is not a valid file name."));
    return;
  }
  if (!acceptable(dialog, state, full)) return;
  if (!answer(dialog, state, full)) {
    EndDialog(dialog, FALSE);
    return;
  }
  if (callHook(state, dialog, state.okMessage, 0, reinterpret_cast<LPARAM>(state.record))) return;
  if (!(r.Flags & OFN_NOCHANGEDIR)) {
    DosSetDrive(BYTE(full[0] - 'A'));
    DosChangeDir(full.substr(0, std::max<size_t>(nameAt - 1, 3)).c_str());
  }
  gLastError = 0;
  EndDialog(dialog, TRUE);
}

void selectionMoved(HWND dialog, FileDialog& state, int list) {
  HWND control = GetDlgItem(dialog, list);
  LRESULT index = SendMessage(control, LB_GETCURSEL, 0, 0);
  if (list == lst1 && index >= 0) SetDlgItemText(dialog, edt1, listText(control, index).c_str());
  callHook(state, dialog, state.selectionMessage, WPARAM(list),
           MAKELPARAM(index < 0 ? CD_LBSELNOITEMS : index, CD_LBSELCHANGE));
}

// "[..]" or "[name]" of the folder list.
void openListedFolder(HWND dialog, FileDialog& state) {
  HWND folders = GetDlgItem(dialog, lst2);
  std::string item = listText(folders, SendMessage(folders, LB_GETCURSEL, 0, 0));
  if (item.size() < 3 || item.front() != '[' || item.back() != ']') return;
  enterFolder(dialog, state, item.substr(1, item.size() - 2));
}

void changeDrive(HWND dialog, FileDialog& state) {
  HWND drives = GetDlgItem(dialog, cmb2);
  LRESULT index = SendMessage(drives, CB_GETCURSEL, 0, 0);
  char item[kTextCapacity] = "";
  if (index < 0 || SendMessage(drives, CB_GETLBTEXTLEN, WPARAM(index), 0) >= kTextCapacity) return;
  SendMessage(drives, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(item));
  if (std::strlen(item) == 5 && std::toupper(static_cast<unsigned char>(item[2])) == state.folder[0]) return;
  std::string folder = std::strlen(item) == 5 ? driveFolder(item[2]) : "";
  if (folder.empty()) {
    warn(dialog, state, std::string(item) + "\nThis drive cannot be read.");
    fillLists(dialog, state);  // back to the drive shown before
    return;
  }
  showFolder(dialog, state, folder);
}

void changeFilter(HWND dialog, FileDialog& state) {
  LRESULT index = SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0);
  if (index < 0 || DWORD(index + 1) == state.record->nFilterIndex) return;
  state.record->nFilterIndex = DWORD(index + 1);
  state.pattern = filterPattern(*state.record, state.record->nFilterIndex, nullptr);
  if (hasWildcard(itemText(dialog, edt1)) || itemText(dialog, edt1).empty())
    SetDlgItemText(dialog, edt1, lowered(state.pattern).c_str());
  fillLists(dialog, state);
}

bool chosen(HWND dialog, int combo, WORD notification) {
  if (notification == CBN_CLOSEUP) return true;
  return notification == CBN_SELCHANGE && !SendDlgItemMessage(dialog, combo, CB_GETDROPPEDSTATE, 0, 0);
}

BOOL command(HWND dialog, FileDialog& state, WORD id, WORD notification) {
  switch (id) {
    case IDOK:
      if (GetFocus() == GetDlgItem(dialog, lst2)) openListedFolder(dialog, state);
      else chooseTyped(dialog, state);
      return TRUE;
    case IDCANCEL:
      gLastError = 0;
      EndDialog(dialog, FALSE);
      return TRUE;
    case psh15:
      if (state.record->hwndOwner)
        SendMessage(state.record->hwndOwner, state.helpMessage, 0, reinterpret_cast<LPARAM>(state.record));
      callHook(state, dialog, state.helpMessage, 0, reinterpret_cast<LPARAM>(state.record));
      return TRUE;
    case lst1:
      if (notification == LBN_SELCHANGE) selectionMoved(dialog, state, lst1);
      if (notification == LBN_DBLCLK) chooseTyped(dialog, state);
      return TRUE;
    case lst2:
      if (notification == LBN_SELCHANGE) selectionMoved(dialog, state, lst2);
      if (notification == LBN_DBLCLK) openListedFolder(dialog, state);
      return TRUE;
    // A dropped list changes its selection at every arrow key: the choice
    // counts when the list closes.
    case cmb1:
      if (chosen(dialog, cmb1, notification)) changeFilter(dialog, state);
      return TRUE;
    case cmb2:
      if (chosen(dialog, cmb2, notification)) changeDrive(dialog, state);
      return TRUE;
    default: return FALSE;
  }
}

BOOL fileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<FileDialog*>(lParam);
    openDialogs()[dialog] = state;
    initialise(dialog, *state);
    if (state->record->Flags & OFN_ENABLEHOOK)
      return BOOL(callHook(*state, dialog, message, wParam, reinterpret_cast<LPARAM>(state->record)));
    return TRUE;
  }
  auto it = openDialogs().find(dialog);
  if (it == openDialogs().end()) return FALSE;
  FileDialog& state = *it->second;
  if (message == WM_DESTROY) {
    callHook(state, dialog, message, wParam, lParam);
    openDialogs().erase(it);
    return FALSE;
  }
  // The hook sees each message first; a non-zero answer means it was
  // handled there.
  if (callHook(state, dialog, message, wParam, lParam)) return TRUE;
  if (message == WM_COMMAND) return command(dialog, state, wParam, HIWORD(lParam));
  return FALSE;
}

DWORD checkRecord(const OPENFILENAME* record) {
  if (!record) return CDERR_INITIALIZATION;
  if (record->lStructSize != sizeof(OPENFILENAME)) return CDERR_STRUCTSIZE;
  if (!record->lpstrFile || record->nMaxFile == 0) return CDERR_INITIALIZATION;
  if ((record->Flags & OFN_ENABLEHOOK) && !record->lpfnHook) return CDERR_NOHOOK;
  if ((record->Flags & OFN_ENABLETEMPLATE) &&
      (!record->lpTemplateName || !FindResource(record->hInstance, record->lpTemplateName, RT_DIALOG)))
    return CDERR_FINDRESFAILURE;
  return 0;
}

BOOL runFileDialog(OPENFILENAME* record, bool saving) {
  if (DWORD error = checkRecord(record)) {
    gLastError = error;
    return FALSE;
  }
  FileDialog state;
  state.record = record;
  state.saving = saving;
  state.okMessage = RegisterWindowMessage(FILEOKSTRING);
  state.selectionMessage = RegisterWindowMessage(LBSELCHSTRING);
  state.shareMessage = RegisterWindowMessage(SHAREVISTRING);
  state.helpMessage = RegisterWindowMessage(HELPMSGSTRING);
  gLastError = 0;
  LPARAM parameter = reinterpret_cast<LPARAM>(&state);
  int result;
  if (record->Flags & OFN_ENABLETEMPLATEHANDLE)
    result = DialogBoxIndirectParam(PlatformModuleInstance(), record->hInstance, record->hwndOwner, fileDialogProc,
                                    parameter);
  else if (record->Flags & OFN_ENABLETEMPLATE)
    result = DialogBoxParam(record->hInstance, record->lpTemplateName, record->hwndOwner, fileDialogProc, parameter);
  else
    result = DialogBoxParam(PlatformModuleInstance(), MAKEINTRESOURCE(FILEOPENORD), record->hwndOwner, fileDialogProc,
                            parameter);
  if (result == -1) {
    gLastError = CDERR_DIALOGFAILURE;
    return FALSE;
  }
  return result == TRUE;
}

}  // namespace
}  // namespace platform::user

PLATFORM_API BOOL GetOpenFileName(OPENFILENAME* record) { return platform::user::runFileDialog(record, false); }

PLATFORM_API BOOL GetSaveFileName(OPENFILENAME* record) { return platform::user::runFileDialog(record, true); }

PLATFORM_API DWORD CommDlgExtendedError(void) { return platform::user::gLastError; }
