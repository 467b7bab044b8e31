// What waiting costs: the CPU time of an idle wait with nothing to do, and
// the time from a post on another thread to its dispatch on the queue's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

#include <platform/user.h>

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_IdleWaitTwoSeconds(benchmark::State& state) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    double cpuBefore = cpuSeconds();
    auto wallBefore = std::chrono::steady_clock::now();
    PlatformIdleWait(2000);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    cpu += cpuSeconds() - cpuBefore;
  }
  state.counters["wall_s"] = wall / double(state.iterations());
  state.counters["cpu_s"] = cpu / double(state.iterations());
  state.counters["cpu_share_%"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_IdleWaitTwoSeconds)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

LRESULT CALLBACK sinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

void BM_PostFromThreadToDispatch(benchmark::State& state) {
  WNDCLASS wc{};
  wc.lpfnWndProc = sinkProc;
  wc.lpszClassName = "benchSink";
  RegisterClass(&wc);
  HWND window = CreateWindow("benchSink", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);

  std::binary_semaphore go{0};
  std::atomic<bool> stop{false};
  std::thread poster([&] {
    for (;;) {
      go.acquire();
      if (stop) return;
      auto sent = std::chrono::steady_clock::now().time_since_epoch().count();
      PostMessage(window, WM_USER + 1, 0, LPARAM(sent));
    }
  });
  for (auto _ : state) {
    go.release();
    MSG msg;
    GetMessage(&msg, 0, 0, 0);  // sleeps in the idle wait until the post wakes it
    DispatchMessage(&msg);
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::chrono::steady_clock::duration latency(now - msg.lParam);
    state.SetIterationTime(std::chrono::duration<double>(latency).count());
  }
  stop = true;
  go.release();
  poster.join();
  DestroyWindow(window);
}
BENCHMARK(BM_PostFromThreadToDispatch)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
