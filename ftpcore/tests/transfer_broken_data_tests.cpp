// A download whose data connection is reset is a failure, whatever the
// server says after it. No real server resets its own data connection on
// demand and then claims success, so a scripted peer does: it sends part
// of the file, resets the connection and answers "226".
#include <gtest/gtest.h>

#include <string>

#include <platform/dos.h>

#include "control/control_channel.h"
#include "listing/server_layout.h"
#include "listing/session_state.h"
#include "session/session.h"
#include "settings/record_access.h"
#include "settings/setting_access.h"
#include "support/scripted_peer.h"
#include "support/session_fixture.h"
#include "test_home.h"
#include "transfer_fixture.h"
#include "transport/control_connection.h"

namespace ftptest {
namespace {

constexpr size_t kSent = 64 << 10;

// Logged in the way login leaves a session, to the peer on `port`.
void logInTo(SessionFixture& f, unsigned short port) {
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
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_METHOD, 'I');
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_DISPOSITION, 'D');
}

TEST(BrokenDownload, AResetDataConnectionFailsTheReceiveThoughTheServerSays226) {
  using Peer = ScriptedPeer;
  struct Case {
    const char* name;
    Stack stack;
    bool reset;
    short result;  // a reset: ECONNRESET in the stack's numbering, folded
  } cases[] = {
      {"Windows Sockets, reset", Stack::Winsock, true, 10054 - 7952},
      {"JSB, reset", Stack::Jsb, true, 54 + 1024},
      {"Windows Sockets, orderly end", Stack::Winsock, false, 0},
      {"JSB, orderly end", Stack::Jsb, false, 0},
      {"DOS-resident stack, reset", Stack::Dos, true, FTPERR_DOS_CIRCUIT_FAILED},
      {"DOS-resident stack, orderly end", Stack::Dos, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Peer peer({Peer::send("220 hi\r\n"), Peer::expect("TYPE I"), Peer::send("200 ok\r\n"), Peer::expect("PORT"),
               Peer::send("200 ok\r\n"), Peer::expect("RETR big.bin"), Peer::send("150 go\r\n"), Peer::connectData(),
               Peer::sendData(kSent), c.reset ? Peer::resetData() : Peer::closeData(),
               Peer::send("226 Transfer complete\r\n")});
    SessionFixture f(c.stack);
    platform::testing::TempFolder folder;
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
    ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
    logInTo(f, peer.port());
    LONG size = -1;
    char name[] = "big.bin";
    EXPECT_EQ(FTPRECEIVEFILE(f.handle, &f.settings, "BIG.BIN", nullptr, name, &size, &f.notify), c.result);
    EXPECT_TRUE(peer.followedScript());
    if (!c.reset) {
      EXPECT_EQ(hostFileText(folder.file("big.bin")), std::string(kSent, 'd'));
    }
    // The session is still there for the next command.
    EXPECT_EQ(f.settings.connected, 1);
    EXPECT_EQ(f.session->busy, 0);
    PlatformDosReset();
  }
}

// A listing cut by a reset is not a complete listing either.
TEST(BrokenDownload, AResetListingFailsThoughTheServerSays226) {
  using Peer = ScriptedPeer;
  for (bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "reset" : "orderly end");
    Peer peer({Peer::send("220 hi\r\n"), Peer::expect("PORT"), Peer::send("200 ok\r\n"), Peer::expect("LIST"),
               Peer::send("150 Here it comes.\r\n"), Peer::connectData(),
               Peer::sendData("-rw-r--r--   1 ftp      ftp          10 Jan 01  2020 a.txt\r\n"),
               reset ? Peer::resetData() : Peer::closeData(), Peer::send("226 Directory send OK.\r\n")});
    SessionFixture f(Stack::Winsock);
    logInTo(f, peer.port());
    ftpcore::Session& s = *f.session;
    ftpcore::settings::setWordValue(f.settings, ftpcore::settings::Group::Boolean, FTPB_AUTO_DETECT_SERVER, 1);
    s.serverType = 1;  // Unix
    ftpcore::listing::ListingSession state = ftpcore::listing::listingStateOf(s);
    ftpcore::listing::applyServerLayout(state, &f.settings, false, nullptr);
    ftpcore::listing::storeListingState(state, s);
    short result = FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004 | 0x1000, nullptr, &f.notify);
    EXPECT_EQ(result, reset ? 10054 - 7952 : 0);
    EXPECT_TRUE(peer.followedScript());
  }
}

}  // namespace
}  // namespace ftptest
