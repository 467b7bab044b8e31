// Shows a client and a server file list side by side, set up as the suite's
// main window sets them up, with a multiple selection:
//   filelist_screens [folder]        writes filelist_detailed.png and
//                                    filelist_names.png into the folder
//   filelist_screens --interactive   runs the lists until the window is
//                                    closed (with ONDREL_DISPLAY=sdl a person
//                                    can click, type and drag between them)
#include <cstdio>
#include <filesystem>
#include <string>

#include <platform/display.h>
#include <platform/gdi.h>
#include <uikit.h>

namespace {

constexpr int kClientId = 1, kServerId = 2, kNamesId = 3;
constexpr DWORD kDetailed = FILELIST_DRAGSOURCE | FILELIST_DROPTARGET | FILELIST_DETAILED | FILELIST_HSCROLL;
constexpr DWORD kGiB = 1024u * 1024u * 1024u;

HWND gWindow = 0;

// Dropped names show in the caption, so a person sees what arrived.
LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(lParam) == FILELISTN_DROP) {
    HANDLE drag = HANDLE(LOWORD(lParam));
    char name[QDRAG_NAME_BUFFER], caption[300];
    QDRAGQUERYFILE(drag, 0, name, sizeof name);
    std::snprintf(caption, sizeof caption, "Dropped %d: %s ...", QDRAGQUERYFILE(drag, -1, nullptr, 0), name);
    SetWindowText(window, caption);
    return 0;
  }
  if (message == WM_GETFONT) return HFONT(GetStockObject(ANSI_VAR_FONT));
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(window, message, wParam, lParam);
}

// The columns as the main window sets them: type hidden, size and time
// right-aligned, the time close to the date, names of at most 18 characters.
void setColumns(HWND list) {
  for (WPARAM column = 0; column < FILELIST_COLUMNS; ++column) SendMessage(list, FILELIST_COLUMNSPACING, column, 350);
  SendMessage(list, FILELIST_COLUMNSPACING, 4, 100);  // 50 leaves no gap at all before the time
  SendMessage(list, FILELIST_COLUMNWIDTH, 0, MAKELPARAM(0, 18));
  for (WPARAM column : {2, 4}) SendMessage(list, FILELIST_COLUMNALIGN, column, 2);
  for (WPARAM column : {2, 3, 4, 5}) SendMessage(list, FILELIST_COLUMNVISIBLE, column, 1);
}

struct Row {
  const char* name;
  const char* type;
  DWORD size;
  const char* date;
  const char* time;
  const char* attributes;
};

std::string withCommas(DWORD value) {
  std::string digits = std::to_string(value), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void fill(HWND list, const Row* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Row& r = rows[i];
    std::string size = r.type[0] == 'd' ? "<DIR>" : withCommas(r.size);
    FILELISTADDITEM2(list, FILELIST_SORT_TYPE_NOCASE, 0, r.name, r.type, size.c_str(), r.date, r.time, r.attributes,
                     r.size, 0, 0);
  }
}

const Row kServerRows[] = {
    {"incoming", "d", 0, "03-14-94", "09:12", "drwxr-xr-x"},
    {"pub", "d", 0, "01-02-94", "17:45", "drwxr-xr-x"},
    {"README", "f", 1734, "12-24-93", "8:05", "-rw-r--r--"},
    {"ondrel-suite-sources-complete.tar.gz", "f", 3 * kGiB + 12345, "04-01-94", "23:59", "-rw-r--r--"},
    {"release-notes-for-version-2.txt", "f", 48213, "02-28-94", "12:00", "-rw-r--r--"},
    {"ls-lR.Z", "f", 2 * kGiB + 7, "04-02-94", "3:30", "-rw-r--r--"},
    {"a.out", "f", 9, "11-11-93", "11:11", "-rwxr-xr-x"},
    {"names with blanks & 100%.doc", "f", 512000, "03-03-94", "10:10", "-rw-------"},
};
const Row kClientRows[] = {
    {"src", "d", 0, "04-01-94", "10:00", "d"},           {"autoexec.bat", "f", 412, "01-01-94", "0:00", "a"},
    {"config.sys", "f", 233, "01-01-94", "0:00", "a"},   {"qftp.ini", "f", 4096, "04-02-94", "14:22", "a"},
    {"readme.txt", "f", 1734, "04-02-94", "14:23", "r"},
};

void clickRow(HWND list, int row, UINT keys) {
  HWND inner = GetWindow(list, GW_CHILD);
  int height = int(SendMessage(inner, LB_GETITEMHEIGHT, 0, 0));
  PlatformClickAt(inner, 20, row * height + height / 2, keys);
  PlatformPumpMessages(0);
}

}  // namespace

int main(int argc, char** argv) {
  const bool interactive = argc > 1 && std::string(argv[1]) == "--interactive";
  const std::string folder = argc > 1 && !interactive ? argv[1] : ".";
  WNDCLASS wc{};
  wc.lpfnWndProc = hostProc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = "fileListScreens";
  RegisterClass(&wc);
  gWindow = CreateWindow("fileListScreens", "File lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 720, 330, 0, 0, 0,
                         nullptr);
  HWND client = CreateWindow("uikitQfilelist", "", WS_CHILD | WS_VISIBLE | FILELIST_CLIENT | kDetailed, 6, 6, 300, 200,
                             gWindow, HMENU(kClientId), 0, nullptr);
  HWND server = CreateWindow("uikitQfilelist", "", WS_CHILD | WS_VISIBLE | FILELIST_SERVER | kDetailed, 312, 6, 390,
                             200, gWindow, HMENU(kServerId), 0, nullptr);
  HWND names = CreateWindow("uikitQfilelist", "", WS_CHILD | WS_VISIBLE | FILELIST_SERVER | FILELIST_DRAGSOURCE, 6, 212,
                            300, 80, gWindow, HMENU(kNamesId), 0, nullptr);
  setColumns(client);
  setColumns(server);
  fill(client, kClientRows, std::size(kClientRows));
  fill(server, kServerRows, std::size(kServerRows));
  for (const Row& r : kServerRows) FILELISTADDITEM(names, FILELIST_SORT_NAME_NOCASE, 0, r.name);
  PlatformPumpMessages(0);
  clickRow(server, 3, 0);
  clickRow(server, 5, MK_SHIFT);
  clickRow(server, 7, MK_CONTROL);
  clickRow(client, 3, 0);
  clickRow(names, 1, 0);
  if (interactive) {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return 0;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string detailed = folder + "/filelist_detailed.png", plain = folder + "/filelist_names.png";
  bool savedDetailed = PlatformSaveScreenshot(gWindow, detailed.c_str());
  bool savedPlain = PlatformSaveScreenshot(names, plain.c_str());
  std::printf("%s %s\n%s %s\n", detailed.c_str(), savedDetailed ? "written" : "FAILED", plain.c_str(),
              savedPlain ? "written" : "FAILED");
  DestroyWindow(gWindow);
  return savedDetailed && savedPlain ? 0 : 1;
}
