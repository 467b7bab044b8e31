// Cancelling transfers that a throttled vsftpd keeps running for seconds:
// the server is told with ABOR, the session stays usable, and a cancel
// pressed again after the first went unanswered drops the connection.
#include <gtest/gtest.h>

#include <string>

#include <platform/dos.h>
#include <platform/testing.h>

#include "control/control_channel.h"
#include "session/engine_messages.h"
#include "support/scripted_peer.h"
#include "transfer_fixture.h"
#include "transport/control_connection.h"

namespace ftptest {
namespace {

constexpr unsigned kRate = 8 << 20;  // bytes per second
constexpr size_t kFileSize = 32 << 20;

class Cancelling : public TransferTest {
 protected:
  Cancelling() : TransferTest(kRate) {}
  void SetUp() override {
    TransferTest::SetUp();
    setBool(FTPB_QUIET_STATUS, false);
    setBool(FTPB_DISPLAY_USER_COMMANDS, true);
  }
  // Presses Cancel once the window shows `after` bytes.
  void pressCancelAfter(DWORD after) {
    status.onBytes = [this, after](DWORD bytes) {
      if (bytes >= after && !pressed) {
        pressed = true;
        XFRCANCELCALLBACK(f.handle);
      }
    };
  }
  bool abortSent() const {
    for (const Notice& n : f.notices)
      if (n.code == FTPN_COMMAND_ECHO && n.text == "ABOR") return true;
    return false;
  }
  void expectCancelShown() {
    EXPECT_EQ(status.lastText(7), "Cancelling file transfer ...");
    EXPECT_EQ(status.lastText(8), "");
    EXPECT_EQ(status.lastText(9), "");
    EXPECT_EQ(status.lastText(10), "");
    EXPECT_TRUE(status.sawNumber(13, 0));
    EXPECT_EQ(status.count("hide"), 1);
  }
  bool pressed = false;
};

TEST_F(Cancelling, ACancelledReceiveTellsTheServerAndKeepsTheSession) {
  writeHostFile(remote("slow.bin"), std::string(kFileSize, 'r'));
  pressCancelAfter(1);
  EXPECT_EQ(receive("slow.bin", "SLOW.BIN"), 26);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(abortSent());
  expectCancelShown();
  EXPECT_LT(hostFileText(local("slow.bin")).size(), kFileSize);
  expectSessionUsable();
  // And the next transfer works.
  status.onBytes = nullptr;
  writeHostFile(remote("after.txt"), "after");
  EXPECT_EQ(receive("after.txt", "AFTER.TXT"), 0);
  EXPECT_EQ(hostFileText(local("after.txt")), "after");
}

TEST_F(Cancelling, ACancelledSendTellsTheServerAndKeepsTheSession) {
  writeHostFile(local("slow.bin"), std::string(kFileSize, 's'));
  pressCancelAfter(1);
  EXPECT_EQ(send("SLOW.BIN", "slow.bin"), 26);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(abortSent());
  expectCancelShown();
  expectSessionUsable();
  status.onBytes = nullptr;
  writeHostFile(local("after.txt"), "after");
  EXPECT_EQ(send("AFTER.TXT", "after.txt"), 0);
  EXPECT_EQ(hostFileText(remote("after.txt")), "after");
}

// No real server leaves ABOR unanswered on demand: a scripted peer takes
// the upload's data connection, never reads from it and never answers
// ABOR. Ten seconds later "Disconnect" is offered; choosing it drops the
// connection.
TEST(CancelEscalation, ASecondCancelAfterEscalationDropsTheConnection) {
  using Peer = ScriptedPeer;
  Peer peer({Peer::send("220 hi\r\n"), Peer::expect("TYPE I"), Peer::send("200 ok\r\n"), Peer::expect("PORT"),
             Peer::send("200 ok\r\n"), Peer::expect("STOR stuck.bin"), Peer::send("150 go\r\n"), Peer::connectData(),
             Peer::expect("ABOR")});
  SessionFixture f(Stack::Winsock);
  StatusRecorder status;
  platform::testing::TempFolder folder;
  PlatformDosReset();
  ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
  ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
  writeHostFile(folder.file("stuck.bin"), std::string(8 << 20, 'x'));
  f.setPort(peer.port());
  f.setTimeouts(60, 60);
  ftpcore::Session& s = *f.session;
  s.notify = &f.notify;
  ASSERT_EQ(ftpcore::openControlConnection(s, &f.settings, "127.0.0.1", &f.notify), 0);
  char line[132];
  int length = 0;
  ASSERT_EQ(ftpcore::readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr), 0);
  s.notify = nullptr;
  s.state = ftpcore::kLiveMarker | ftpcore::kLoggedIn;
  s.serverTraits |= 0x0020;
  f.settings.connected = f.settings.loggedIn = 1;
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_METHOD, 'I');
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_DISPOSITION, 'D');
  // First press as the data starts; then the ten seconds pass.
  bool pressed = false;
  status.onBytes = [&](DWORD) {
    if (pressed) return;
    pressed = true;
    XFRCANCELCALLBACK(f.handle);
    f.whenPumped([] { PlatformAdvanceClock(10001); });
  };
  int offers = 0;
  ftpcore::setDisconnectOfferHandler([&](ftpcore::Session&) {
    ++offers;
    f.whenPumped([&] { XFRCANCELCALLBACK(f.handle); });  // the user picks "Disconnect"
  });
  f.settings.booleans[FTPB_QUIET_STATUS] = 0;
  short result = FTPSENDFILE(f.handle, &f.settings, "STUCK.BIN", nullptr, "stuck.bin", nullptr, 0, &f.notify);
  ftpcore::setDisconnectOfferHandler(nullptr);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(offers, 1);
  // The abort waited its ten seconds in vain (15); the drop came after.
  EXPECT_EQ(result, 15);
  EXPECT_EQ(status.lastText(7), "Aborting file transfer ...");
  EXPECT_TRUE(f.saw(FTPN_DROPPED));
  EXPECT_EQ(s.state, ftpcore::kStateNotConnected);
  EXPECT_EQ(s.controlSocket, -1);
  EXPECT_EQ(f.settings.connected, 0);
  EXPECT_EQ(s.busy, 0);
  std::vector<std::string> received = peer.received();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back(), "ABOR");
  PlatformDosReset();
}

TEST_F(Cancelling, TheButtonDoesNothingWhenNoCancelIsPossible) {
  s().busyShown = 0;
  EXPECT_EQ(XFRCANCELCALLBACK(f.handle), 0);
  EXPECT_EQ(s().cancelRequested, 0);
  EXPECT_EQ(XFRCANCELCALLBACK(0x1234), 0);
  s().busyShown = 1;
  XFRCANCELCALLBACK(f.handle);
  EXPECT_EQ(s().cancelRequested, 1);
  s().busyShown = 0;
  s().cancelRequested = 0;
}

}  // namespace
}  // namespace ftptest
