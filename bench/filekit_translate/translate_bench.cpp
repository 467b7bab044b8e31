// Translation throughput of FILEKIT beside iconv(3) on the same 100 MB of
// Latin-1 text and of Shift_JIS text, in the same blocks.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <filekit.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kTextSize = 100u << 20;
constexpr size_t kBlock = 16000;  // the buffer call takes a 16-bit length

std::string repeatToSize(const std::string& line) {
  std::string text;
  text.reserve(kTextSize + line.size());
  while (text.size() < kTextSize) text += line;
  return text;
}

const std::string& latin1Text() {
  static const std::string text = repeatToSize(
      "Caf\xE9 cr\xE8me br\xFBl\xE9"
      "e, \xFC"
      "ber K\xF6ln und M\xE4rz: na\xEFve fa\xE7"
      "ade.\n");
  return text;
}

const std::string& shiftJisText() {
  // Kanji, kana and ASCII in one line, as Japanese text mixes them.
  static const std::string text = repeatToSize(
      "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 ABC 123 "
      "\x8a\xbf\x8e\x9a\x82\xc6\x82\xa9\x82\xc8\x81\x42\n");
  return text;
}

// Blocks end after a line end, so no character is cut.
template <typename F>
void inBlocks(const std::string& text, F convert) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.size(), at + kBlock);
    if (end < text.size()) end = text.rfind('\n', end - 1) + 1;
    convert(text.data() + at, end - at);
    at = end;
  }
}

void runFilekit(benchmark::State& state, const std::string& text, WORD flags, WORD set) {
  std::vector<char> out(65535);
  for (auto _ : state) {
    inBlocks(text, [&](const char* data, size_t length) {
      QFILETRANSLATEBUFFER(data, short(length), out.data(), WORD(out.size()), flags, set);
      benchmark::DoNotOptimize(out.data());
    });
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void runIconv(benchmark::State& state, const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) {
    state.SkipWithError("no converter");
    return;
  }
  std::vector<char> out(65535);
  for (auto _ : state) {
    inBlocks(text, [&](const char* data, size_t length) {
      char* in = const_cast<char*>(data);
      char* o = out.data();
      size_t inLeft = length, outLeft = out.size();
      iconv(cd, &in, &inLeft, &o, &outLeft);
      benchmark::DoNotOptimize(out.data());
    });
  }
  iconv_close(cd);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void Latin1ToRoman8_Filekit(benchmark::State& s) { runFilekit(s, latin1Text(), 0x0002, 0); }
void Latin1ToRoman8_Iconv(benchmark::State& s) { runIconv(s, latin1Text(), "ISO-8859-1", "HP-ROMAN8"); }
void ShiftJisToEuc_Filekit(benchmark::State& s) { runFilekit(s, shiftJisText(), 0x0080, 0x2A); }
void ShiftJisToEuc_Iconv(benchmark::State& s) { runIconv(s, shiftJisText(), "SHIFT_JIS", "EUC-JP"); }
void ShiftJisToJis_Filekit(benchmark::State& s) { runFilekit(s, shiftJisText(), 0x0080, 0x29); }
void ShiftJisToJis_Iconv(benchmark::State& s) { runIconv(s, shiftJisText(), "SHIFT_JIS", "ISO-2022-JP"); }

BENCHMARK(Latin1ToRoman8_Filekit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Latin1ToRoman8_Iconv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShiftJisToEuc_Filekit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShiftJisToEuc_Iconv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShiftJisToJis_Filekit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShiftJisToJis_Iconv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
