// Pictures of the directory list, the drive list, the drop picture and
// number fields, in the dialogs of uikit_screens.rc. The drives are made up
// for the pictures: a temporary folder holds c:\work\src and the other
// drives, declared removable, CD-ROM, RAM disk and network drive.
#include "control_screens.h"

#include <cstdlib>
#include <filesystem>

#include <platform/display.h>
#include <platform/dos.h>
#include <platform/module.h>
#include <platform/testing.h>
#include <uikit.h>

namespace {

enum Dialog { kFolders = 10, kDrives = 11, kServer = 12, kOptions = 13, kButtons = 14 };
enum ButtonsItem { kCopies = 100, kCopiesSpin = 101, kShow = 102, kPut = 103 };

class MadeUpDrives {
 public:
  MadeUpDrives() {
    std::string pattern = (std::filesystem::temp_directory_path() / "uikit-screens-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    for (const char* folder :
         {"c", "c/work", "c/work/src", "c/work/src/include", "c/work/src/platform", "c/work/src/tests",
          "c/work/src/tools", "c/work/src/Third Party Sources", "c/work/docs", "a", "d", "e", "f"})
      std::filesystem::create_directories(root_ / folder);
    PlatformDosReset();
    struct Drive {
      BYTE drive;
      const char* folder;
      WORD kind;
      const char* label;
      const char* connection;
    };
    for (const Drive& d :
         {Drive{0, "a", DOSDRIVE_REMOVABLE, "", ""}, Drive{2, "c", DOSDRIVE_FIXED, "ONDREL", ""},
          Drive{3, "d", DOSDRIVE_CDROM, "SUITE_CD", ""}, Drive{4, "e", DOSDRIVE_FIXED, "MS-RAMDRIVE", ""},
          Drive{5, "f", DOSDRIVE_NETWORK, "", "\\\\FILES\\PUBLIC"}}) {
      PlatformDosMapDrive(d.drive, (root_ / d.folder).c_str());
      PlatformDosDescribeDrive(d.drive, d.kind, d.label, d.connection);
    }
    ready_ = QFILESETPATH("C:\\WORK\\SRC");
  }
  ~MadeUpDrives() {
    PlatformDosReset();
    std::error_code error;
    if (!root_.empty()) std::filesystem::remove_all(root_, error);
  }
  bool ready() const { return ready_; }

