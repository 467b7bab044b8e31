// The interactive display over SDL2: every visible top-level window is a
// borderless native window showing the surface the platform drew (frames and
// captions are the platform's own), and SDL's mouse and key events become
// the platform's input. Characters come from SDL's text events, so any
// keyboard layout types what its keys say; the wheel scrolls the window
// under the pointer; the clipboard, the pointer's shape and the screen saver
// are the host's. On a dense screen every pixel is shown as a square of
// scale x scale. SDL gives no descriptor to wait on, so the backend
// makes one: an event watch marks an eventfd whenever an event enters SDL's
// queue from another thread, and the window system's own connection is
// watched too, so the idle wait sleeps in poll. Only a driver with neither
// is still looked at every few milliseconds.
#ifdef ONDREL_WITH_SDL2

#include <SDL.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <platform/kernel.h>

#include "display/backend.h"
#include "display/sdl_native_descriptor.h"
#include "shell/shell_internal.h"
#include "user/user_internal.h"

namespace platform::display {
namespace {

constexpr DWORD kEventInterval = 10;

// Events this thread pushes while it pumps are taken by the same pump; only
// the others need to wake the idle wait.
thread_local bool tPumping = false;

struct KeyName {
  SDL_Keycode key;
  UINT virtualKey;
};

constexpr KeyName kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},       {SDLK_RETURN, VK_RETURN},  {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},    {SDLK_PAGEUP, VK_PRIOR},  {SDLK_PAGEDOWN, VK_NEXT},  {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},      {SDLK_LEFT, VK_LEFT},     {SDLK_UP, VK_UP},          {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},      {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},  {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},   {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},  {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},      {SDLK_SEMICOLON, 0xBA},   {SDLK_EQUALS, 0xBB},       {SDLK_COMMA, 0xBC},
    {SDLK_MINUS, 0xBD},        {SDLK_PERIOD, 0xBE},      {SDLK_SLASH, 0xBF},        {SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, 0xDB},  {SDLK_BACKSLASH, 0xDC},   {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};

UINT virtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return UINT('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return UINT('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return UINT(VK_F1 + (key - SDLK_F1));
  for (const KeyName& k : kKeys)
    if (k.key == key) return k.virtualKey;
  return 0;
}

// The platform's standard cursors and the host's shapes that show them;
// a program's own cursor shows as the arrow.
struct CursorShape {
  LPCSTR name;
  SDL_SystemCursor shape;
};
const CursorShape kCursorShapes[] = {
    {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},       {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
    {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},         {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {IDC_SIZE, SDL_SYSTEM_CURSOR_SIZEALL},      {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},
    {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},     {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE},
    {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW}, {IDC_NO, SDL_SYSTEM_CURSOR_NO},
};

// The scale: ONDREL_DISPLAY_SCALE, else platform.ini [Display] Scale, else
// from the screen's density (96 dots per inch being 1).
constexpr int kMostScale = 4;
constexpr float kBaseDpi = 96.0f;

int chosenScale() {
  int scale = 0;
  if (const char* wanted = std::getenv("ONDREL_DISPLAY_SCALE")) scale = std::atoi(wanted);
  if (scale <= 0) {
    std::string ini = std::string(PlatformHomeDirectory()) + "/platform.ini";
    scale = int(GetPrivateProfileInt("Display", "Scale", 0, ini.c_str()));
  }
  float dpi = 0;
  if (scale <= 0 && SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0)
    scale = int(dpi / kBaseDpi + 0.25f);  // 144 dpi stays 1, 168 and up is 2
  return std::clamp(scale, 1, kMostScale);
}

class SdlBackend final : public Backend {
 public:
  SdlBackend() : wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), scale_(chosenScale()) {
    // SDL holds the screen saver off by default; a desktop program must not.
    SDL_EnableScreenSaver();
    SDL_StartTextInput();
    const char* driver = SDL_GetCurrentVideoDriver();
    globalPointer_ = driver && std::strcmp(driver, "x11") == 0;
    if (wake_ < 0) return;
    SDL_AddEventWatch(markWake, this);
    wakeWatch_ = PlatformAddWatch(wake_, PLATFORM_WATCH_READ, onReady, this);
  }
  ~SdlBackend() override {
    if (wakeWatch_) PlatformRemoveWatch(wakeWatch_);
    if (nativeWatch_) PlatformRemoveWatch(nativeWatch_);
    if (wake_ >= 0) {
      SDL_DelEventWatch(markWake, this);
      ::close(wake_);
    }
    for (auto& [top, window] : windows_) SDL_DestroyWindow(window);
    for (auto& [shape, cursor] : cursors_) SDL_FreeCursor(cursor);
    SDL_Quit();
  }
  const char* name() const override { return "sdl"; }

  void show(HWND top, const gdi::Surface& picture, const RECT& screen, const char* title, bool visible) override {
    SDL_Window* window = windowFor(top, screen);
    if (!window) return;
    if (!visible) {
      SDL_HideWindow(window);
      return;
    }
    placeWindow(window, screen, title);
    SDL_Surface* target = SDL_GetWindowSurface(window);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.pixels.data()),
                                                             picture.width, picture.height, 32, picture.width * 4,
                                                             SDL_PIXELFORMAT_RGB888);
    if (target && source) {
      if (scale_ == 1) SDL_BlitSurface(source, nullptr, target, nullptr);
      else SDL_BlitScaled(source, nullptr, target, nullptr);  // nearest pixel: squares, no blur
      SDL_UpdateWindowSurface(window);
    }
    if (source) SDL_FreeSurface(source);
  }

