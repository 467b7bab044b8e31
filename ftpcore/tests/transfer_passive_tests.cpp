// Downloads in passive mode against a scripted peer, for the replies no
// real server sends on demand: a PASV reply that names a third host or a
// private address (only the control connection's peer is ever connected
// to), one with an unusable address (PORT instead), a server that
// refuses PASV (PORT for the rest of the connection), and ACTIVE-MODE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platform/dos.h>

#include "control/control_channel.h"
#include "session/session.h"
#include "settings/setting_access.h"
#include "support/scripted_peer.h"
#include "support/session_fixture.h"
#include "test_home.h"
#include "transfer_fixture.h"
#include "transport/control_connection.h"

namespace ftptest {
namespace {

using Peer = ScriptedPeer;
constexpr size_t kSent = 10000;

void logInTo(SessionFixture& f, unsigned short port, bool activeMode) {
  f.setPort(port);
  f.setTimeouts(10, 10);
  ftpcore::Session& s = *f.session;
  ASSERT_EQ(ftpcore::openControlConnection(s, &f.settings, "127.0.0.1", &f.notify), 0);
  char line[132];
  int length = 0;
  ASSERT_EQ(ftpcore::readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr), 0);
  s.state = ftpcore::kLiveMarker | ftpcore::kLoggedIn;
  f.settings.connected = f.settings.loggedIn = 1;
  f.settings.booleans[FTPB_QUIET_STATUS] = 1;
  f.settings.booleans[FTPB_ACTIVE_MODE] = activeMode ? 1 : 0;
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_METHOD, 'I');
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_DISPOSITION, 'D');
}

// The steps of one RETR whose data goes over a connection the client made.
std::vector<Peer::Step> passiveRetr(const std::string& hostPart, const std::string& name) {
  return {Peer::expect("PASV"),     Peer::offerPassive(hostPart), Peer::expect("RETR " + name),
          Peer::send("150 go\r\n"), Peer::acceptData(),           Peer::sendData(kSent),
          Peer::closeData(),        Peer::send("226 done\r\n")};
}

// The steps of one RETR over PORT, the connection the server makes.
std::vector<Peer::Step> activeRetr(const std::string& name) {
  return {Peer::expect("PORT"),     Peer::send("200 ok\r\n"),  Peer::expect("RETR " + name),
          Peer::send("150 go\r\n"), Peer::connectData(),       Peer::sendData(kSent),
          Peer::closeData(),        Peer::send("226 done\r\n")};
}

std::vector<Peer::Step> joined(std::vector<std::vector<Peer::Step>> parts) {
  std::vector<Peer::Step> all{Peer::send("220 hi\r\n"), Peer::expect("TYPE I"), Peer::send("200 ok\r\n")};
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct Case {
  const char* name;
  bool activeMode;
  std::vector<Peer::Step> afterLogin;  // two downloads, a.bin then b.bin
  std::vector<std::string> commands;   // what the peer received, in order
};

std::vector<Case> cases() {
  std::vector<Peer::Step> badReply{Peer::expect("PASV"),
                                   Peer::send("227 Entering Passive Mode (127,0,0,1,999,1).\r\n")};
  std::vector<Peer::Step> overPort = activeRetr("a.bin");
  badReply.insert(badReply.end(), overPort.begin(), overPort.end());
  std::vector<Peer::Step> refused = activeRetr("a.bin");  // the peer answers PASV 502 itself
  return {
      {"the peer's own address",
       false,
       joined({passiveRetr("127,0,0,1", "a.bin"), passiveRetr("127,0,0,1", "b.bin")}),
       {"TYPE I", "PASV", "RETR a.bin", "PASV", "RETR b.bin"}},
      {"a third host",
       false,
       joined({passiveRetr("8,8,8,8", "a.bin"), passiveRetr("192,0,2,1", "b.bin")}),
       {"TYPE I", "PASV", "RETR a.bin", "PASV", "RETR b.bin"}},
      {"a private address",
       false,
       joined({passiveRetr("10,0,0,7", "a.bin"), passiveRetr("192,168,1,2", "b.bin")}),
       {"TYPE I", "PASV", "RETR a.bin", "PASV", "RETR b.bin"}},
      {"an unusable 227, then a good one",
       false,
       joined({badReply, passiveRetr("127,0,0,1", "b.bin")}),
       {"TYPE I", "PASV", "PORT", "RETR a.bin", "PASV", "RETR b.bin"}},
      {"PASV refused: PORT from then on",
       false,
       joined({refused, activeRetr("b.bin")}),
       {"TYPE I", "PORT", "RETR a.bin", "PORT", "RETR b.bin"}},
      {"ACTIVE-MODE on",
       true,
       joined({activeRetr("a.bin"), activeRetr("b.bin")}),
       {"TYPE I", "PORT", "RETR a.bin", "PORT", "RETR b.bin"}},
  };
}

TEST(PassiveDownload, ConnectsOnlyToTheControlPeerAndFallsBackToPort) {
  for (Stack stack : {Stack::Winsock, Stack::Jsb}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.name) + (stack == Stack::Jsb ? ", JSB" : ", Windows Sockets"));
      Peer peer(c.afterLogin);
      SessionFixture f(stack);
      platform::testing::TempFolder folder;
      PlatformDosReset();
      ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
      ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
      logInTo(f, peer.port(), c.activeMode);
      for (const char* file : {"a.bin", "b.bin"}) {
        LONG size = -1;
        std::string local = file;
        EXPECT_EQ(FTPRECEIVEFILE(f.handle, &f.settings, file, nullptr, local.data(), &size, &f.notify), 0) << file;
        EXPECT_EQ(hostFileText(folder.file(file)), std::string(kSent, 'd')) << file;
      }
      EXPECT_TRUE(peer.followedScript());
      std::vector<std::string> got = peer.received();
      for (std::string& line : got)
        if (line.rfind("PORT", 0) == 0) line = "PORT";
      EXPECT_EQ(got, c.commands);
      PlatformDosReset();
    }
  }
}

}  // namespace
}  // namespace ftptest
