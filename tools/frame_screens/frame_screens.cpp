// Writes pictures of the whole screen while window frames are used:
//
//     frame_screens FOLDER
//
// frame_sizing.png     a window while its bottom right corner is dragged
//                      (taken inside the sizing loop, the button still held)
// frame_sized.png      the same window after the drag
// frame_maximized.png  a window maximised over the screen, its restore box
// frame_minimized.png  two windows minimised into the row of icons, and a
//                      third window still open above them
#include <platform/display.h>
#include <platform/gdi.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr char kClass[] = "framescreen";
constexpr UINT kShotTimer = 1;
std::string gFolder;
bool gFailed = false;

void save(const char* name) {
  std::string path = gFolder + "/" + name;
  if (!PlatformSaveScreenshot(0, path.c_str())) {
    std::fprintf(stderr, "frame_screens: cannot write %s\n", path.c_str());
    gFailed = true;
  }
}

// A client area with a few lines of text, so a new size shows in it.
void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  char line[64];
  std::snprintf(line, sizeof line, "Client area %d x %d", int(client.right), int(client.bottom));
  TextOut(dc, 8, 8, line, int(std::strlen(line)));
  MoveTo(dc, 0, 0);
  LineTo(dc, client.right, client.bottom);
  EndPaint(window, &ps);
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: paint(window); return 0;
    case WM_SIZE: InvalidateRect(window, nullptr, TRUE); return 0;
    case WM_GETMINMAXINFO: reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {160, 100}; return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

// Fires inside the sizing loop: the picture, then the button let go.
void CALLBACK shotDuringDrag(HWND window, UINT, UINT id, DWORD) {
  KillTimer(window, id);
  save("frame_sizing.png");
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  PlatformMouseUp(window, p.x, p.y, 0);
}

HWND make(const char* title, int x, int y, int w, int h) {
  HWND window = CreateWindow(kClass, title, WS_OVERLAPPEDWINDOW | WS_VSCROLL, x, y, w, h, 0, 0, 0, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  PlatformPumpMessages(0);
  return window;
}

// Drags a corner given in window coordinates by (dx, dy) and takes the
// picture while the button is still down.
void dragCorner(HWND window, int x, int y, int dx, int dy) {
  RECT r;
  GetWindowRect(window, &r);
  POINT from{r.left + x - 0, r.top + y}, to{from.x + dx, from.y + dy};
  ScreenToClient(window, &from);
  ScreenToClient(window, &to);
  PlatformMouseMove(window, from.x, from.y, 0);
  PlatformMouseDown(window, from.x, from.y, 0);
  PlatformMouseMove(window, (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON);
  PlatformMouseMove(window, to.x, to.y, MK_LBUTTON);
  SetTimer(window, kShotTimer, 10, shotDuringDrag);
  PlatformPumpMessages(0);
}

void sizing() {
  HWND back = make("Behind", 400, 300, 300, 200);
  HWND window = make("Being sized", 60, 50, 300, 200);
  dragCorner(window, 299, 199, 140, 90);
  save("frame_sized.png");
  DestroyWindow(window);
  DestroyWindow(back);
}

void maximized() {
  HWND window = make("Maximised", 60, 50, 300, 200);
  ShowWindow(window, SW_MAXIMIZE);
  PlatformPumpMessages(0);
  save("frame_maximized.png");
  DestroyWindow(window);
}

void minimized() {
  HWND first = make("Transfers", 60, 50, 300, 200);
  HWND second = make("Session log", 120, 90, 300, 200);
  HWND open = make("Still open", 200, 140, 320, 220);
  ShowWindow(first, SW_MINIMIZE);
  ShowWindow(second, SW_MINIMIZE);
  SetActiveWindow(open);
  PlatformPumpMessages(0);
  save("frame_minimized.png");
  DestroyWindow(open);
  DestroyWindow(second);
  DestroyWindow(first);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frame_screens FOLDER\n");
    return 2;
  }
  gFolder = argv[1];
  std::filesystem::create_directories(gFolder);
  WNDCLASS wc{};
  wc.lpfnWndProc = frameProc;
  wc.lpszClassName = kClass;
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  RegisterClass(&wc);
  sizing();
  maximized();
  minimized();
  return gFailed ? 1 : 0;
}
