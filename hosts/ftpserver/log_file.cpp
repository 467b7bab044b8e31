#include "log_file.h"

#include <ftpcore.h>
#include <platform/dos.h>
#include <platform/kernel.h>

#include <ctime>
#include <vector>

namespace {

// A bare name lives in the Windows directory; a DOS name goes through the
// drive map.
std::string hostPathOf(const std::string& name) {
  if (name.find_first_of(":\\/") == std::string::npos) return std::string(PlatformWindowsDirectory()) + "/" + name;
  char host[1024] = "";
  if (PlatformDosToHostPath(name.c_str(), host, sizeof host)) return host;
  return std::string(PlatformWindowsDirectory()) + "/qftps.log";
}

std::string stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S ", &local);
  return text;
}

}  // namespace

void LogFile::configure() {
  SERVERGLOBAL global{};
  SERVERREADGLOBAL(&global, 0);
  toDisk_ = global.values[SERVERG_LOG_TO_DISK] != 0;
  limitBytes_ = long(global.values[SERVERG_MAX_LOG_FILE_SIZE]) * 1024;
  keepPercent_ = global.values[SERVERG_LOG_FILE_KEEP_PERCENT];
  if (keepPercent_ > 100) keepPercent_ = 100;
  path_ = hostPathOf(global.logFile);
  if (toDisk_) file_ = std::fopen(path_.c_str(), "ab");
}

void LogFile::write(const char* line, const std::string& client) {
  std::string stamped = stamp() + (client.empty() ? "" : "[" + client + "] ") + line;
  if (!toDisk_ || !file_) {
    std::fprintf(stdout, "%s\n", stamped.c_str());
    std::fflush(stdout);
    return;
  }
  std::fprintf(file_, "%s\n", stamped.c_str());
  std::fflush(file_);
  trimIfLarge();
}

// Past the size limit the file keeps the newest part, from a line start.
void LogFile::trimIfLarge() {
  if (limitBytes_ <= 0 || std::ftell(file_) <= limitBytes_) return;
  std::fclose(file_);
  std::FILE* in = std::fopen(path_.c_str(), "rb");
  std::vector<char> data;
  if (in) {
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) data.insert(data.end(), chunk, chunk + got);
    std::fclose(in);
  }
  size_t keep = data.size() * size_t(keepPercent_) / 100;
  size_t from = data.size() - keep;
  while (from < data.size() && data[from - (from ? 1 : 0)] != '\n' && from > 0) ++from;
  std::string temporary = path_ + ".new";
  if (std::FILE* out = std::fopen(temporary.c_str(), "wb")) {
    std::fwrite(data.data() + from, 1, data.size() - from, out);
    std::fclose(out);
    std::rename(temporary.c_str(), path_.c_str());
  }
  file_ = std::fopen(path_.c_str(), "ab");
}

void LogFile::reopen() {
  close();
  configure();
}

void LogFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
