// Sequential stream throughput: a large file written and read back through
// QFILEWRITE and QFILEREAD in blocks of the given size. The file lives in
// $ONDREL_BENCH_DIR (default: a fresh folder under /tmp), mapped as D:.
#include <benchmark/benchmark.h>
#include <filekit.h>
#include <platform/dos.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kFileSize = 256u << 20;

const std::string& benchDir() {
  static std::string dir = [] {
    if (const char* given = std::getenv("ONDREL_BENCH_DIR"); given && *given) return std::string(given);
    char pattern[] = "/tmp/ondrel-bench-XXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp");
  }();
  return dir;
}

bool mapDrive() {
  static bool mapped = PlatformDosMapDrive(3, benchDir().c_str()) && DosSetDrive(3) == DOSERR_NONE;
  return mapped;
}

void writeFile(benchmark::State& state, WORD block) {
  std::vector<char> data(block, 'w');
  for (auto _ : state) {
    QFILEHANDLE stream = QFILECREATE("D:\\BENCH.DAT", 1);
    if (!stream) {
      state.SkipWithError("cannot create the file");
      return;
    }
    for (DWORD done = 0; done < kFileSize; done += block) {
      if (QFILEWRITE(stream, data.data(), block) != block) {
        state.SkipWithError("write failed");
        break;
      }
    }
    if (!QFILECLOSE(stream)) state.SkipWithError("close failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}

void BM_StreamWrite(benchmark::State& state) {
  if (!mapDrive()) return state.SkipWithError("cannot map the drive");
  writeFile(state, static_cast<WORD>(state.range(0)));
}

void BM_StreamRead(benchmark::State& state) {
  if (!mapDrive()) return state.SkipWithError("cannot map the drive");
  WORD block = static_cast<WORD>(state.range(0));
  std::vector<char> data(block);
  int64_t total = 0;
  for (auto _ : state) {
    QFILEHANDLE stream = QFILEOPEN("D:\\BENCH.DAT", 0);
    if (!stream) {
      state.SkipWithError("cannot open the file (run the write benchmark first)");
      return;
    }
    for (int n; (n = QFILEREAD(stream, data.data(), block)) > 0;) total += n;
    QFILECLOSE(stream);
  }
  state.SetBytesProcessed(total);
}

}  // namespace

BENCHMARK(BM_StreamWrite)->Arg(4096)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamRead)->Arg(4096)->Arg(32768)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
