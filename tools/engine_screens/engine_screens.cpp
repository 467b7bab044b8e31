// Writes pictures of the engine's window classes, drawn by the headless
// display, so that a person can judge them:
//   engine_screens [folder]   (default: the current folder)
// The status line in its normal, help and temporary modes; a toolbar with a
// checked, a pressed and a grayed button; the split bar in the middle of a
// drag; the running cloud at two ticks of the clock; the start-up picture;
// the server profile wizard filled in, over a profile stored before.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <platform/module.h>
#include <platform/testing.h>
#include <platform/user.h>

#include "test_home.h"

namespace {

constexpr int kToolbarId = 10, kTopPane = 11, kSplitId = 12, kBottomPane = 13, kStatusId = 14;
constexpr int kWidth = 520, kToolbarHeight = 34, kSplitTop = 140, kSplitHeight = 6, kStatusHeight = 24;
constexpr WORD kConnect = 101, kFolder = 102, kDownload = 103, kUpload = 104, kAscii = 105, kBinary = 106, kStop = 107;

FTPTOOLBARITEM start(WORD x) { return {FTPTBAR_START, x, 0, "", 0, 0}; }
FTPTOOLBARITEM gap(WORD pixels) { return {FTPTBAR_GAP, pixels, 0, "", 0, 0}; }
FTPTOOLBARITEM button(const char* name, WORD command, WORD radio) {
  FTPTOOLBARITEM item{FTPTBAR_BUTTON, 28, command, "", radio, 0};
  std::snprintf(item.bitmap, sizeof item.bitmap, "%s", name);
  return item;
}

const std::vector<FTPTOOLBARITEM>& toolbarTable() {
  static const std::vector<FTPTOOLBARITEM> table = {
      start(4), button("connect", kConnect, 0),   button("folder", kFolder, 0),
      gap(8),   button("download", kDownload, 0), button("upload", kUpload, 0),
      gap(8),   button("ascii", kAscii, 1),       button("binary", kBinary, 1),
      gap(8),   button("stop", kStop, 0),         {FTPTBAR_END, 0, 0, "", 0, 0}};
  return table;
}

struct Frame {
  HWND window = 0, toolbar = 0, split = 0, status = 0, top = 0, bottom = 0;
};

HWND child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HWND parent, int id) {
  return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, HMENU(id), PlatformModuleInstance(),
                      nullptr);
}

void fillPane(HWND list, const char* const* lines, int count) {
  for (int i = 0; i < count; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[i]));
}

Frame buildFrame() {
  Frame f;
  RECT r{0, 0, kWidth, 300};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  f.window = CreateWindow("static", "Ondrel FTP", WS_OVERLAPPEDWINDOW, 30, 30, r.right - r.left, r.bottom - r.top, 0, 0,
                          PlatformModuleInstance(), nullptr);
  f.toolbar = child("ftpcoretoolbar", "", 0, 0, 0, kWidth, kToolbarHeight, f.window, kToolbarId);
  SendMessage(f.toolbar, FTPTBAR_SET3D, 0, 0);
  SendMessage(f.toolbar, FTPTBAR_CREATEBUTTONS, PlatformModuleInstance(),
              reinterpret_cast<LPARAM>(toolbarTable().data()));
  f.top = child("listbox", "", WS_BORDER | WS_VSCROLL, 0, kToolbarHeight, kWidth, kSplitTop - kToolbarHeight, f.window,
                kTopPane);
  f.split = child("ftpcoresplitbar", "", 0, 0, kSplitTop, kWidth, kSplitHeight, f.window, kSplitId);
  f.bottom = child("listbox", "", WS_BORDER | WS_VSCROLL, 0, kSplitTop + kSplitHeight, kWidth,
                   300 - kStatusHeight - kSplitTop - kSplitHeight, f.window, kBottomPane);
  f.status = child("ftpcorestatusline", "", 0, 0, 300 - kStatusHeight, kWidth, kStatusHeight, f.window, kStatusId);
  SendMessage(f.status, FTPSTAT_SET3D, 0, 0);
  SendMessage(f.split, FTPSPLIT_SETLIMITS, 60, 230);
  static const char* const kClient[] = {"[..]", "[incoming]", "archive.zip", "readme.txt", "setup.exe"};
  static const char* const kServer[] = {"..", "pub/", "bin/", "index.html", "ls-lR.gz", "welcome.msg"};
  fillPane(f.top, kClient, 5);
  fillPane(f.bottom, kServer, 6);
  ShowWindow(f.window, SW_SHOW);
  PlatformPumpMessages(0);
  return f;
}

