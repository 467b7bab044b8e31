// uigallery: a dialog holding every standard control and a menu. With
// --screenshot FILE.png it fills the controls through the test interface,
// as a person would, and writes the dialog as a picture.
#include <cstdio>
#include <cstring>
#include <string>

#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/module.h>
#include <platform/user.h>

namespace {

const char* const kServers[] = {"ftp.ondrel.example", "archive.example",  "mirror.example", "docs.example",
                                "files.example",      "incoming.example", "pub.example",    "upload.example"};
const char* const kModes[] = {"Binary", "ASCII", "Tenex"};
const char kLog[] =
    "220 Service ready\r\nUSER anonymous\r\n331 Send your e-mail address\r\nPASS ********\r\n230 Logged in";

void fill(HWND dialog) {
  for (const char* server : kServers)
    SendDlgItemMessage(dialog, 121, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(server));
  for (const char* mode : kModes) SendDlgItemMessage(dialog, 106, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
  SendDlgItemMessage(dialog, 106, CB_SETCURSEL, 0, 0);
  SetDlgItemText(dialog, 131, kLog);
  SendDlgItemMessage(dialog, 122, STM_SETICON, LoadIcon(0, IDI_ASTERISK), 0);
  SetScrollRange(GetDlgItem(dialog, 123), SB_CTL, 0, 10, FALSE);
  SetScrollPos(GetDlgItem(dialog, 123), SB_CTL, 3, TRUE);
  CheckRadioButton(dialog, 115, 116, 116);
}

BOOL CALLBACK galleryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: fill(dialog); return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL || wParam == 201) EndDialog(dialog, wParam == 201 ? IDCANCEL : wParam);
      return TRUE;
    default: return FALSE;
  }
}

struct Shot {
  std::string path;
  bool written = false;
};

// What a person would do before the picture is taken.
void driveAndShoot(HWND dialog, void* context) {
  auto* shot = static_cast<Shot*>(context);
  PlatformClick(GetDlgItem(dialog, 102));
  PlatformTypeText("ftp.ondrel.example");
  PlatformPressKey(VK_TAB, 0);
  PlatformTypeText("secret");
  PlatformClick(GetDlgItem(dialog, 111));
  PlatformClick(GetDlgItem(dialog, 113));
  PlatformClick(GetDlgItem(dialog, 113));
  RECT row;
  SendDlgItemMessage(dialog, 121, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  PlatformClickAt(GetDlgItem(dialog, 121), 4, row.top + 2, 0);
  PlatformClick(GetDlgItem(dialog, 102));
  PlatformPumpMessages(0);
  shot->written = PlatformSaveScreenshot(dialog, shot->path.c_str());
  EndDialog(dialog, IDOK);
}

int usage() {
  std::fputs("usage: uigallery --screenshot FILE.png\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--screenshot") != 0) return usage();
  Shot shot{argv[2]};
  PlatformSetDialogResponder(driveAndShoot, &shot);
  int result = DialogBoxParam(PlatformModuleInstance(), MAKEINTRESOURCE(1), 0, galleryProc, 0);
  if (result == -1) {
    std::fputs("uigallery: the gallery dialog could not be made\n", stderr);
    return 1;
  }
  if (!shot.written) {
    std::fprintf(stderr, "uigallery: cannot write %s\n", shot.path.c_str());
    return 1;
  }
  std::printf("%s\n", shot.path.c_str());
  return 0;
}
