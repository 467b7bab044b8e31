// The file list at the size of a large server listing: 32,000 entries
// inserted in each sort order, the text of 10,000 selected names, and
// painting one page of a 32,000-entry list, still and while paging down.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <platform/display.h>
#include <platform/gdi.h>
#include <uikit.h>

namespace {

constexpr int kEntries = 32000;
constexpr int kSelected = 10000;

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

struct Entry {
  std::string name, type, size, date, time, attributes;
  DWORD bytes, stamp;
};

// Names, sizes and dates spread the way a listing spreads them, from a
// fixed seed so every run sorts the same entries.
std::vector<Entry> entries() {
  std::vector<Entry> out;
  DWORD seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < kEntries; ++i) {
    Entry e;
    char name[64];
    std::snprintf(name, sizeof name, "file_%08x_%d.%s", next(), i, (i % 7) ? "txt" : "tar.gz");
    e.name = name;
    e.type = (i % 10) ? "f" : "d";
    e.bytes = next();
    e.size = std::to_string(e.bytes);
    e.stamp = next();
    e.date = "12-31-94";
    e.time = "23:59";
    e.attributes = (i % 3) ? "rw-r--r--" : "rwxr-xr-x";
    out.push_back(std::move(e));
  }
  return out;
}

class Fixture {
 public:
  Fixture() {
    WNDCLASS wc{};
    wc.lpfnWndProc = hostProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "fileListBenchHost";
    RegisterClass(&wc);
    host = CreateWindow("fileListBenchHost", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
    list = CreateWindow("uikitQfilelist", "", WS_CHILD | WS_VISIBLE | 0x3E, 0, 0, 640, 480, host, HMENU(1), 0, nullptr);
    for (int column = 1; column < 6; ++column) SendMessage(list, FILELIST_COLUMNVISIBLE, WPARAM(column), 1);
    SendMessage(list, FILELIST_COLUMNALIGN, 2, 2);
    SendMessage(list, FILELIST_COLUMNALIGN, 4, 2);
    PlatformPumpMessages(0);
  }
  ~Fixture() { DestroyWindow(host); }
  void fill(const std::vector<Entry>& all, int order) const {
    SendMessage(list, FILELIST_REDRAW, FALSE, 0);
    SendMessage(list, FILELIST_RESET, 0, 0);
    for (const Entry& e : all)
      FILELISTADDITEM2(list, order, 0, e.name.c_str(), e.type.c_str(), e.size.c_str(), e.date.c_str(), e.time.c_str(),
                       e.attributes.c_str(), e.bytes, e.stamp, 0);
    SendMessage(list, FILELIST_REDRAW, TRUE, 0);
  }
  HWND inner() const { return GetWindow(list, GW_CHILD); }
  HWND host = 0, list = 0;
};

void BM_Insert32000(benchmark::State& state) {
  static const std::vector<Entry> all = entries();
  Fixture f;
  int order = int(state.range(0));
  for (auto _ : state) f.fill(all, order);
  if (SendMessage(f.inner(), LB_GETCOUNT, 0, 0) != kEntries) state.SkipWithError("the list did not take every entry");
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_Insert32000)->DenseRange(-8, -1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildNamesOf10000Selected(benchmark::State& state) {
  static const std::vector<Entry> all = entries();
  Fixture f;
  f.fill(all, FILELIST_SORT_NAME);
  for (int i = 0; i < kEntries && i / 3 < kSelected; i += 3) SendMessage(f.inner(), LB_SETSEL, TRUE, i);
  std::vector<char> buffer(1024);
  DWORD needed = 0;
  for (auto _ : state) {
    FILELISTBUILDLIST2(f.list, buffer.data(), 1023, '"', FALSE, '\\', '*', '?', &needed);
    buffer.resize(needed + 1);
    benchmark::DoNotOptimize(FILELISTBUILDLIST2(f.list, buffer.data(), needed + 1, '"', FALSE, '\\', '*', '?',
                                                &needed));
    buffer.resize(1024);
  }
  state.counters["text_bytes"] = double(needed);
}
BENCHMARK(BM_BuildNamesOf10000Selected)->Unit(benchmark::kMillisecond);

// One full repaint of the visible page of a 32,000-entry list.
void BM_PaintPage(benchmark::State& state) {
  static const std::vector<Entry> all = entries();
  Fixture f;
  f.fill(all, FILELIST_SORT_NAME_NOCASE);
  SendMessage(f.inner(), LB_SETTOPINDEX, kEntries / 2, 0);
  PlatformPumpMessages(0);
  for (auto _ : state) {
    InvalidateRect(f.inner(), nullptr, TRUE);
    UpdateWindow(f.inner());
  }
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMicrosecond);

// Page Down through the list: each key scrolls a page and paints it.
void BM_PageDown(benchmark::State& state) {
  static const std::vector<Entry> all = entries();
  Fixture f;
  f.fill(all, FILELIST_SORT_NAME_NOCASE);
  SetFocus(f.inner());
  PlatformPumpMessages(0);
  for (auto _ : state) {
    PlatformPressKey(VK_NEXT, 0);
    PlatformPumpMessages(0);
    if (SendMessage(f.inner(), LB_GETCARETINDEX, 0, 0) >= kEntries - 1) {
      state.PauseTiming();
      PlatformPressKey(VK_HOME, 0);
      PlatformPumpMessages(0);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
