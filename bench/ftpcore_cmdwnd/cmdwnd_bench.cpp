// Appends 100,000 lines of listing-like text to a command window on the
// headless display, at the default scroll batch, and prints for each block
// of 5,000 lines the time per line, the memory the process holds and the
// platform's live memory blocks. Past the first 1,000 lines the window
// drops one line for each it adds, so the last two columns must stay flat
// and the time per line must not grow.
//   ftpcore_cmdwnd_bench [LINES [SCROLL-BATCH]]
#include <ftpcore.h>
#include <platform/display.h>
#include <platform/testing.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr long kDefaultLines = 100000;
constexpr long kBlock = 5000;

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string lineOf(long i) {
  char text[128];
  std::snprintf(text, sizeof text, "-rw-r--r--   1 ftp      ftp      %9ld Mar %2ld 12:%02ld file_%06ld.dat", i * 37,
                i % 28 + 1, i % 60, i);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  long total = argc > 1 ? std::atol(argv[1]) : kDefaultLines;
  long batch = argc > 2 ? std::atol(argv[2]) : 0;
  HWND owner = CreateWindow("static", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 400, 0, 0, 0, nullptr);
  HWND window = CreateWindow(FTPCWND_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 630, 380, owner, HMENU(1104), 0, nullptr);
  if (!window) {
    std::fprintf(stderr, "no command window\n");
    return 1;
  }
  if (batch > 0) SendMessage(window, FTPCWND_SET_SCROLL_BATCH, WPARAM(batch), 0);
  std::printf("scroll batch %ld\n", long(SendMessage(window, FTPCWND_GET_SCROLL_BATCH, 0, 0)));
  std::printf("%10s %14s %12s %12s\n", "lines", "us per line", "RSS KiB", "blocks");
  auto start = std::chrono::steady_clock::now();
  for (long i = 1; i <= total; ++i) {
    std::string line = lineOf(i);
    SendMessage(window, FTPCWND_ADD_LINE, WORD(i % 7), LPARAM(line.c_str()));
    if (i % kBlock) continue;
    PlatformPumpMessages(0);
    auto now = std::chrono::steady_clock::now();
    double us = std::chrono::duration<double, std::micro>(now - start).count() / double(kBlock);
    std::printf("%10ld %14.2f %12ld %12lu\n", i, us, residentKilobytes(),
                static_cast<unsigned long>(PlatformLiveAllocations()));
    start = std::chrono::steady_clock::now();
  }
  // The newest line reads back whole (and the engine is really linked in).
  FTPRESETHOSTRESPONSE(window);
  std::string last = lineOf(total + 1);
  SendMessage(window, FTPCWND_ADD_LINE, 1, LPARAM(last.c_str()));
  char back[128] = "";
  bool same = FTPGETHOSTRESPONSE(window, back, sizeof back) == 1 && last == back;
  DestroyWindow(owner);
  if (!same) std::fprintf(stderr, "the last line did not read back\n");
  return same ? 0 : 1;
}
