// Writes pictures of the platform's shell services, drawn by the headless
// display, so that a person can judge them:
//   shell_screens [folder]   (default: the current folder)
// fixed_font.png: a text in the suite's fixed font (the font file beside the
// libraries, added as the preview adds it).
// open_dialog.png, save_dialog.png: the file dialogs over a made-up drive D:
// (a temporary platform home and folder, removed afterwards).
#include <cstdio>
#include <filesystem>
#include <string>

#include <cstdlib>
#include <fstream>

#include <platform/commdlg.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/user.h>

namespace {

constexpr const char* kSample =
    "Preview of readme.txt in the fixed font q_ftp:\r\n"
    "\r\n"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789\r\n"
    "abcdefghijklmnopqrstuvwxyz !\"#$%&'()*+,-./\r\n"
    ":;<=>?@[\\]^_`{|}~\r\n"
    "-rw-r--r--  1 ftp  ftp   4096 Dec 21 07:00 pub\r\n"
    "The quick brown fox jumps over the lazy dog.";

bool fixedFont(const std::string& path) {
  if (!AddFontResource("q_ftp.fon")) {
    std::fprintf(stderr, "q_ftp.fon was refused\n");
    return false;
  }
  HFONT font = CreateFont(13, 9, 0, 0, FW_MEDIUM, 0, 0, 0, OEM_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN, "q_ftp");
  HWND window = CreateWindow("EDIT", "Preview Server File - readme.txt",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 20, 20, 440,
                             150, 0, 0, 0, nullptr);
  SendMessage(window, WM_SETFONT, WPARAM(font), 0);
  SetWindowText(window, kSample);
  PlatformPumpMessages(0);
  bool saved = PlatformSaveScreenshot(window, path.c_str());
  DestroyWindow(window);
  DeleteObject(font);
  RemoveFontResource("q_ftp.fon");
  return saved;
}

struct DialogShot {
  std::string path;
  bool saved = false;
};

void captureAndCancel(HWND dialog, void* context) {
  auto* shot = static_cast<DialogShot*>(context);
  if (!PlatformFindWindow(dialog, nullptr, edt1, nullptr)) return;
  HWND files = GetDlgItem(dialog, lst1);
  SendMessage(files, LB_SETCURSEL, 1, 0);
  PlatformPumpMessages(0);
  shot->saved = PlatformSaveScreenshot(dialog, shot->path.c_str());
  EndDialog(dialog, FALSE);
}

// A drive D: of made-up files, in a platform home of its own.
std::string madeUpDrive() {
  char pattern[] = "/tmp/shell_screens_XXXXXX";
  if (!mkdtemp(pattern)) return "";
  std::string root = pattern;
  setenv("ONDREL_HOME", (root + "/home").c_str(), 1);
  std::filesystem::create_directories(root + "/home");
  std::filesystem::create_directories(root + "/d/projects/site");
  std::filesystem::create_directories(root + "/d/settings");
  for (const char* name : {"readme.txt", "ftp_log.txt", "changes.txt", "index.htm", "upload.qfw", "home.qfw"})
    std::ofstream(root + "/d/" + name) << name;
  PlatformReloadHome();
  std::string ini = root + "/home/platform.ini";
  WritePrivateProfileString("Drives", "D", (root + "/d").c_str(), ini.c_str());
  PlatformDosReset();
  DosSetDrive(3);
  return root;
}

bool fileDialog(const std::string& path, bool saving) {
  static char file[128];
  std::snprintf(file, sizeof file, "%s", saving ? "settings.qfw" : "");
  OPENFILENAME record{};
  record.lStructSize = sizeof record;
  record.lpstrFilter = saving ? "Ondrel FTP Settings (*.QFW)\0*.qfw\0"
                              : "Text Files (*.txt)\0*.txt\0Ondrel FTP Settings (*.QFW)\0*.qfw\0All Files (*.*)\0*.*\0";
  record.nFilterIndex = 1;
  record.lpstrFile = file;
  record.nMaxFile = sizeof file;
  record.lpstrInitialDir = "D:\\";
  record.Flags = OFN_SHOWHELP | (saving ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY : OFN_FILEMUSTEXIST);
  DialogShot shot{path};
  PlatformSetDialogResponder(captureAndCancel, &shot);
  if (saving) GetSaveFileName(&record);
  else GetOpenFileName(&record);
  PlatformSetDialogResponder(nullptr, nullptr);
  return shot.saved;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string root = madeUpDrive();  // before anything reads the platform home
  std::string font = folder + "/fixed_font.png";
  bool fontSaved = fixedFont(font);
  std::printf("%s %s\n", font.c_str(), fontSaved ? "written" : "FAILED");
  bool dialogsSaved = !root.empty();
  for (bool saving : {false, true}) {
    std::string path = folder + (saving ? "/save_dialog.png" : "/open_dialog.png");
    bool saved = dialogsSaved && fileDialog(path, saving);
    std::printf("%s %s\n", path.c_str(), saved ? "written" : "FAILED");
    dialogsSaved = dialogsSaved && saved;
  }
  if (!root.empty()) std::filesystem::remove_all(root, error);
  return fontSaved && dialogsSaved ? 0 : 1;
}
