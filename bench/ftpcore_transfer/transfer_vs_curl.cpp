// Downloads and uploads one file between vsftpd and the same disk, binary,
// active mode, with the engine (FTPRECEIVEFILE, FTPSENDFILE) over Windows
// Sockets and over the DOS-resident stack, and with curl, several rounds
// each in one run. Prints the throughputs, their ratios and the CPU time
// the engine's process spent per GiB; every copy is checked against the
// original by SHA-256.
//
// With --tls first, vsftpd runs with ssl_enable (a certificate the run
// makes), the engine logs in with TLS required and PROT P over Windows
// Sockets, curl runs with --ssl-reqd, both in passive mode.
//
// Usage: ftpcore_transfer_bench [--tls] [SIZE_BYTES [ROUNDS]]   (1 GiB, 3 rounds)
// Build without sanitizers for figures worth comparing.
#include <ftpcore.h>
#include <platform/dos.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "control/control_channel.h"
#include "session/bracket.h"
#include "settings/record_access.h"
#include "settings/setting_access.h"
#include "support/session_fixture.h"
#include "test_certificates.h"
#include "transfer_peer.h"
#include "transport/control_connection.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double seconds = 0;
  double cpuSeconds = 0;
};

double cpuNow() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string sha256(const std::string& path) {
  std::string command = "sha256sum '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "?";
  char digest[65] = "";
  if (std::fscanf(pipe, "%64s", digest) != 1) digest[0] = 0;
  pclose(pipe);
  return digest;
}

void writeSource(const std::string& path, unsigned long long size) {
  FILE* out = std::fopen(path.c_str(), "wb");
  std::mt19937_64 generator(42);
  std::vector<unsigned long long> block(1 << 17);
  for (unsigned long long done = 0; done < size;) {
    for (auto& word : block) word = generator();
    size_t bytes = size_t(std::min<unsigned long long>(size - done, block.size() * 8));
    std::fwrite(block.data(), 1, bytes, out);
    done += bytes;
  }
  std::fclose(out);
}

void quietSettings(ftptest::SessionFixture& f) {
  f.settings.booleans[FTPB_QUIET_STATUS] = 1;
  f.settings.booleans[FTPB_DISPLAY_SERVER_TEXT] = 0;
  f.settings.booleans[FTPB_DISPLAY_SERVER_ERROR] = 0;
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_METHOD, 'I');
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_DISPOSITION, 'D');
  f.notify.callback = nullptr;  // the fixture would keep every notice
}

// The TLS login goes through FTPLOGIN: AUTH TLS, PBSZ 0, PROT P, trusting
// the run's own authority.
bool loginWithTls(ftptest::SessionFixture& f, unsigned short port, const std::string& authority) {
  f.setPort(port);
  FTPSETVALUE(f.handle, nullptr, FTPSV_TLS_LEVEL, FTPTLS_REQUIRED);
  HGLOBAL block = GlobalAlloc(GHND, DWORD(authority.size() + 1));
  std::memcpy(GlobalLock(block), authority.c_str(), authority.size() + 1);
  GlobalUnlock(block);
  FTPSETVALUE(f.handle, nullptr, FTPSV_TLS_CERTIFICATE_FILE, WORD(block));
  GlobalFree(block);
  ftpcore::settings::setText(f.settings, FTPS_SERVERNAME, "127.0.0.1", 63);
  short result = FTPLOGIN(f.handle, &f.settings, FTPLOGIN_CONNECT | FTPLOGIN_USER | FTPLOGIN_PASS, nullptr, nullptr,
                          nullptr, nullptr, "anonymous", "bench@example.invalid", nullptr, nullptr, 0, nullptr);
  quietSettings(f);
  return result == 0 && FTPGETVALUE(f.handle, nullptr, FTPGV_TLS_STATE) == FTPTLS_STATE_DATA;
}

