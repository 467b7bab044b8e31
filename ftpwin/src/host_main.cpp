// The host's main: an optional "--show MODE" for the first window, then the
// user's arguments, which the platform's program entry hands on whole.
#include <ftpwin.h>
#include <platform/kernel.h>
#include <platform/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct ShowName {
  const char* name;
  int mode;
};
constexpr ShowName kShowNames[] = {
    {"normal", SW_SHOWNORMAL},
    {"minimized", SW_SHOWMINIMIZED},
    {"maximized", SW_SHOWMAXIMIZED},
    {"minimized-inactive", SW_SHOWMINNOACTIVE},
};
constexpr int kLastShowMode = SW_RESTORE;

// A name of kShowNames or a number 0..9; -2 when it is neither.
int showModeOf(const char* text) {
  for (const ShowName& show : kShowNames)
    if (std::strcmp(text, show.name) == 0) return show.mode;
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end || number < 0 || number > kLastShowMode) return -2;
  return int(number);
}

}  // namespace

int FtpwinHostMain(int argc, char** argv) {
  int showMode = PLATFORM_DEFAULT_SHOW;
  std::vector<char*> arguments(argv, argv + argc);
  if (arguments.size() >= 3 && std::strcmp(arguments[1], "--show") == 0) {
    showMode = showModeOf(arguments[2]);
    if (showMode == -2) {
      std::fprintf(stderr, "ftpwin: --show takes normal, minimized, maximized, minimized-inactive or 0..9\n");
      return FTPWIN_EXIT_FAILED;
    }
    arguments.erase(arguments.begin() + 1, arguments.begin() + 3);
  }
  arguments.push_back(nullptr);
  return PlatformRunProgram(FtpwinMain, FtpwinInstance(), int(arguments.size() - 1), arguments.data(), showMode);
}
