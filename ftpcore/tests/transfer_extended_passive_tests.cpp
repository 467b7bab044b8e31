// EPSV: the 229 reply read without trusting the server, and downloads
// against a scripted peer that offers EPSV, refuses it or answers it with
// something unusable (PASV then), and with EPSV turned off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platform/dos.h>

#include "control/control_channel.h"
#include "session/server_features.h"
#include "session/session.h"
#include "settings/setting_access.h"
#include "support/scripted_peer.h"
#include "support/session_fixture.h"
#include "test_home.h"
#include "transfer_fixture.h"
#include "transport/control_connection.h"
#include "transport/extended_passive_reply.h"

namespace ftptest {
namespace {

TEST(ExtendedPassiveReply, ReadsThePortAndRefusesAnythingElse) {
  const std::pair<const char*, WORD> accepted[] = {
      {"229 Entering Extended Passive Mode (|||6446|)", 6446},
      {"229 Entering Extended Passive Mode (!!!1!).", 1},
      {"229 (|||65535|)", 65535},
      {"229 ok (###00021#)", 21},
  };
  for (auto [reply, port] : accepted) {
    SCOPED_TRACE(reply);
    WORD got = 0;
    ASSERT_TRUE(ftpcore::readExtendedPassiveReply(reply, &got));
    EXPECT_EQ(got, port);
  }
  const char* refused[] = {
      "227 Entering Passive Mode (127,0,0,1,4,1)",
      "2290 (|||6446|)",
      "500 EPSV not understood",
      "229 Entering Extended Passive Mode",
      "229 Entering Extended Passive Mode (|||0|)",
      "229 Entering Extended Passive Mode (|||65536|)",
      "229 Entering Extended Passive Mode (|||99999|)",
      "229 Entering Extended Passive Mode (|||100000|)",  // six digits
      "229 Entering Extended Passive Mode (|||-1|)",
      "229 Entering Extended Passive Mode (||||)",
      "229 Entering Extended Passive Mode (|1|8.8.8.8|6446|)",  // an address is never taken
      "229 Entering Extended Passive Mode (|||6446!)",          // delimiters differ
      "229 Entering Extended Passive Mode (|||6446|",           // not closed
      "229 Entering Extended Passive Mode (1116446 1)",         // a digit as delimiter
      "229 Entering Extended Passive Mode (   6446 )",          // a space as delimiter
      "",
  };
  for (const char* reply : refused) {
    SCOPED_TRACE(reply);
    WORD got = 0;
    EXPECT_FALSE(ftpcore::readExtendedPassiveReply(reply, &got));
  }
  WORD got = 0;
  EXPECT_FALSE(ftpcore::readExtendedPassiveReply(nullptr, &got));
}

using Peer = ScriptedPeer;
constexpr size_t kSent = 10000;

std::vector<Peer::Step> dataSteps(const std::string& name) {
  return {Peer::expect("RETR " + name), Peer::send("150 go\r\n"), Peer::acceptData(),
          Peer::sendData(kSent),        Peer::closeData(),        Peer::send("226 done\r\n")};
}

std::vector<Peer::Step> extendedRetr(const std::string& name) {
  std::vector<Peer::Step> steps{Peer::expect("EPSV"),
                                Peer::offerExtendedPassive("229 Entering Extended Passive Mode (|||%p|)")};
  for (Peer::Step& step : dataSteps(name)) steps.push_back(step);
  return steps;
}

std::vector<Peer::Step> passiveRetr(const std::string& name) {
  std::vector<Peer::Step> steps{Peer::expect("PASV"), Peer::offerPassive("127,0,0,1")};
  for (Peer::Step& step : dataSteps(name)) steps.push_back(step);
  return steps;
}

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

std::vector<Peer::Step> answered(const char* reply, std::vector<Peer::Step> then) {
  std::vector<Peer::Step> steps{Peer::expect("EPSV"), Peer::send(reply)};
  steps.insert(steps.end(), then.begin(), then.end());
  return steps;
}

struct Case {
  const char* name;
  WORD offers;      // what FEAT listed
  bool extendedOn;  // FTPSV_EXTENDED_PASSIVE
  bool activeMode;
  std::vector<Peer::Step> afterLogin;  // two downloads, a.bin then b.bin
  std::vector<std::string> commands;   // what the peer received, in order
};

std::vector<Case> cases() {
  const WORD epsv = ftpcore::kFeatureEpsv;
  return {
      {"EPSV offered",
       epsv,
       true,
       false,
       joined({extendedRetr("a.bin"), extendedRetr("b.bin")}),
       {"TYPE I", "EPSV", "RETR a.bin", "EPSV", "RETR b.bin"}},
      {"EPSV refused: PASV from then on",
       epsv,
       true,
       false,
       joined({answered("500 EPSV not understood\r\n", passiveRetr("a.bin")), passiveRetr("b.bin")}),
       {"TYPE I", "EPSV", "PASV", "RETR a.bin", "PASV", "RETR b.bin"}},
      {"a port out of range: PASV this time",
       epsv,
       true,
       false,
       joined({answered("229 Entering Extended Passive Mode (|||70000|)\r\n", passiveRetr("a.bin")),
               extendedRetr("b.bin")}),
       {"TYPE I", "EPSV", "PASV", "RETR a.bin", "EPSV", "RETR b.bin"}},
      {"a third host named: PASV this time",
       epsv,
       true,
       false,
       joined({answered("229 Entering Extended Passive Mode (|1|192.0.2.1|6446|)\r\n", passiveRetr("a.bin")),
               extendedRetr("b.bin")}),
       {"TYPE I", "EPSV", "PASV", "RETR a.bin", "EPSV", "RETR b.bin"}},
      {"not offered",
       0,
       true,
       false,
       joined({passiveRetr("a.bin"), passiveRetr("b.bin")}),
       {"TYPE I", "PASV", "RETR a.bin", "PASV", "RETR b.bin"}},
      {"turned off",
       epsv,
       false,
       false,
       joined({passiveRetr("a.bin"), passiveRetr("b.bin")}),
       {"TYPE I", "PASV", "RETR a.bin", "PASV", "RETR b.bin"}},
      {"ACTIVE-MODE on",
       epsv,
       true,
       true,
       joined({activeRetr("a.bin"), activeRetr("b.bin")}),
       {"TYPE I", "PORT", "RETR a.bin", "PORT", "RETR b.bin"}},
  };
}

void logInTo(SessionFixture& f, unsigned short port, const Case& c) {
  f.setPort(port);
  f.setTimeouts(10, 10);
  ftpcore::Session& s = *f.session;
  ASSERT_EQ(ftpcore::openControlConnection(s, &f.settings, "127.0.0.1", &f.notify), 0);
  char line[132];
  int length = 0;
  ASSERT_EQ(ftpcore::readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr), 0);
  s.state = ftpcore::kLiveMarker | ftpcore::kLoggedIn;
  s.features.offers = c.offers;
  FTPSETVALUE(f.handle, &f.settings, FTPSV_EXTENDED_PASSIVE, c.extendedOn ? 1 : 0);
  f.settings.connected = f.settings.loggedIn = 1;
  f.settings.booleans[FTPB_QUIET_STATUS] = 1;
  f.settings.booleans[FTPB_ACTIVE_MODE] = c.activeMode ? 1 : 0;
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_METHOD, 'I');
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_DISPOSITION, 'D');
}

TEST(ExtendedPassiveDownload, UsesEpsvWhereOfferedAndFallsBackToPasv) {
  for (Stack stack : {Stack::Winsock, Stack::Jsb}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.name) + (stack == Stack::Jsb ? ", JSB" : ", Windows Sockets"));
      Peer peer(c.afterLogin);
      SessionFixture f(stack);
      platform::testing::TempFolder folder;
      PlatformDosReset();
      ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
      ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
      logInTo(f, peer.port(), c);
      EXPECT_EQ(FTPGETVALUE(f.handle, &f.settings, FTPGV_EXTENDED_PASSIVE), c.extendedOn ? 1 : 0);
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