bool login(ftptest::SessionFixture& f, unsigned short port) {
  f.setPort(port);
  ftpcore::Session& s = *f.session;
  s.notify = &f.notify;
  if (ftpcore::openControlConnection(s, &f.settings, "127.0.0.1", &f.notify) != 0) return false;
  char line[132];
  int length = 0;
  short got;
  while ((got = ftpcore::readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr)) == -1) {
  }
  if (got != 0) return false;
  if (ftpcore::exchangeCommand(s, &f.settings, "USER anonymous\r", nullptr, 0, nullptr, 0) != 0) return false;
  if (ftpcore::exchangeCommand(s, &f.settings, "PASS bench@example.invalid\r", nullptr, 0, nullptr, 0) != 0)
    return false;
  s.notify = nullptr;
  if (std::strncmp(s.replyLine, "230", 3) != 0) return false;
  s.state = ftpcore::kLiveMarker | ftpcore::kLoggedIn;
  s.serverTraits |= 0x0020;
  f.settings.connected = f.settings.loggedIn = 1;
  f.settings.booleans[FTPB_QUIET_STATUS] = 1;
  f.settings.booleans[FTPB_DISPLAY_SERVER_TEXT] = 0;
  f.settings.booleans[FTPB_DISPLAY_SERVER_ERROR] = 0;
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_METHOD, 'I');
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_DISPOSITION, 'D');
  f.notify.callback = nullptr;  // the fixture would keep every notice
  return true;
}

template <typename Transfer>
Sample timeEngine(Transfer transfer, bool* ok) {
  double cpu = cpuNow();
  auto start = Clock::now();
  *ok = transfer() == 0;
  return {std::chrono::duration<double>(Clock::now() - start).count(), cpuNow() - cpu};
}

Sample timeCurl(const std::vector<std::string>& arguments, bool* ok) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = Clock::now();
  pid_t pid = -1;
  int status = -1;
  rusage usage{};
  if (posix_spawn(&pid, "/usr/bin/curl", nullptr, nullptr, argv.data(), environ) == 0) wait4(pid, &status, 0, &usage);
  *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return {std::chrono::duration<double>(Clock::now() - start).count(), cpu};
}

// The engine's figures over one stack.
struct Engine {
  const char* name;
  ftptest::SessionFixture* f;
  std::vector<double> down, up, downCpu, upCpu;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  bool tls = argc > 1 && std::strcmp(argv[1], "--tls") == 0;
  if (tls) --argc, ++argv;
  unsigned long long size = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1ull << 30;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  if (size == 0 || size > 0xFFFFFFFFull || rounds < 1) {
    std::fprintf(stderr, "usage: %s [SIZE_BYTES (1..4294967295, default 1 GiB) [ROUNDS (default 3)]]\n", argv[0]);
    return 2;
  }
  platform::testing::TempFolder keys;
  platform::testing::TestCertificates certificates;
  std::string tlsLines;
  if (tls) {
    certificates = platform::testing::makeTestCertificates(keys.path(), true);
    tlsLines =
        "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\nforce_anon_data_ssl=YES\n"
        "ssl_ciphers=HIGH\nrsa_cert_file=" +
        certificates.server.certificate + "\nrsa_private_key_file=" + certificates.server.key +
        "\nport_enable=NO\npasv_enable=YES\npasv_address=127.0.0.1\n";
  }
  ftptest::WritableVsftpd server(0, tlsLines);
  platform::testing::TempFolder folder;  // the same disk as the server's root
  if (!server.running()) {
    std::fprintf(stderr, "vsftpd did not start\n");
    return 1;
  }
  // One session per stack; the DOS stack's fixture comes last, so that its
  // platform home (which installs the stand-in) is the current one.
  ftptest::SessionFixture winsock(ftptest::Stack::Winsock);
  ftptest::SessionFixture dos(ftptest::Stack::Dos);
  Engine all[] = {{"Windows Sockets", &winsock, {}, {}, {}, {}}, {"DOS-resident stack", &dos, {}, {}, {}, {}}};
  // The DOS-resident stack has no TLS.
  std::vector<Engine> engines(all, all + (tls ? 1 : 2));
  // Drive D: is the local folder (after the fixtures have set up their homes).
  PlatformDosReset();
  if (!PlatformDosMapDrive(3, folder.path().c_str()) || DosSetDrive(3) != 0) {
    std::fprintf(stderr, "no drive D:\n");
    return 1;
  }
  for (Engine& e : engines) {
    bool in = e.f->handle &&
              (tls ? loginWithTls(*e.f, server.port(), certificates.authority) : login(*e.f, server.port()));
    if (!in) {
      std::fprintf(stderr, "no session over %s\n", e.name);
      return 1;
    }
  }
  std::string source = server.rootFile("source.bin");
  writeSource(source, size);
  std::string expected = sha256(source);
  std::string url = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/";
  std::printf("file %llu bytes, %d rounds, binary, %s, vsftpd on 127.0.0.1, sha256 %s\n", size, rounds,
              tls ? "TLS with PROT P, passive mode" : "active mode", expected.c_str());
  // curl's options: active mode in clear; under TLS passive (curl does not
  // start TLS on a data connection it accepts) with the run's authority.
  std::vector<std::string> curlOptions = {"curl", "-s", "-S", "-P", "127.0.0.1"};
  if (tls) curlOptions = {"curl", "-s", "-S", "--ssl-reqd", "--cacert", certificates.authority};
  auto curlWith = [&](std::vector<std::string> more) {
    std::vector<std::string> line = curlOptions;
    line.insert(line.end(), more.begin(), more.end());
    return line;
  };

