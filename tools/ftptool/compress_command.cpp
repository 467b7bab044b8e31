// ftptool compress --type N [--lines HEX] [--write|--read]: stdin through a
// stream's compression or record layer (over a line layer with that value)
// to stdout. Reading compresses (or makes records of lines), writing expands.
#include <filekit.h>
#include <platform/dos.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

struct CompressOptions {
  long type = -1, lines = 0;
  bool writing = false;
};

bool number(const char* text, int base, long& into) {
  char* end = nullptr;
  into = std::strtol(text, &end, base);
  return *text && !*end && into >= 0 && into <= 0xFFFF;
}

bool parseCompress(int argc, char** argv, CompressOptions& o) {
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--type") && i + 1 < argc) {
      if (!number(argv[++i], 0, o.type)) return false;
    } else if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) {
      if (!number(argv[++i], 16, o.lines)) return false;
    } else if (!std::strcmp(argv[i], "--write")) {
      o.writing = true;
    } else if (std::strcmp(argv[i], "--read") != 0) {
      return false;
    }
  }
  return o.type >= 0;
}

bool saveFile(const std::string& path, const std::string& data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
  if (f) std::fclose(f);
  return ok;
}

void copyToStdout(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  char buffer[4096];
  for (size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) std::fwrite(buffer, 1, n, stdout);
  if (f) std::fclose(f);
}

bool runStream(QFILEHANDLE h, const std::string& in, bool writing) {
  char buffer[4096];  // even: record length words are never cut
  if (writing) {
    for (size_t at = 0; at < in.size(); at += sizeof buffer) {
      const size_t n = std::min(in.size() - at, sizeof buffer);
      if (QFILEWRITE(h, in.data() + at, WORD(n)) != int(n)) return false;
    }
    return true;
  }
  int n;
  while ((n = QFILEREAD(h, buffer, sizeof buffer)) > 0) std::fwrite(buffer, 1, size_t(n), stdout);
  return n == 0;
}

}  // namespace

int runCompress(int argc, char** argv) {
  CompressOptions o;
  if (!parseCompress(argc, argv, o)) {
    std::fprintf(stderr, "usage: ftptool compress --type N [--lines HEX] [--write|--read]\n");
    return 2;
  }
  const std::string in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  char folder[] = "/tmp/ftptoolXXXXXX";
  if (!mkdtemp(folder) || !PlatformDosMapDrive(3, folder)) {
    std::fprintf(stderr, "ftptool: no scratch folder\n");
    return 1;
  }
  const std::string file = std::string(folder) + "/data.dat";
  bool ok = o.writing || saveFile(file, in);
  QFILEHANDLE h = ok ? (o.writing ? QFILECREATE("D:\\DATA.DAT", 1) : QFILEOPEN("D:\\DATA.DAT", 0)) : 0;
  ok = h && (!o.lines || QFILESETTRANSLATION(h, WORD(o.lines), 8) == 0) && QFILESETCOMPRESSION(h, WORD(o.type)) == 0 &&
       runStream(h, in, o.writing);
  if (h && !QFILECLOSE(h)) ok = false;
  if (ok && o.writing) copyToStdout(file);
  if (!ok) {
    char text[128];
    QFILEERRORSTRING(QFILEERRORVAL(), text, sizeof text);
    std::fprintf(stderr, "ftptool: %s\n", text);
  }
  std::remove(file.c_str());
  rmdir(folder);
  return ok ? 0 : 1;
}
