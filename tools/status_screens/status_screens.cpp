// Writes pictures of the server program's status lists, filled with rows that
// show what they can draw: gauges empty, half and full, a row without a
// gauge, a host name cut with "...", checked and unchecked users, a radio mark.
//
//     status_screens FOLDER
//
// writes status_user_status.png, status_user_list.png and
// status_radio_list.png into FOLDER.
#include <ftpcore.h>
#include <platform/display.h>
#include <platform/gdi.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

LRESULT frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// A captioned frame with one control filling its client area.
struct Frame {
  HWND window = 0;
  HWND control = 0;
  Frame(const char* title, const char* controlClass, int width, int height) {
    window = CreateWindow("statusscreenframe", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, width, height, 0, 0, 0,
                          nullptr);
    SendMessage(window, WM_SETFONT, WPARAM(GetStockObject(ANSI_VAR_FONT)), 0);
    RECT client;
    GetClientRect(window, &client);
    control = CreateWindow(controlClass, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, window, HMENU(1),
                           0, nullptr);
  }
  ~Frame() { DestroyWindow(window); }
  bool save(const std::string& path) const {
    PlatformPumpMessages(0);
    bool saved = PlatformSaveScreenshot(window, path.c_str());
    if (!saved) std::fprintf(stderr, "status_screens: cannot write %s\n", path.c_str());
    return saved;
  }
};

bool userStatus(const std::string& path) {
  // Narrow enough that the long host name is cut with "...".
  Frame f("Sessions", FTPSTATUS_USERSTATUS_CLASS, 420, 200);
  SendMessage(f.control, USTATM_SETCOLUMNCHARS, 0, MAKELPARAM(8, 14));
  SendMessage(f.control, USTATM_SETCOLUMNCHARS, 1, MAKELPARAM(18, 30));
  USTATADDITEM(f.control, FTPSTATUS_SORTED_NOCASE, 1, "alice", "RETR release.tar", 1, 50);
  USTATADDITEM(f.control, FTPSTATUS_SORTED_NOCASE, 2, "bob", "STOR upload.zip", 1, 0);
  USTATADDITEM(f.control, FTPSTATUS_SORTED_NOCASE, 3, "carol", "RETR done.txt", 1, 100);
  USTATADDITEM(f.control, FTPSTATUS_SORTED_NOCASE, 4, "dave", "[idle]", 0, 0);
  USTATADDITEM(f.control, FTPSTATUS_SORTED_NOCASE, 5, "workstation-17.example.org", "[no user]", 0, 0);
  SendMessage(f.control, LB_SETCURSEL, 1, 0);
  return f.save(path);
}

bool userList(const std::string& path) {
  Frame f("Users", FTPSTATUS_USERLIST_CLASS, 320, 160);
  for (const char* name : {"mallory", "Bob", "alice", "carol"}) ULISTADDITEM(f.control, name, 0);
  ULISTSETITEM(f.control, 1, "Bob", 1);
  ULISTSETITEM(f.control, 3, "mallory", 1);
  return f.save(path);
}

bool radioList(const std::string& path) {
  Frame f("Log detail", FTPSTATUS_RADIOLIST_CLASS, 320, 170);
  for (const char* s : {"Nothing", "Connections only", "Logins and errors", "Commands and replies", "Everything"})
    SendMessage(f.control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(f.control, RLISTM_SETMARK, 0, 3);
  return f.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  WNDCLASS wc{};
  wc.lpfnWndProc = frameProc;
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = "statusscreenframe";
  RegisterClass(&wc);
  bool ok = userStatus(folder + "/status_user_status.png");
  ok = userList(folder + "/status_user_list.png") && ok;
  ok = radioList(folder + "/status_radio_list.png") && ok;
  return ok ? 0 : 1;
}