struct Results {
  std::vector<std::string> written, failed;
  void shot(HWND window, const std::string& path) {
    PlatformPumpMessages(0);
    (PlatformSaveScreenshot(window, path.c_str()) ? written : failed).push_back(path);
  }
};

void statusModes(const Frame& f, const std::string& folder, Results& out) {
  auto text = [](LPCSTR t) { return reinterpret_cast<LPARAM>(t); };
  SendMessage(f.status, WM_SETTEXT, 0, text("Connected to ftp.example.org"));
  SendMessage(f.status, FTPSTAT_SETAREATEXT, FTPSTAT_AREA_METHOD, text("Binary"));
  SendMessage(f.status, FTPSTAT_SETAREATEXT, FTPSTAT_AREA_HELP, text("Receives the selected files from the server"));
  SendMessage(f.status, FTPSTAT_SETAREATEXT, FTPSTAT_AREA_TEMPORARY, text("Transfer cancelled by the user"));
  out.shot(f.status, folder + "/engine_status_normal.png");
  SendMessage(f.status, FTPSTAT_HELPMODE, 1, 0);
  out.shot(f.status, folder + "/engine_status_help.png");
  SendMessage(f.status, FTPSTAT_HELPMODE, 0, 0);
  SendMessage(f.status, FTPSTAT_TEMPMODE, 1, 0);
  out.shot(f.status, folder + "/engine_status_temporary.png");
  SendMessage(f.status, FTPSTAT_TEMPMODE, 0, 0);
}

// Binary checked, Stop grayed, and Download held down by the mouse.
void toolbarLooks(const Frame& f, const std::string& folder, Results& out) {
  SendDlgItemMessage(f.toolbar, kBinary, PALBTN_SETCHECK, 1, 0);
  SendDlgItemMessage(f.toolbar, kStop, PALBTN_SETGRAYED, 1, 0);
  HWND download = GetDlgItem(f.toolbar, kDownload);
  PlatformMouseDown(download, 10, 10, MK_LBUTTON);
  PlatformPumpMessages(0);
  out.shot(f.toolbar, folder + "/engine_toolbar.png");
  PlatformMouseUp(download, 10, 10, 0);
  PlatformPumpMessages(0);
}

void splitDrag(const Frame& f, const std::string& folder, Results& out) {
  PlatformMouseDown(f.split, 100, 2, MK_LBUTTON);
  PlatformMouseMove(f.split, 110, 60, MK_LBUTTON);  // 60 pixels down, over the lower pane
  PlatformPumpMessages(0);
  out.shot(f.window, folder + "/engine_split_drag.png");
  PlatformMouseUp(f.split, 110, 60, 0);
  PlatformPumpMessages(0);
}

// The pictures are read through drive P:, mapped onto the source folder.
void cloudTicks(const std::string& folder, Results& out) {
  HWND cloud = CreateWindow("ftpcorerunningcloud", "P:\\CLOUD.BMP", WS_POPUP | WS_VISIBLE | WS_BORDER, 300, 300, 34, 34,
                            0, 0, PlatformModuleInstance(), nullptr);
  PlatformPumpMessages(0);
  out.shot(cloud, folder + "/engine_cloud_tick0.png");
  for (int tick = 0; tick < 12; ++tick) {
    PlatformAdvanceClock(CLOUD_TICK_MS);
    PlatformPumpMessages(0);
  }
  out.shot(cloud, folder + "/engine_cloud_tick12.png");
  DestroyWindow(cloud);
}