  // A native window that goes may have held the keyboard (the window
  // system gives it to a window it maps); it goes back to the active
  // window's, or the keys that follow would reach no window at all.
  void forget(HWND top) override {
    auto it = windows_.find(top);
    if (it == windows_.end()) return;
    SDL_DestroyWindow(it->second);
    windows_.erase(it);
    HWND active = GetActiveWindow();
    auto keeper = windows_.find(active);
    if (keeper != windows_.end() && (SDL_GetWindowFlags(keeper->second) & SDL_WINDOW_SHOWN))
      SDL_SetWindowInputFocus(keeper->second);
  }

  bool putHostClipboard(const std::string& utf8) override { return SDL_SetClipboardText(utf8.c_str()) == 0; }

  bool hostClipboard(std::string* utf8) override {
    if (!SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    *utf8 = text;
    SDL_free(text);
    return !utf8->empty();
  }

  void allowScreenSaver(bool allowed) override {
    if (allowed) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
  }

  void showCursor(HCURSOR cursor) override {
    if (cursor == shownCursor_) return;
    shownCursor_ = cursor;
    SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
    for (const CursorShape& c : kCursorShapes)
      if (LoadCursor(0, c.name) == cursor) shape = c.shape;
    SDL_Cursor*& made = cursors_[shape];
    if (!made) made = SDL_CreateSystemCursor(shape);
    if (made) SDL_SetCursor(made);  // a driver without cursors keeps its own
  }

  // SDL calls its event watches before the event enters its queue, so a
  // wake-up may come a moment before the event can be read: after one, look
  // again shortly instead of sleeping without a limit.
  DWORD pumpEvents() override {
    bool woken = drainWake();
    tPumping = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    tPumping = false;
    return canSleep() && !woken ? INFINITE : kEventInterval;
  }

 private:
  // Called by SDL on the pushing thread, under SDL's lock: only marks.
  static int SDLCALL markWake(void* self, SDL_Event*) {
    if (tPumping) return 0;
    uint64_t one = 1;
    ssize_t wrote = ::write(static_cast<SdlBackend*>(self)->wake_, &one, sizeof one);
    (void)wrote;  // a full counter already means "wake up"
    return 0;
  }

  // The wake-up only ends the poll; the idle wait that follows reads SDL's
  // events and, having been woken, looks again shortly.
  static void onReady(int, UINT, void*) {}

  bool drainWake() {
    uint64_t count;
    bool woken = false;
    while (wake_ >= 0 && ::read(wake_, &count, sizeof count) > 0) woken = true;
    return woken;
  }

  bool canSleep() const { return wakeWatch_ && (nativeWatch_ || sdlDriverPushesAllEvents()); }

  // Only what changed is told to the window system: placing a window again
  // where it is may still restack it there, and on X11 two windows that
  // overlap (a menu over its owner) would then expose each other for ever.
  // Native pixels are the platform's times the scale.
  void placeWindow(SDL_Window* window, const RECT& screen, const char* title) const {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    int left = screen.left * scale_, top = screen.top * scale_;
    int width = (screen.right - screen.left) * scale_, height = (screen.bottom - screen.top) * scale_;
    if (std::strcmp(SDL_GetWindowTitle(window), title) != 0) SDL_SetWindowTitle(window, title);
    if (x != left || y != top) SDL_SetWindowPosition(window, left, top);
    if (w != width || h != height) SDL_SetWindowSize(window, width, height);
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(window);
  }

  // The connection is known once a native window exists; before that no
  // input can arrive through it.
  void watchNativeConnection(SDL_Window* window) {
    if (nativeWatch_ || sdlDriverPushesAllEvents()) return;
    int fd = sdlNativeDescriptor(window);
    if (fd >= 0) nativeWatch_ = PlatformAddWatch(fd, PLATFORM_WATCH_READ, onReady, this);
  }

  SDL_Window* windowFor(HWND top, const RECT& screen) {
    auto it = windows_.find(top);
    if (it != windows_.end()) return it->second;
    // A menu's window is a pop-up of the window system's own kind, which
    // leaves the keyboard with the owner's window.
    Uint32 kind = user::isMenuPopupWindow(top) ? SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR : 0;
    SDL_Window* made = SDL_CreateWindow("", screen.left * scale_, screen.top * scale_,
                                        std::max(1, int(screen.right - screen.left) * scale_),
                                        std::max(1, int(screen.bottom - screen.top) * scale_),
                                        SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | kind);
    if (made) {
      windows_[top] = made;
      watchNativeConnection(made);
    }
    return made;
  }

  HWND topOf(Uint32 windowId) const {
    for (const auto& [top, window] : windows_)
      if (SDL_GetWindowID(window) == windowId) return top;
    return 0;
  }

  // A native event's point is relative to where the native window was when
  // the event was made. A window dragged with the capture moves between
  // events, so then the pointer's place on the screen is asked for where the
  // driver knows it (X11 does; the dummy driver does not).
  POINT screenPoint(Uint32 windowId, int x, int y) const {
    if (globalPointer_ && GetCapture()) {
      int gx = 0, gy = 0;
      SDL_GetGlobalMouseState(&gx, &gy);
      return {gx / scale_, gy / scale_};
    }
    HWND top = topOf(windowId);
    RECT r = top ? user::windowScreenRect(top) : RECT{0, 0, 0, 0};
    return {r.left + x / scale_, r.top + y / scale_};
  }

  // Alt on the left (not AltGr, which types) and Ctrl make keys commands.
  static bool commandKeysHeld() {
    SDL_Keymod mods = SDL_GetModState();
    return (mods & (KMOD_LALT | KMOD_CTRL)) && !(mods & (KMOD_RALT | KMOD_MODE));
  }

  static WPARAM buttons(Uint32 state) {
    return WPARAM(((state & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0) | ((state & SDL_BUTTON_RMASK) ? MK_RBUTTON : 0));
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_MOUSEMOTION:
        user::queueInput({WM_MOUSEMOVE, buttons(event.motion.state), 0,
                          screenPoint(event.motion.windowID, event.motion.x, event.motion.y)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        bool left = event.button.button == SDL_BUTTON_LEFT;
        if (!left && event.button.button != SDL_BUTTON_RIGHT) break;
        UINT message = left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        user::queueInput({message, WPARAM(down ? (left ? MK_LBUTTON : MK_RBUTTON) : 0), 0,
                          screenPoint(event.button.windowID, event.button.x, event.button.y)});
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        UINT vk = virtualKeyOf(event.key.keysym.sym);
        if (!vk) break;
        bool down = event.type == SDL_KEYDOWN;
        LPARAM flags = 1 | user::kHostTypesCharacter;
        if (event.key.keysym.mod & KMOD_LALT) flags |= 1L << 29;
        if (event.key.repeat) flags |= 1L << 30;
        if (!down) flags |= (1L << 30) | (1L << 31);
        user::queueInput({UINT(down ? WM_KEYDOWN : WM_KEYUP), WPARAM(vk), flags, {0, 0}});
        break;
      }
      case SDL_TEXTINPUT:
        if (!commandKeysHeld()) user::queueHostText(event.text.text);
        break;
      case SDL_MOUSEWHEEL: {
        int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        user::queueWheel(screenPoint(event.wheel.windowID, event.wheel.mouseX, event.wheel.mouseY), notches);
        break;
      }
      // Files dropped from the desktop arrive one by one between a begin
      // and a complete event and are delivered as one drop where the
      // pointer is; a drop the platform refuses beeps.
      case SDL_DROPBEGIN:
        dropped_.clear();
        inDrop_ = true;
        break;
      case SDL_DROPFILE:
        if (event.drop.file) {
          dropped_.emplace_back(event.drop.file);
          SDL_free(event.drop.file);
        }
        if (!inDrop_) deliverDrop(event.drop.windowID);
        break;
      case SDL_DROPCOMPLETE: deliverDrop(event.drop.windowID); break;
      case SDL_QUIT: PlatformEndSession(); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          if (HWND top = topOf(event.window.windowID)) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          if (HWND top = topOf(event.window.windowID)) markDirty(top);
        }
        break;
      default: break;
    }
  }

  void deliverDrop(Uint32 windowId) {
    std::vector<std::string> paths = std::move(dropped_);
    dropped_.clear();
    inDrop_ = false;
    HWND top = topOf(windowId);
    if (paths.empty() || !top) return;
    // Where the pointer is; a driver that cannot tell drops on the middle of
    // the window the files came to.
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    RECT r = user::windowScreenRect(top);
    POINT at{x / scale_, y / scale_};
    if (at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom)
      at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (shell::dropHostPaths(at, top, paths, nullptr) != 0) MessageBeep(0);
  }

  std::map<HWND, SDL_Window*> windows_;
  std::map<SDL_SystemCursor, SDL_Cursor*> cursors_;
  bool globalPointer_ = false;
  HCURSOR shownCursor_ = 0;
  std::vector<std::string> dropped_;
  bool inDrop_ = false;
  int wake_;
  int scale_;
  UINT wakeWatch_ = 0;
  UINT nativeWatch_ = 0;
};

}  // namespace

Backend* makeSdlBackend() {
#ifdef SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE
  // Closing the last window is that window's close request, not the end of
  // the session.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {  // no screen here: stay headless
    SDL_Quit();
    return nullptr;
  }
  return new SdlBackend();
}

}  // namespace platform::display

#else

#include "display/backend.h"

namespace platform::display {
Backend* makeSdlBackend() { return nullptr; }
}  // namespace platform::display

#endif
