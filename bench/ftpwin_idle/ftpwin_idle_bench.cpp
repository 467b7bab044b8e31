// How much of a core FTPWIN costs while its main window waits for input,
// measured as the platform's modal-dialog benchmark measures a dialog: the
// process's CPU time against the time that passed while nothing happened.
// The same template run as a plain modal dialog gives the figure beside it.
#include <benchmark/benchmark.h>

#include <ftpwin.h>
#include <platform/display.h>
#include <platform/kernel.h>
#include <platform/user.h>

#include <ctime>
#include <filesystem>

#include "../../ftpwin/resources.h"
#include "test_home.h"

namespace {

double seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Measure {
  double cpuStart = 0, wallStart = 0, cpu = 0, wall = 0;
  void start() {
    cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    wallStart = seconds(CLOCK_MONOTONIC);
  }
  void stop() {
    cpu += seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    wall += seconds(CLOCK_MONOTONIC) - wallStart;
  }
  double share() const { return wall > 0 ? 100.0 * cpu / wall : 0; }
};

UINT gWaitMs = 0;
Measure* gMeasure = nullptr;
constexpr UINT kEndTimer = 1, kTickTimer = 2, kTickMs = 50;

// The reference: the main window's template as a plain modal dialog, a
// 50 ms tick running as a status window's clock would.
BOOL CALLBACK plainDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetTimer(dialog, kEndTimer, gWaitMs, nullptr);
    SetTimer(dialog, kTickTimer, kTickMs, nullptr);
    return TRUE;
  }
  if (message == WM_TIMER && wParam == kEndTimer) {
    KillTimer(dialog, kEndTimer);
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

LRESULT CALLBACK plainClass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(window, message, wParam, lParam);
}

void BM_PlainModalDialogWaitingForInput(benchmark::State& state) {
  gWaitMs = UINT(state.range(0));
  WNDCLASS wc{};
  wc.lpfnWndProc = plainClass;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = FtpwinInstance();
  wc.lpszClassName = "ftpwinmainwindow";
  RegisterClass(&wc);
  Measure measure;
  for (auto _ : state) {
    measure.start();
    const int result = DialogBoxParam(FtpwinInstance(), MAKEINTRESOURCE(IDD_MAINWINDOW), 0, plainDialog, 0);
    measure.stop();
    if (result != IDOK) state.SkipWithError("the dialog did not run");
  }
  UnregisterClass("ftpwinmainwindow", FtpwinInstance());
  state.counters["cpu_share_percent"] = measure.share();
}
BENCHMARK(BM_PlainModalDialogWaitingForInput)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// FTPWIN itself: from the moment its main window waits for input until a
// timer closes it, with its own timers and the session's sockets watched.
void CALLBACK closeMainWindow(HWND window, UINT, UINT id, DWORD) {
  KillTimer(window, id);
  gMeasure->stop();
  PostMessage(window, WM_CLOSE, 0, 0);
}

void startMeasuring(HWND dialog, void*) {
  char name[32] = "";
  GetClassName(dialog, name, sizeof name);
  if (std::string(name) != "ftpwinmainwindow") {
    PlatformAnswerWithDefault(dialog, nullptr);
    return;
  }
  SetTimer(dialog, kEndTimer, gWaitMs, closeMainWindow);
  gMeasure->start();
}

void BM_FtpwinMainWindowWaitingForInput(benchmark::State& state) {
  gWaitMs = UINT(state.range(0));
  platform::testing::ScopedPlatformHome home;
  PlatformReloadHome();
  WritePrivateProfileString("FTP Initialize", "Socket", "winsock", "qftp.ini");
  WritePrivateProfileString("FTP Initialize", "Mountain", "NO", "qftp.ini");
  if (!std::filesystem::exists(std::filesystem::path(PROGRAM_FOLDER) / "q_ftp.fon")) {
    std::filesystem::create_directories(home.windowsFile(""));
    std::filesystem::copy_file(FONT_STANDIN, home.windowsFile("q_ftp.fon"));
  }
  Measure measure;
  gMeasure = &measure;
  PlatformSetDialogResponder(startMeasuring, nullptr);
  for (auto _ : state) {
    char commandLine[] = "";
    if (FtpwinMain(FtpwinInstance(), 0, commandLine, SW_SHOWNORMAL) != FTPWIN_EXIT_OK)
      state.SkipWithError("FTPWIN did not run");
  }
  PlatformSetDialogResponder(nullptr, nullptr);
  gMeasure = nullptr;
  state.counters["cpu_share_percent"] = measure.share();
}
BENCHMARK(BM_FtpwinMainWindowWaitingForInput)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
