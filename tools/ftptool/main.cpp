// ftptool: shows what FILEKIT and the listing parser do to data in a
// transfer, on stdin/stdout; `ftptool --help` lists the subcommands.
#include <filekit.h>
#include <platform/dos.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "block_cuts.h"
#include "usage.h"

namespace {

struct Options {
  std::string command;
  long flags = -1, set = 0, mode = 0, value = -1, tab = 8;
  bool stream = false, write = false;
};

bool parse(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  o.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto number = [&](long& into, int base) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      into = std::strtol(argv[++i], &end, base);
      return *end == '\0' && into >= 0 && into <= 0xFFFF;
    };
    bool ok = a == "--flags"   ? number(o.flags, 16)
              : a == "--set"   ? number(o.set, 0)
              : a == "--mode"  ? number(o.mode, 0)
              : a == "--value" ? number(o.value, 16)
              : a == "--tab"   ? number(o.tab, 10)
                               : (a == "--stream"  ? (o.stream = true)
                                  : a == "--write" ? (o.write = true)
                                  : a == "--read"  ? !(o.write = false)
                                                   : false);
    if (!ok) return false;
  }
  return o.command == "translate" ? o.flags >= 0 : o.command == "lines" ? o.value >= 0 : false;
}

// The buffer call carries text in blocks that fit its 16-bit lengths with
// room to grow; the cutter keeps characters and Kanji shifts whole across
// the cuts. Each block's output waits for the next one, to be joined.
bool translateInBlocks(const std::string& in, const Options& o) {
  constexpr size_t kBlock = 8000;
  std::vector<char> out(65535);
  ftptool::BlockCutter cutter(WORD(o.flags), WORD(o.set));
  std::string resume, earlier;
  for (size_t at = 0; at < in.size();) {
    ftptool::BlockCut cut = cutter.next(in, at, kBlock);
    std::string block = resume + in.substr(at, cut.end - at);
    if (short r = QFILETRANSLATEBUFFER(block.data(), short(block.size()), out.data(), WORD(out.size()), WORD(o.flags),
                                       WORD(o.set))) {
      std::fprintf(stderr, "ftptool: translation failed with file error %d\n", r);
      return false;
    }
    std::string later(out.data());
    cutter.join(earlier, later);
    std::fwrite(earlier.data(), 1, earlier.size(), stdout);
    earlier = std::move(later);
    resume = cut.resume;
    at = cut.end;
  }
  std::fwrite(earlier.data(), 1, earlier.size(), stdout);
  return true;
}

// Runs the data through a stream on a scratch folder mapped as drive D:.
bool throughStream(const std::string& in, bool writing, bool (*setUp)(QFILEHANDLE, const Options&), const Options& o) {
  char folder[] = "/tmp/ftptoolXXXXXX";
  if (!mkdtemp(folder) || !PlatformDosMapDrive(3, folder)) {
    std::fprintf(stderr, "ftptool: no scratch folder\n");
    return false;
  }
  const std::string file = std::string(folder) + "/data.txt";
  bool ok = true;
  if (!writing) {
    FILE* f = std::fopen(file.c_str(), "wb");
    ok = f && std::fwrite(in.data(), 1, in.size(), f) == in.size();
    if (f) std::fclose(f);
  }
  QFILEHANDLE h = ok ? (writing ? QFILECREATE("D:\\DATA.TXT", 1) : QFILEOPEN("D:\\DATA.TXT", 0)) : 0;
  ok = h && setUp(h, o);
  char buffer[4096];
  if (ok && writing) {
    for (size_t at = 0; ok && at < in.size(); at += sizeof buffer) {
      size_t n = std::min(in.size() - at, sizeof buffer);
      ok = QFILEWRITE(h, in.data() + at, WORD(n)) == int(n);
    }
  } else if (ok) {
    int n;
    while ((n = QFILEREAD(h, buffer, sizeof buffer)) > 0) std::fwrite(buffer, 1, size_t(n), stdout);
    ok = n == 0;
  }
  if (h && !QFILECLOSE(h)) ok = false;
  if (ok && writing) {
    FILE* f = std::fopen(file.c_str(), "rb");
    size_t n;
    while (f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) std::fwrite(buffer, 1, n, stdout);
    if (f) std::fclose(f);
  }
  if (!ok) {
    char text[128];
    QFILEERRORSTRING(QFILEERRORVAL(), text, sizeof text);
    std::fprintf(stderr, "ftptool: %s\n", text);
  }
  std::remove(file.c_str());
  rmdir(folder);
  return ok;
}

bool setCharset(QFILEHANDLE h, const Options& o) {
  return QFILESETCHARSETFLAGS(h, WORD(o.flags), WORD(o.set), WORD(o.mode)) == 0;
}
bool setLines(QFILEHANDLE h, const Options& o) { return QFILESETTRANSLATION(h, WORD(o.value), WORD(o.tab)) == 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    ftptool::printUsage(stdout);
    return 0;
  }
  if (argc > 1 && !std::strcmp(argv[1], "--version")) {
    ftptool::printVersion(stdout);
    return 0;
  }
  if (argc > 1 && !std::strcmp(argv[1], "compress")) {
    int runCompress(int, char**);
    return runCompress(argc, argv);
  }
  if (argc > 1 && !std::strcmp(argv[1], "listing")) {
    int runListing(int, char**);
    return runListing(argc, argv);
  }
  Options o;
  if (!parse(argc, argv, o)) {
    ftptool::printUsage(stderr);
    return 2;
  }
  const std::string in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  bool ok;
  if (o.command == "lines") ok = throughStream(in, o.write, setLines, o);
  else if (o.stream) ok = throughStream(in, o.flags > 0xFF, setCharset, o);  // receiving writes, sending reads
  else ok = translateInBlocks(in, o);
  return ok ? 0 : 1;
}