 private:
  std::filesystem::path root_;
  bool ready_ = false;
};

BOOL CALLBACK quietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The spin steps the number field beside it, as an options dialog would.
BOOL CALLBACK buttonsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL && HWND(HIWORD(lParam)) == GetDlgItem(dialog, kCopiesSpin)) {
    if (wParam == SB_LINEUP) SendDlgItemMessage(dialog, kCopies, NUMFIELD_STEPUP, 0, 0);
    if (wParam == SB_LINEDOWN) SendDlgItemMessage(dialog, kCopies, NUMFIELD_STEPDOWN, 0, 0);
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

HWND open(Dialog id, int x, int y, DLGPROC procedure = quietDialog) {
  HWND dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(id), 0, procedure);
  if (dialog) SetWindowPos(dialog, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return dialog;
}

bool save(HWND window, const std::string& path, std::vector<std::string>& report) {
  PlatformPumpMessages(0);
  bool saved = PlatformSaveScreenshot(window, path.c_str());
  report.push_back((saved ? "" : "FAILED ") + path);
  return saved;
}

bool folders(const std::string& folder, std::vector<std::string>& report) {
  HWND dialog = open(kFolders, 40, 40);
  if (!dialog) return false;
  SendDlgItemMessage(dialog, 100, DRVLIST_FILL, 0, 0);
  HWND directories = GetDlgItem(dialog, 101);
  SendMessage(directories, DIRLIST_FILL, 0, 0);
  SetFocus(directories);
  bool saved = save(dialog, folder + "/uikit_directory_list.png", report);
  DestroyWindow(dialog);
  return saved;
}

// The dropped list lies over the dialog as a window of its own, so the
// picture is of a screen just as large as the dialog.
bool drives(const std::string& folder, std::vector<std::string>& report) {
  HWND dialog = open(kDrives, 0, 0);
  if (!dialog) return false;
  HWND list = GetDlgItem(dialog, 100);
  SendMessage(list, DRVLIST_FILL, 0, 0);
  HWND combo = GetWindow(list, GW_CHILD);
  SetFocus(combo);
  SendMessage(list, DRVLIST_SELECT, 'e', 0);
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  PLATFORMDISPLAYMETRICS screen, small;
  PlatformGetDisplayMetrics(&screen);
  small = screen;
  RECT r;
  GetWindowRect(dialog, &r);
  small.width = r.right;
  small.height = r.bottom;
  PlatformSetDisplayMetrics(&small);
  bool saved = save(0, folder + "/uikit_drive_list.png", report);
  PlatformSetDisplayMetrics(&screen);
  SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  DestroyWindow(dialog);
  return saved;
}

// The drop picture alone, then lit while a name is dragged from the file
// list beside it (the drag ends back on the list, which releases it).
bool server(const std::string& folder, std::vector<std::string>& report) {
  HWND dialog = open(kServer, 40, 40);
  if (!dialog) return false;
  HWND files = GetDlgItem(dialog, 101);
  for (const char* name : {"readme.txt", "setup.exe", "notes.doc"}) FILELISTADDITEM(files, FILELIST_APPEND, 0, name);
  bool saved = save(dialog, folder + "/uikit_drop_picture.png", report);
  HWND inner = GetWindow(files, GW_CHILD);
  int row = int(SendMessage(inner, LB_GETITEMHEIGHT, 0, 0)) / 2;
  PlatformClickAt(inner, 10, row, 0);
  PlatformMouseDown(inner, 10, row, 0);
  PlatformMouseMove(inner, 16, row + 4, MK_LBUTTON);
  PlatformPumpMessages(0);
  saved = save(dialog, folder + "/uikit_drop_picture_dragging.png", report) && saved;
  PlatformMouseUp(inner, 16, row + 4, 0);
  PlatformPumpMessages(0);
  DestroyWindow(dialog);
  return saved;
}

bool options(const std::string& folder, std::vector<std::string>& report) {
  HWND dialog = open(kOptions, 40, 40);
  if (!dialog) return false;
  auto field = [&](int id, bool isSigned, int low, int high, bool frame) {
    HWND f = GetDlgItem(dialog, id);
    SendMessage(f, NUMFIELD_SETSIGNED, isSigned, 0);
    SendMessage(f, NUMFIELD_SETRANGE, 0, MAKELPARAM(WORD(low), WORD(high)));
    SendMessage(f, NUMFIELD_SET3D, frame, 0);
    return f;
  };
  field(100, false, 1, 65535, false);
  HWND timeout = field(101, false, 0, 255, true);
  HWND retries = field(102, false, 0, 10, true);
  field(103, true, -100, 100, true);
  // 99999 typed into a field of 0 to 255 is held at 255 once it is left.
  SetFocus(timeout);
  PlatformTypeText("99999");
  PlatformPumpMessages(0);
  SetFocus(retries);
  PlatformPressKey(VK_UP, 0);
  PlatformPressKey(VK_UP, 0);
  PlatformPumpMessages(0);
  bool saved = save(dialog, folder + "/uikit_number_fields.png", report);
  DestroyWindow(dialog);
  return saved;
}

// The show button with the focus, the Put button held down, and the spin's
// lower half held after it stepped the field down twice.
bool buttons(const std::string& folder, std::vector<std::string>& report) {
  HWND dialog = open(kButtons, 40, 40, buttonsDialog);
  if (!dialog) return false;
  SendDlgItemMessage(dialog, kCopies, NUMFIELD_SETRANGE, 0, MAKELPARAM(1, 99));
  SetFocus(GetDlgItem(dialog, kShow));
  bool saved = save(dialog, folder + "/uikit_show_button.png", report);
  HWND put = GetDlgItem(dialog, kPut);
  PlatformMouseDown(put, 10, 10, 0);
  saved = save(dialog, folder + "/uikit_transfer_button.png", report) && saved;
  PlatformMouseUp(put, 200, 200, 0);  // released away from it: no transfer
  HWND spin = GetDlgItem(dialog, kCopiesSpin);
  RECT r;
  GetClientRect(spin, &r);
  PlatformClickAt(spin, r.right / 2, r.bottom - 3, 0);
  PlatformMouseDown(spin, r.right / 2, r.bottom - 3, 0);
  saved = save(dialog, folder + "/uikit_spin.png", report) && saved;
  PlatformMouseUp(spin, r.right / 2, r.bottom - 3, 0);
  PlatformPumpMessages(0);
  DestroyWindow(dialog);
  return saved;
}

}  // namespace

bool writeControlScreens(const std::string& folder, std::vector<std::string>& report) {
  MadeUpDrives made;
  if (!made.ready()) {
    report.push_back("FAILED the made-up drives");
    return false;
  }
  bool ok = folders(folder, report);
  ok = drives(folder, report) && ok;
  ok = server(folder, report) && ok;
  ok = options(folder, report) && ok;
  ok = buttons(folder, report) && ok;
  return ok;
}
