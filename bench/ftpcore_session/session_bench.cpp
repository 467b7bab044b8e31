// What a logged-in session costs on loopback against vsftpd: FTPHOSTALIVE
// on an idle session (the client's keep-alive every 5 s), and one command
// round trip (NOOP out, its reply read and shown), over both socket
// modules.
#include <benchmark/benchmark.h>

#include <cstring>

#include "control/control_channel.h"
#include "session/bracket.h"
#include "support/session_fixture.h"
#include "support/vsftpd_server.h"
#include "transport/control_connection.h"

namespace {

using ftptest::SessionFixture;
using ftptest::Stack;

void quiet(HWND, WORD, WORD, void*) {}

// Connects and logs in anonymously; false when anything on the way fails.
bool login(SessionFixture& f, const ftptest::VsftpdServer& server) {
  if (!server.running() || !f.handle) return false;
  f.setPort(server.port());
  ftpcore::Session& s = *f.session;
  ftpcore::beginBracket(s, &f.notify);
  if (ftpcore::openControlConnection(s, &f.settings, "127.0.0.1", &f.notify) != 0) return false;
  char line[132];
  int length = 0;
  short read;
  while ((read = ftpcore::readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr)) == -1) {
  }
  if (read != 0) return false;
  if (ftpcore::exchangeCommand(s, &f.settings, "USER anonymous\r", nullptr, 0, nullptr, 0) != 0) return false;
  if (ftpcore::exchangeCommand(s, &f.settings, "PASS bench@example.invalid\r", nullptr, 0, nullptr, 0) != 0)
    return false;
  if (std::strncmp(s.replyLine, "230", 3) != 0) return false;
  ftpcore::endBracket(s);
  f.notify.callback = quiet;  // the fixture would keep every notice
  return true;
}

Stack stackOf(const benchmark::State& state) { return state.range(0) == 2 ? Stack::Winsock : Stack::Jsb; }

void BM_HostAlive(benchmark::State& state) {
  ftptest::VsftpdServer server;
  SessionFixture f(stackOf(state));
  if (!login(f, server)) {
    state.SkipWithError("no vsftpd session");
    return;
  }
  for (auto _ : state) {
    if (FTPHOSTALIVE(f.handle, &f.settings, &f.notify) != 0) {
      state.SkipWithError("FTPHOSTALIVE failed");
      break;
    }
  }
}
BENCHMARK(BM_HostAlive)->Arg(2)->Arg(4)->ArgName("stack")->Unit(benchmark::kMicrosecond);

void BM_NoopRoundTrip(benchmark::State& state) {
  ftptest::VsftpdServer server;
  SessionFixture f(stackOf(state));
  if (!login(f, server)) {
    state.SkipWithError("no vsftpd session");
    return;
  }
  ftpcore::Session& s = *f.session;
  for (auto _ : state) {
    short result = ftpcore::exchangeCommand(s, &f.settings, "NOOP\r", nullptr, 0, &f.notify, 0);
    if (result != 0 || s.replyLine[0] != '2') {
      state.SkipWithError("NOOP failed");
      break;
    }
  }
}
BENCHMARK(BM_NoopRoundTrip)->Arg(2)->Arg(4)->ArgName("stack")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
