// FTPWIN's main window logged in to vsftpd on loopback, driven as a person
// would through the headless display:
//  - a folder of 32,000 files listed into the server pane (the whole
//    refresh, and the part after the listing's end: the list drawn again
//    and painted), re-sorted by each order, and scrolled page by page;
//  - the share of a core the logged-in window takes while it waits;
//  - one large get through the window beside ftpcore_transfer_bench's
//    download figure, both in this run, and their ratio.
//
// Usage: ftpwin_main_window_bench [SIZE_BYTES]   (1 GiB)
// Build without sanitizers for figures worth comparing.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <platform/display.h>

#include "main_window/main_window_ids.h"
#include "support/main_window_driver.h"
#include "test_home.h"
#include "transfer_peer.h"

namespace {

using ftpwintest::MainWindowDriver;

constexpr int kEntries = 32000;
constexpr unsigned kIdleMs = 3000;
constexpr UINT kIdleTimer = 77;
constexpr double kMiB = 1024.0 * 1024.0;
// The get through the window may lose this share to the engine's figure.
constexpr double kAllowedLoss = 0.10;

struct Clocks {
  double wall, cpu;
};

double seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

Clocks now() { return {seconds(CLOCK_MONOTONIC), seconds(CLOCK_PROCESS_CPUTIME_ID)}; }

Clocks since(const Clocks& start) {
  const Clocks end = now();
  return {end.wall - start.wall, end.cpu - start.cpu};
}

void writeListingFolder(ftptest::WritableVsftpd& server) {
  for (int i = 0; i < kEntries; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "entry_%05d.txt", (i * 7919) % kEntries);  // not in name order
    FILE* out = std::fopen(server.rootFile(name).c_str(), "wb");
    if (!out) continue;
    std::fprintf(out, "%*d\n", i % 97, i);  // sizes that sort differently from the names
    std::fclose(out);
  }
}

void writeSource(const std::string& path, unsigned long long size) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  std::mt19937_64 generator(21);
  std::vector<unsigned long long> block(1 << 17);
  for (unsigned long long done = 0; done < size;) {
    for (auto& word : block) word = generator();
    const size_t bytes = size_t(std::min<unsigned long long>(size - done, block.size() * 8));
    std::fwrite(block.data(), 1, bytes, out);
    done += bytes;
  }
  std::fclose(out);
}

bool sameFiles(const std::string& a, const std::string& b) {
  const std::string command = "cmp -s '" + a + "' '" + b + "'";
  return std::system(command.c_str()) == 0;
}

HWND innerList(MainWindowDriver& d) { return GetWindow(d.control(ftpwin::kIdServerList), GW_CHILD); }

int rows(MainWindowDriver& d) { return int(SendMessage(innerList(d), LB_GETCOUNT, 0, 0)); }

// What the window does once the last entry came in: the list, drawn off
// while it filled, is drawn again and painted.
Clocks paintAfterListing(MainWindowDriver& d) {
  HWND list = d.control(ftpwin::kIdServerList);
  SendMessage(list, FILELIST_REDRAW, 0, 0);
  const Clocks start = now();
  SendMessage(list, FILELIST_REDRAW, 1, 0);
  UpdateWindow(innerList(d));
  return since(start);
}

bool measureListing(MainWindowDriver& d) {
  const Clocks refresh = [&] {
    // With both edits empty the window asks which side: the server.
    d.answer = [](const std::string&) { return ftpwin::kSideButtonServer; };
    const Clocks start = now();
    d.chooseMenu(ftpwin::kCmdRefresh);
    UpdateWindow(innerList(d));
    return since(start);
  }();
  d.answer = nullptr;
  d.boxes.clear();
  const int shown = rows(d);
  std::printf("listing of %d entries: %d rows; refresh to painted list %.3f s (CPU %.3f s)\n", kEntries, shown,
              refresh.wall, refresh.cpu);
  const Clocks paint = paintAfterListing(d);
  std::printf("  listing's end to painted list: %.2f ms\n", paint.wall * 1e3);
  static const char* const kOrders[] = {"size", "date", "name", "type"};
  for (int i = 0; i < 4; ++i) {
    const Clocks start = now();
    d.chooseMenu(ftpwin::kCmdSortServerSize + i);
    UpdateWindow(innerList(d));
    const Clocks sort = since(start);
    std::printf("  re-sort by %-4s (listed again by the server): %.3f s (CPU %.3f s), %d rows\n", kOrders[i], sort.wall,
                sort.cpu, rows(d));
  }
  return shown >= kEntries && d.boxes.empty();
}

