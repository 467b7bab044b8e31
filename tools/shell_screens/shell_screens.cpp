// Writes pictures of the platform's shell services, drawn by the headless
// display, so that a person can judge them:
//   shell_screens [folder]   (default: the current folder)
// fixed_font.png: a text in the suite's fixed font (the font file beside the
// libraries, added as the preview adds it).
#include <cstdio>
#include <filesystem>
#include <string>

#include <platform/display.h>
#include <platform/gdi.h>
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

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string font = folder + "/fixed_font.png";
  bool fontSaved = fixedFont(font);
  std::printf("%s %s\n", font.c_str(), fontSaved ? "written" : "FAILED");
  return fontSaved ? 0 : 1;
}