  std::vector<double> curlDown, curlUp;
  bool allGood = true;
  auto check = [&](const char* what, bool ok, const std::string& path) {
    std::string digest = sha256(path);
    bool same = digest == expected;
    if (!ok || !same) std::printf("  %s: %s\n", what, ok ? "SHA-256 differs" : "transfer failed");
    allGood = allGood && ok && same;
    std::remove(path.c_str());
  };
  for (int round = 1; round <= rounds; ++round) {
    bool ok = false;
    double mib = double(size) / (1 << 20);
    double gib = double(size) / (1 << 30);
    for (Engine& e : engines) {
      ftptest::SessionFixture& f = *e.f;
      char serverName[] = "source.bin";
      LONG expectedSize = LONG(size);
      Sample down = timeEngine(
          [&] {
            return FTPRECEIVEFILE(f.handle, &f.settings, "DOWN.BIN", nullptr, serverName, &expectedSize, nullptr);
          },
          &ok);
      check("engine download", ok, folder.file("down.bin"));
      writeSource(folder.file("up.bin"), size);
      Sample up = timeEngine(
          [&] { return FTPSENDFILE(f.handle, &f.settings, "UP.BIN", nullptr, "up.bin", nullptr, 0, nullptr); }, &ok);
      std::remove(folder.file("up.bin").c_str());
      check("engine upload", ok, server.rootFile("up.bin"));
      std::printf("round %d, %-18s: download %8.1f MiB/s, upload %8.1f MiB/s | CPU %.2f s/GiB down, %.2f s/GiB up\n",
                  round, e.name, mib / down.seconds, mib / up.seconds, down.cpuSeconds / gib, up.cpuSeconds / gib);
      e.down.push_back(mib / down.seconds);
      e.up.push_back(mib / up.seconds);
      e.downCpu.push_back(down.cpuSeconds / gib);
      e.upCpu.push_back(up.cpuSeconds / gib);
    }
    Sample cdown = timeCurl(curlWith({"-o", folder.file("curl.bin"), url + "source.bin"}), &ok);
    check("curl download", ok, folder.file("curl.bin"));
    writeSource(folder.file("cup.bin"), size);
    Sample cup = timeCurl(curlWith({"-T", folder.file("cup.bin"), url + "cup.bin"}), &ok);
    std::remove(folder.file("cup.bin").c_str());
    check("curl upload", ok, server.rootFile("cup.bin"));
    std::printf("round %d, %-18s: download %8.1f MiB/s, upload %8.1f MiB/s | CPU %.2f s/GiB down, %.2f s/GiB up\n",
                round, "curl", mib / cdown.seconds, mib / cup.seconds, cdown.cpuSeconds / gib, cup.cpuSeconds / gib);
    std::fflush(stdout);
    curlDown.push_back(mib / cdown.seconds);
    curlUp.push_back(mib / cup.seconds);
  }
  for (const Engine& e : engines) {
    std::printf(
        "median %-18s: download %.1f MiB/s (engine/curl %.2f), upload %.1f MiB/s (engine/curl %.2f); "
        "CPU per GiB %.2f s down, %.2f s up\n",
        e.name, median(e.down), median(e.down) / median(curlDown), median(e.up), median(e.up) / median(curlUp),
        median(e.downCpu), median(e.upCpu));
  }
  std::printf("median curl              : download %.1f MiB/s, upload %.1f MiB/s\n", median(curlDown), median(curlUp));
  if (engines.size() > 1)
    std::printf("DOS-resident stack / Windows Sockets: download %.2f, upload %.2f\n",
                median(engines[1].down) / median(engines[0].down), median(engines[1].up) / median(engines[0].up));
  std::printf("every copy matched the original's SHA-256: %s\n", allGood ? "yes" : "NO");
  std::remove(source.c_str());
  return allGood ? 0 : 1;
}