void measureScroll(MainWindowDriver& d) {
  HWND inner = innerList(d);
  SendMessage(inner, WM_VSCROLL, SB_TOP, 0);
  UpdateWindow(inner);
  int pages = 0;
  const Clocks start = now();
  for (int last = -1, top = 0; top != last; ++pages) {
    last = top;
    SendMessage(inner, WM_VSCROLL, SB_PAGEDOWN, 0);
    UpdateWindow(inner);
    top = int(SendMessage(inner, LB_GETTOPINDEX, 0, 0));
  }
  const Clocks paging = since(start);
  const Clocks jumpStart = now();
  SendMessage(inner, WM_VSCROLL, SB_TOP, 0);
  UpdateWindow(inner);
  const Clocks jump = since(jumpStart);
  std::printf("  scroll top to bottom: %d pages in %.3f s (%.3f ms a page); back to the top %.2f ms\n", pages,
              paging.wall, pages ? paging.wall * 1e3 / pages : 0.0, jump.wall * 1e3);
}

// The window waits in the message loop, its keep-alive and status timers
// running, until a timer ends the wait.
void measureIdle(MainWindowDriver& d) {
  static bool done = false;
  done = false;
  SetTimer(0, kIdleTimer, kIdleMs, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    done = true;
  });
  const Clocks start = now();
  MSG msg;
  while (!done && GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  const Clocks idle = since(start);
  std::printf("idle main window, logged in, %.1f s: %.2f %% of a core (still logged in: %s)\n", idle.wall,
              idle.wall > 0 ? 100.0 * idle.cpu / idle.wall : 0.0, d.settings().loggedIn ? "yes" : "no");
}

// ftpcore_transfer_bench's median download over Windows Sockets, run once
// for the same size; its own lines are passed on.
double engineDownload(unsigned long long size) {
  const std::string command = std::string(ENGINE_TRANSFER_BENCH) + " " + std::to_string(size) + " 1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  double figure = 0;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::printf("  | %s", line);
    double value = 0;
    if (std::sscanf(line, "median Windows Sockets : download %lf", &value) == 1) figure = value;
  }
  pclose(pipe);
  return figure;
}

bool measureGet(MainWindowDriver& d, ftptest::WritableVsftpd& server, const std::string& clientFile,
                unsigned long long size) {
  d.boxes.clear();
  d.type(ftpwin::kIdServerNames, "big.bin");
  const Clocks start = now();
  d.clickTool(ftpwin::kToolGet);
  const Clocks get = since(start);
  const bool same = sameFiles(clientFile, server.rootFile("big.bin"));
  std::remove(clientFile.c_str());
  const double window = double(size) / kMiB / get.wall;
  std::printf("get of %llu bytes through the window: %.1f MiB/s (CPU %.2f s/GiB), copy matches: %s, boxes: %zu\n", size,
              window, get.cpu * double(1ull << 30) / double(size), same ? "yes" : "NO", d.boxes.size());
  std::remove(server.rootFile("big.bin").c_str());  // the engine's benchmark writes its own
  std::fflush(stdout);
  const double engine = engineDownload(size);
  const double ratio = engine > 0 ? window / engine : 0;
  std::printf("window / ftpcore_transfer_bench download: %.1f / %.1f MiB/s = %.2f (%s the %.0f %% allowed)\n", window,
              engine, ratio, ratio >= 1.0 - kAllowedLoss ? "within" : "OUTSIDE", kAllowedLoss * 100);
  return same && ratio >= 1.0 - kAllowedLoss;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long long size = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1ull << 30;
  if (size == 0 || size > 0xFFFFFFFFull) {
    std::fprintf(stderr, "usage: %s [SIZE_BYTES (1..4294967295, default 1 GiB)]\n", argv[0]);
    return 2;
  }
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  ftptest::WritableVsftpd server;
  if (!server.running()) {
    std::fprintf(stderr, "vsftpd did not start\n");
    return 1;
  }
  writeListingFolder(server);
  MainWindowDriver driver(server.port(), client.path());
  if (!driver.ready()) {
    std::fprintf(stderr, "the main window did not come up\n");
    return 1;
  }
  driver.settings().enums[FTPE_TRANSFER_METHOD] = 'I';
  driver.loginAnonymous();
  if (!driver.settings().loggedIn) {
    std::fprintf(stderr, "no login to vsftpd\n");
    return 1;
  }
  bool good = measureListing(driver);
  measureScroll(driver);
  measureIdle(driver);
  writeSource(server.rootFile("big.bin"), size);
  good = measureGet(driver, server, client.file("big.bin"), size) && good;
  std::printf("all figures taken as planned: %s\n", good ? "yes" : "NO");
  return good ? 0 : 1;
}