void startPicture(const Frame& f, const std::string& folder, Results& out) {
  HWND picture = FTPPICTUREDRAW("P:\\START.BMP", PlatformModuleInstance(), f.window);
  if (!picture) {
    out.failed.push_back(folder + "/engine_start_picture.png");
    return;
  }
  out.shot(picture, folder + "/engine_start_picture.png");
  FTPPICTUREERASE(picture);
}

// ---- the server profile wizard --------------------------------------------
void typeInto(HWND dialog, int control, const char* text) {
  HWND field = GetDlgItem(dialog, control);
  PlatformClick(field);
  PlatformPumpMessages(0);
  SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
  PlatformTypeText(text);
  PlatformPumpMessages(0);
}

void press(HWND dialog, int control) {
  PlatformClick(GetDlgItem(dialog, control));
  PlatformPumpMessages(0);
}

struct WizardPicture {
  std::string path;
  Results* out;
  bool second = false;
};

// The first run stores a profile; the second fills in another and is
// pictured before its OK.
void fillWizard(HWND dialog, void* context) {
  auto& picture = *static_cast<WizardPicture*>(context);
  if (!GetDlgItem(dialog, 6208)) return PlatformAnswerWithDefault(dialog, nullptr);
  if (!picture.second) {
    typeInto(dialog, 6261, "Acme");
    typeInto(dialog, 6246, "Acme Server");
    typeInto(dialog, 6241, "Acme FTPD");
    press(dialog, IDOK);
    return;
  }
  typeInto(dialog, 6261, "Zephyr");
  typeInto(dialog, 6246, "Zephyr Archive");
  typeInto(dialog, 6241, "Zephyr FTP");
  press(dialog, 6244);
  typeInto(dialog, 6242, "release ");
  typeInto(dialog, 6251, "*?");
  const std::pair<int, const char*> columns[] = {{6252, "1"},  {6253, "12"}, {6256, "15"}, {6257, "6"},
                                                 {6254, "23"}, {6255, "14"}, {6258, "39"}, {6259, "2"}};
  for (auto [control, value] : columns) typeInto(dialog, control, value);
  SendDlgItemMessage(dialog, 6250, CB_SELECTSTRING, WPARAM(-1), LPARAM("yy/mm/dd hh:mm"));
  for (int box : {6222, 6223, 6224, 6212, 6217}) press(dialog, box);
  picture.out->shot(dialog, picture.path);
  press(dialog, IDOK);
}

void serverWizard(const Frame& f, const std::string& folder, Results& out) {
  platform::testing::ScopedPlatformHome home;
  WizardPicture picture{folder + "/engine_server_wizard.png", &out};
  PLATFORMDIALOGRESPONDER previous = PlatformSetDialogResponder(fillWizard, &picture);
  FTPNOTIFY notify{f.window, 0, nullptr, 0};
  FTPSETTINGS settings{};
  settings.size = FTPSETTINGS_SIZE;
  FTPHANDLE handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
  FTPDOCOMMAND(handle, &settings, 0, "(newservers)", &notify);
  picture.second = true;
  FTPDOCOMMAND(handle, &settings, 0, "(newservers)", &notify);
  FTPCLOSEHANDLE(handle);
  PlatformSetDialogResponder(previous, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  constexpr BYTE kDriveP = 15;
  if (FTPGETVERSION() != FTPCORE_VERSION || !PlatformDosMapDrive(kDriveP, ENGINE_PICTURES)) {
    std::fprintf(stderr, "engine_screens: the engine or its pictures are missing\n");
    return 1;
  }
  Results out;
  Frame f = buildFrame();
  statusModes(f, folder, out);
  toolbarLooks(f, folder, out);
  splitDrag(f, folder, out);
  out.shot(f.window, folder + "/engine_main_window.png");
  cloudTicks(folder, out);
  startPicture(f, folder, out);
  serverWizard(f, folder, out);
  DestroyWindow(f.window);
  for (const std::string& path : out.written) std::printf("%s written\n", path.c_str());
  for (const std::string& path : out.failed) std::printf("%s FAILED\n", path.c_str());
  return out.failed.empty() ? 0 : 1;
}
