// Cancelling transfers that a throttled vsftpd keeps running for seconds:
// the server is told with ABOR, the session stays usable, and a cancel
// pressed again after the first went unanswered drops the connection.
#include <gtest/gtest.h>

#include <string>

#include "transfer_fixture.h"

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

TEST_F(Cancelling, ASecondCancelAfterEscalationDropsTheConnection) {
  writeHostFile(remote("slow.bin"), std::string(kFileSize / 8, 'e'));
  // The first cancel went unanswered and escalated (as the data close does
  // after ten seconds); the button now reads "Disconnect".
  status.onBytes = [this](DWORD bytes) {
    if (pressed || bytes == 0) return;
    pressed = true;
    s().escalated = 1;
    XFRCANCELCALLBACK(f.handle);
  };
  short result = receive("slow.bin", "SLOW.BIN");
  EXPECT_TRUE(pressed);
  EXPECT_NE(result, 0);
  EXPECT_EQ(status.lastText(7), "Aborting file transfer ...");
  EXPECT_TRUE(f.saw(FTPN_DROPPED));
  EXPECT_EQ(s().state, ftpcore::kStateNotConnected);
  EXPECT_EQ(f.settings.connected, 0);
  EXPECT_EQ(s().escalated, 0);
  EXPECT_EQ(s().disconnectRequested, 0);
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
