// Input as SDL gives it, on SDL's dummy video driver: characters from SDL's
// text events in any layout, converted to code page 1252; the wheel
// scrolling the list under the pointer; the clipboard handed to the host and
// taken from it; the screen saver held off only while asked.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <platform/kernel.h>

#include "gui_test_support.h"

namespace {

const bool kEnvironment = [] {
  setenv("ONDREL_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  return true;
}();

SDL_Window* nativeWindowTitled(const char* title) {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), title) == 0) return w;
  return nullptr;
}

void pushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kEnvironment);
    ASSERT_STREQ(PlatformDisplayName(), "sdl");
  }
  // The clipboard outlives every window: what a test put there goes.
  void TearDown() override {
    if (OpenClipboard(0)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  HWND show(int templateId, const char* title) {
    HWND dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(templateId), 0, guitest::recordingDialog);
    ShowWindow(dialog, SW_SHOW);
    guitest::pump();
    guitest::pump();
    native = nativeWindowTitled(title);
    return dialog;
  }
  void pumpTwice() {
    guitest::pump();
    guitest::pump();
  }
  SDL_Window* native = nullptr;
};

TEST_F(SdlInput, TextEventsTypeEveryCharacterCodePage1252HoldsAndDropTheRest) {
  HWND dialog = show(100, "Sample");
  ASSERT_NE(native, nullptr);
  HWND edit = GetDlgItem(dialog, 102);
  SetFocus(edit);
  // A French, a German and a euro key, then a snowman and a emoji that no
  // ANSI form holds, then a key whose text event brings the letter.
  pushText("\xC3\xA9");              // é
  pushText("\xC3\x9F\xE2\x82\xAC");  // ß€
  pushText("\xE2\x98\x83");          // the snowman: left out
  pushText("\xF0\x9F\x98\x80");      // an emoji: left out
  pushKey(SDL_KEYDOWN, SDLK_a);
  pushText("a");
  pushKey(SDL_KEYUP, SDLK_a);
  pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);  // keys without text still act
  pushKey(SDL_KEYUP, SDLK_BACKSPACE);
  pushText("z");
  pumpTwice();
  EXPECT_EQ(guitest::textOf(edit), "\xE9\xDF\x80z");
  DestroyWindow(dialog);
}

TEST_F(SdlInput, TheWheelScrollsTheListUnderThePointer) {
  HWND dialog = show(200, "Lists");
  ASSERT_NE(native, nullptr);
  HWND list = GetDlgItem(dialog, 202);
  for (int i = 0; i < 40; ++i) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
  RECT window, r;
  GetWindowRect(dialog, &window);
  GetWindowRect(list, &r);
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(native);
  e.wheel.y = -2;  // two notches towards the person: down
  e.wheel.mouseX = (r.left + r.right) / 2 - window.left;
  e.wheel.mouseY = (r.top + r.bottom) / 2 - window.top;
  SDL_PushEvent(&e);
  pumpTwice();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 6);
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, 201), LB_GETTOPINDEX, 0, 0), 0);  // the other list stays
  e.wheel.y = 1;
  SDL_PushEvent(&e);
  pumpTwice();
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
  DestroyWindow(dialog);
}

std::string clipboardText() {
  std::string text;
  if (!OpenClipboard(0)) return "(not open)";
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void putClipboard(const char* ansi) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(std::strlen(ansi) + 1));
  std::strcpy(static_cast<char*>(GlobalLock(block)), ansi);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

TEST_F(SdlInput, TheClipboardGoesToTheHostAsUtf8AndComesBackAsCodePage1252) {
  // The inside path first: what is put is what is read, CR LF and all.
  putClipboard("caf\xE9\r\n\x80 5");
  EXPECT_EQ(clipboardText(), "caf\xE9\r\n\x80 5");
  // SDL's dummy driver has no clipboard of a desktop; SDL keeps the text
  // itself, so what reaches it is what a desktop's clipboard would get.
  if (!SDL_HasClipboardText()) GTEST_SKIP() << "this SDL video driver keeps no clipboard text: host side not checked";
  char* host = SDL_GetClipboardText();
  EXPECT_STREQ(host, "caf\xC3\xA9\n\xE2\x82\xAC 5");
  SDL_free(host);
  ASSERT_EQ(SDL_SetClipboardText("na\xC3\xAFve\nline \xE2\x98\x83two"), 0);
  EXPECT_EQ(clipboardText(), "na\xEFve\r\nline two");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(SdlInput, TheScreenSaverIsHeldOffOnlyWhileAHoldLasts) {
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  EXPECT_EQ(PlatformHoldScreenSaver(TRUE), 1);
  EXPECT_EQ(PlatformHoldScreenSaver(TRUE), 2);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  EXPECT_EQ(PlatformHoldScreenSaver(FALSE), 1);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  EXPECT_EQ(PlatformHoldScreenSaver(FALSE), 0);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  EXPECT_EQ(PlatformHoldScreenSaver(FALSE), 0);  // an extra end does not count below zero
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

}  // namespace
