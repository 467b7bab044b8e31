// How much of a core a modal dialog costs while it waits for input: the
// dialog runs for a fixed time with nothing to do (a timer ends it), and the
// process's CPU time is compared with the time that passed. A loop that
// spins shows as a share near 100%; one that sleeps in the idle wait, near 0.
#include <benchmark/benchmark.h>

#include <ctime>

#include <platform/module.h>
#include <platform/user.h>

namespace {

double seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

UINT gWaitMs = 0;

// A second timer ticks every 50 ms, as a status window's clock would, so the
// measure includes the cost of waking up.
BOOL CALLBACK waitingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetTimer(dialog, 1, gWaitMs, nullptr);
    SetTimer(dialog, 2, 50, nullptr);
    return TRUE;
  }
  if (message == WM_TIMER && wParam == 1) {
    KillTimer(dialog, 1);
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

void BM_ModalDialogWaitingForInput(benchmark::State& state) {
  gWaitMs = UINT(state.range(0));
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID), wallStart = seconds(CLOCK_MONOTONIC);
    int result = DialogBoxParam(PlatformModuleInstance(), MAKEINTRESOURCE(1), 0, waitingDialog, 0);
    cpu += seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    wall += seconds(CLOCK_MONOTONIC) - wallStart;
    if (result != IDOK) state.SkipWithError("the dialog did not run");
  }
  state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_ModalDialogWaitingForInput)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

LRESULT CALLBACK quietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// GetMessage for one window while a message for another one waits: it must
// sleep until its own message comes (a timer here), not spin over the other.
void BM_FilteredGetMessageWithOthersWaiting(benchmark::State& state) {
  WNDCLASS wc{};
  wc.lpfnWndProc = quietProc;
  wc.lpszClassName = "benchQuiet";
  RegisterClass(&wc);
  HWND waiting = CreateWindow("benchQuiet", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  HWND other = CreateWindow("benchQuiet", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  PostMessage(other, WM_USER, 0, 0);
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    SetTimer(waiting, 1, UINT(state.range(0)), nullptr);
    double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID), wallStart = seconds(CLOCK_MONOTONIC);
    MSG msg;
    GetMessage(&msg, waiting, 0, 0);
    cpu += seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    wall += seconds(CLOCK_MONOTONIC) - wallStart;
    KillTimer(waiting, 1);
  }
  state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
  DestroyWindow(waiting);
  DestroyWindow(other);
}
BENCHMARK(BM_FilteredGetMessageWithOthersWaiting)
    ->Arg(500)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
