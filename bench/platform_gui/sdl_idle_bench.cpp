// How much of a core an idle window costs while SDL2 is the display (on
// SDL's dummy driver, so no screen is needed): a visible window waits for
// two seconds with nothing to do until a timer ends the wait. A display that
// looked at SDL every few milliseconds shows as a share above zero; one that
// sleeps in poll until an event, close to nothing. The same for an open
// pop-up menu, whose loop must sleep too.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string_view>

#include <platform/display.h>
#include <platform/user.h>

namespace {

double seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

LRESULT CALLBACK idleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

HWND idleWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = idleProc;
  wc.lpszClassName = "benchSdlIdle";
  RegisterClass(&wc);
  return CreateWindow("benchSdlIdle", "Idle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, 0, 0, nullptr);
}

void BM_IdleSdlWindow(benchmark::State& state) {
  setenv("ONDREL_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  HWND window = idleWindow();
  PlatformPumpMessages(0);
  if (std::string_view(PlatformDisplayName()) != "sdl") state.SkipWithError("SDL2 could not start here");
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    SetTimer(window, 1, UINT(state.range(0)), nullptr);
    double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID), wallStart = seconds(CLOCK_MONOTONIC);
    MSG msg{};
    while (GetMessage(&msg, 0, 0, 0) && !(msg.message == WM_TIMER && msg.hwnd == window)) DispatchMessage(&msg);
    cpu += seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    wall += seconds(CLOCK_MONOTONIC) - wallStart;
    KillTimer(window, 1);
  }
  state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
  DestroyWindow(window);
}
BENCHMARK(BM_IdleSdlWindow)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// An open pop-up menu waiting for input: the menu loop must sleep in the
// idle wait as a modal dialog does. A timer presses Escape to close it.
void CALLBACK pressEscape(HWND window, UINT, UINT id, DWORD) {
  KillTimer(window, id);
  PlatformPressKey(VK_ESCAPE, 0);
}

void BM_OpenMenuWaitingForInput(benchmark::State& state) {
  setenv("ONDREL_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  HWND window = idleWindow();
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "&Waiting");
  AppendMenu(menu, MF_STRING, 2, "&Still waiting");
  PlatformPumpMessages(0);
  if (std::string_view(PlatformDisplayName()) != "sdl") state.SkipWithError("SDL2 could not start here");
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    SetTimer(window, 1, UINT(state.range(0)), pressEscape);
    double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID), wallStart = seconds(CLOCK_MONOTONIC);
    TrackPopupMenu(menu, TPM_LEFTALIGN, 60, 60, 0, window, nullptr);
    cpu += seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    wall += seconds(CLOCK_MONOTONIC) - wallStart;
  }
  state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
  DestroyMenu(menu);
  DestroyWindow(window);
}
BENCHMARK(BM_OpenMenuWaitingForInput)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
