// Sending against vsftpd: dispositions, refusals, server paths relative
// to a chosen directory, the HP 3000 record option and MacBinary checks.
#include <filekit.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "control/control_channel.h"
#include "transfer_fixture.h"

namespace ftptest {
namespace {

using Sending = TransferTest;

bool commandSent(const SessionFixture& f, const std::string& prefix) {
  for (const Notice& n : f.notices)
    if (n.code == FTPN_COMMAND_ECHO && n.text.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST_F(Sending, RefusesWhatCannotBeSent) {
  EXPECT_EQ(send("", "x"), 4);
  EXPECT_EQ(s().fileError, 0);
  EXPECT_EQ(send("NOFILE.TXT", "x"), 0x2004);
  EXPECT_NE(s().fileError, 0);
  setMethod('Z');
  writeHostFile(local("a.txt"), "a");
  EXPECT_EQ(send("A.TXT", "x"), 12);
  setMethod('I');
  setDisposition('?');
  EXPECT_EQ(send("A.TXT", "x"), 23);
  setDisposition('D');
  EXPECT_EQ(send("A.TXT", "nodir/x"), 8 | 0x4000);
  EXPECT_FALSE(hostFileExists(remote("x")));
  EXPECT_EQ(s().busy, 0);
  expectSessionUsable();
}

TEST_F(Sending, DispositionsTreatAnExistingServerFileAsAsked) {
  setBool(FTPB_DISPLAY_USER_COMMANDS, true);
  writeHostFile(local("new.txt"), "new");
  struct Case {
    char disposition;
    short result;
    const char* after;
  } cases[] = {
      {'C', 27, "server copy"},
      {'A', 0, "server copynew"},
      {'D', 0, "new"},
  };
  for (const Case& c : cases) {
    writeHostFile(remote("there.txt"), "server copy");
    setDisposition(c.disposition);
    f.notices.clear();
    EXPECT_EQ(send("NEW.TXT", "there.txt"), c.result) << c.disposition;
    EXPECT_EQ(hostFileText(remote("there.txt")), c.after) << c.disposition;
    if (c.disposition == 'C') {
      EXPECT_FALSE(commandSent(f, "STOR"));
    }
  }
  setDisposition('C');
  EXPECT_EQ(send("NEW.TXT", "absent.txt"), 0);
  EXPECT_EQ(hostFileText(remote("absent.txt")), "new");
  expectSessionUsable();
}

TEST_F(Sending, AnEmptyServerNameTakesTheLocalName) {
  writeHostFile(local("same.txt"), "same");
  EXPECT_EQ(FTPSENDFILE(f.handle, &f.settings, "SAME.TXT", "D:\\", nullptr, nullptr, 0, &f.notify), 0);
  EXPECT_EQ(hostFileText(remote("SAME.TXT")), "same");
}

TEST_F(Sending, ATargetDirectoryIsReachedRelativeToTheCurrentOne) {
  ::mkdir(remote("up").c_str(), 0777);
  ::mkdir(remote("up/down").c_str(), 0777);
  ASSERT_EQ(ftpcore::exchangeCommand(s(), &f.settings, "CWD up\r", nullptr, 0, nullptr, 0), 0);
  ASSERT_EQ(std::string(s().replyLine, 3), "250") << s().replyLine;
  s().serverType = 1;
  s().listingStyle = 1;
  s().pathDepth = 2;  // entries of up are at level 2, up itself at 1, the root at 0
  writeHostFile(local("t.txt"), "t");
  EXPECT_EQ(FTPSENDFILE(f.handle, &f.settings, "T.TXT", nullptr, "parent.txt", "/", 0, &f.notify), 0);
  EXPECT_EQ(hostFileText(remote("parent.txt")), "t");
  EXPECT_EQ(FTPSENDFILE(f.handle, &f.settings, "T.TXT", nullptr, "child.txt", "down", 2, &f.notify), 0);
  EXPECT_EQ(hostFileText(remote("up/down/child.txt")), "t");
  s().serverType = 27;
  EXPECT_EQ(FTPSENDFILE(f.handle, &f.settings, "T.TXT", nullptr, "no.txt", "down", 2, &f.notify), 24);
  EXPECT_EQ(s().busy, 0);
  s().serverType = 0;
  expectSessionUsable();
}

TEST_F(Sending, AnHp3000GetsARecordLimitForLargeTextFiles) {
  writeHostFile(local("big.txt"), std::string(3000000, 'h'));
  s().serverType = 29;
  setMethod('A');
  setBool(FTPB_TABS_TO_SPACES, false);
  EXPECT_EQ(send("BIG.TXT", "big.txt"), 0);
  EXPECT_TRUE(hostFileExists(remote("big.txt;DISC=300000")));
  setMethod('I');
  EXPECT_EQ(send("BIG.TXT", "bin.dat"), 0);
  EXPECT_TRUE(hostFileExists(remote("bin.dat")));
  s().serverType = 0;
}

TEST_F(Sending, AMacintoshServerGetsOnlyMacBinaryFilesWithoutTheirHeader) {
  setBool(FTPB_DISPLAY_USER_COMMANDS, true);
  s().serverType = 21;
  std::string header(128, '\0');
  header[1] = 5;
  writeHostFile(local("mac.bin"), header + "fork data");
  EXPECT_EQ(send("MAC.BIN", "mac.bin"), 0);
  EXPECT_EQ(hostFileText(remote("mac.bin")), "fork data");
  std::string bad = header;
  bad[0] = 1;
  writeHostFile(local("bad.bin"), bad + "x");
  f.notices.clear();
  EXPECT_EQ(send("BAD.BIN", "bad.bin"), 43);
  EXPECT_FALSE(commandSent(f, "PORT"));
  EXPECT_FALSE(hostFileExists(remote("bad.bin")));
  writeHostFile(local("short.bin"), std::string(100, '\0'));
  EXPECT_EQ(send("SHORT.BIN", "short.bin"), 43);
  s().serverType = 0;
  expectSessionUsable();
}

TEST_F(Sending, ServersThatWantItGetTheSizeFirst) {
  setBool(FTPB_DISPLAY_USER_COMMANDS, true);
  writeHostFile(local("sized.txt"), "12345");
  EXPECT_EQ(send("SIZED.TXT", "plain.txt"), 0);
  EXPECT_FALSE(commandSent(f, "ALLO"));
  s().serverClockValid = 1;  // the greeting carried the server's clock
  EXPECT_EQ(send("SIZED.TXT", "sized.txt"), 0);
  EXPECT_TRUE(commandSent(f, "ALLO 5"));
  EXPECT_EQ(hostFileText(remote("sized.txt")), "12345");
  bool sawSending = false;
  for (const Notice& n : f.notices)
    sawSending |= n.code == FTPN_STATUS_PROGRESS && n.text == "Sending 'SIZED.TXT' to 'sized.txt' ...";
  EXPECT_TRUE(sawSending);
  s().serverClockValid = 0;
}

TEST_F(Sending, TheStatusWindowShowsTheSend) {
  writeHostFile(local("up.bin"), std::string(200000, 'u'));
  setBool(FTPB_QUIET_STATUS, false);
  EXPECT_EQ(send("UP.BIN", "up.bin"), 0);
  EXPECT_TRUE(status.sawNumber(1, 1));
  EXPECT_TRUE(status.sawNumber(2, 2));
  EXPECT_EQ(status.lastText(3), "UP.BIN");
  EXPECT_EQ(status.lastText(4), "up.bin");
  EXPECT_TRUE(status.sawNumber(6, 200000));
  EXPECT_TRUE(status.sawNumber(5, 200000));
  EXPECT_EQ(status.lastText(9), "Binary transfer");
  status.refuseCreation = true;
  FTPDESTROYSTATUSWINDOW(f.handle);
  EXPECT_EQ(send("UP.BIN", "up2.bin"), 6);
  EXPECT_FALSE(hostFileExists(remote("up2.bin")));
  expectSessionUsable();
}

}  // namespace
}  // namespace ftptest
