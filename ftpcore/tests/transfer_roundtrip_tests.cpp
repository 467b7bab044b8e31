// Files out and back through vsftpd, compared byte for byte: binary files
// of awkward sizes and ASCII files whose line ends, Ctrl-Z and character
// set the transfer converts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "transfer/transfer_rate.h"
#include "transfer_fixture.h"

namespace ftptest {
namespace {

using RoundTrip = TransferTest;

std::string everyByteValue() {
  std::string bytes;
  for (int repeat = 0; repeat < 40; ++repeat)
    for (int b = 0; b < 256; ++b) bytes += char(repeat % 2 ? 255 - b : b);
  return bytes;
}

std::string randomBytes(size_t size) {
  std::mt19937 generator(20261220);
  std::string bytes(size, 0);
  for (char& c : bytes) c = char(generator());
  return bytes;
}

TEST_F(RoundTrip, BinaryFilesComeBackUnchanged) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one", "\x1A"},
      {"every", everyByteValue()},
      {"block", std::string(16384, '\r')},
      {"large", randomBytes(24 << 20)},
  };
  for (const Case& c : cases) {
    writeHostFile(local("out.bin"), c.bytes);
    ASSERT_EQ(send("OUT.BIN", c.name), 0) << c.name;
    EXPECT_EQ(hostFileText(remote(c.name)) == c.bytes, true) << c.name;
    ASSERT_EQ(receive(c.name, "BACK.BIN"), 0) << c.name;
    EXPECT_EQ(hostFileText(local("back.bin")) == c.bytes, true) << c.name;
  }
  // The last transfer's time and rate stay in the settings record.
  DWORD elapsed, rate;
  std::memcpy(&elapsed, reinterpret_cast<BYTE*>(&f.settings) + offsetof(FTPSETTINGS, status) + 4, 4);
  std::memcpy(&rate, reinterpret_cast<BYTE*>(&f.settings) + offsetof(FTPSETTINGS, status) + 8, 4);
  EXPECT_EQ(rate, ftpcore::transferRate(24 << 20, elapsed));
  EXPECT_GT(rate, 1000000u);
  expectSessionUsable();
}

TEST_F(RoundTrip, TenexTransfersAreBinaryToo) {
  setMethod('L');
  std::string bytes = everyByteValue();
  writeHostFile(local("t.bin"), bytes);
  ASSERT_EQ(send("T.BIN", "tenex"), 0);
  ASSERT_EQ(receive("tenex", "T2.BIN"), 0);
  EXPECT_TRUE(hostFileText(local("t2.bin")) == bytes);
}

TEST_F(RoundTrip, AsciiTransfersConvertLineEndsAndCtrlZ) {
  setMethod('A');
  struct Case {
    const char* what;
    bool writeCtrlZ;
    bool ctrlZEnds;
    std::string local;   // what is sent
    std::string server;  // what the server keeps
    std::string back;    // what comes back
  } cases[] = {
      {"line ends", false, false, "one\r\ntwo\r\n", "one\ntwo\n", "one\r\ntwo\r\n"},
      {"Ctrl-Z written", true, false, "a\r\n", "a\n", "a\r\n\x1A"},
      {"Ctrl-Z ends the text", false, true, "a\r\n\x1Atrailing", "a\n", "a\r\n"},
      {"last Ctrl-Z not sent", false, false, std::string(97, 'x') + "\r\n\x1A", std::string(97, 'x') + "\n",
       std::string(97, 'x') + "\r\n"},
  };
  setBool(FTPB_TABS_TO_SPACES, false);
  for (const Case& c : cases) {
    setBool(FTPB_WRITE_CTRLZ, c.writeCtrlZ);
    setBool(FTPB_CTRL_Z_EOF, c.ctrlZEnds);
    writeHostFile(local("a.txt"), c.local);
    ASSERT_EQ(send("A.TXT", "a.txt"), 0) << c.what;
    EXPECT_EQ(hostFileText(remote("a.txt")), c.server) << c.what;
    ASSERT_EQ(receive("a.txt", "B.TXT"), 0) << c.what;
    EXPECT_EQ(hostFileText(local("b.txt")), c.back) << c.what;
  }
}

TEST_F(RoundTrip, AsciiTransfersTranslateBetweenTheDosSetAndLatin1) {
  setMethod('A');
  setBool(FTPB_TRANSLATE_FILES, true);
  setBool(FTPB_TABS_TO_SPACES, false);
  ftpcore::setSettingEnum(f.settings, FTPE_ASCII_CLIENT_TYPE, 'P');
  ftpcore::setSettingEnum(f.settings, FTPE_ASCII_SERVER_TYPE, 'I');
  // é ü Ä ñ ß in code page 437 and in ISO Latin-1.
  std::string dos = "caf\x82 \x81\x8E\xA4\xE1\r\n";
  std::string latin1 = "caf\xE9 \xFC\xC4\xF1\xDF\n";
  writeHostFile(local("dos.txt"), dos);
  ASSERT_EQ(send("DOS.TXT", "latin1.txt"), 0);
  EXPECT_EQ(hostFileText(remote("latin1.txt")), latin1);
  writeHostFile(remote("from.txt"), latin1);
  ASSERT_EQ(receive("from.txt", "FROM.TXT"), 0);
  EXPECT_EQ(hostFileText(local("from.txt")), dos);
}

TEST_F(RoundTrip, AsciiLineOptionsShapeTheReceivedText) {
  setMethod('A');
  writeHostFile(remote("tabs.txt"), "ab       c   \n\tz\n");
  setBool(FTPB_SPACES_TO_TABS, true);
  setBool(FTPB_DELETE_TRAILING_SPACES, true);
  ASSERT_EQ(receive("tabs.txt", "TABS.TXT"), 0);
  EXPECT_EQ(hostFileText(local("tabs.txt")), "ab\t c\r\n\tz\r\n");
  setBool(FTPB_SPACES_TO_TABS, false);
  setBool(FTPB_DELETE_TRAILING_SPACES, false);
  setBool(FTPB_TABS_TO_SPACES, true);
  writeHostFile(local("tab.txt"), "a\tb\r\n");
  ASSERT_EQ(send("TAB.TXT", "tab.txt"), 0);
  EXPECT_EQ(hostFileText(remote("tab.txt")), "a       b\n");
}

// The same files over the JSB module and the DOS-resident stack, whose
// transfer buffers and data paths are their own.
class RoundTripOverStack : public TransferTest, public ::testing::WithParamInterface<Stack> {
 protected:
  RoundTripOverStack() : TransferTest(0, GetParam()) {}
};

TEST_P(RoundTripOverStack, BinaryAndAsciiFilesComeBackUnchanged) {
  std::string bytes = randomBytes(3 << 20) + everyByteValue();
  writeHostFile(local("j.bin"), bytes);
  ASSERT_EQ(send("J.BIN", "j.bin"), 0);
  ASSERT_EQ(receive("j.bin", "J2.BIN"), 0);
  EXPECT_TRUE(hostFileText(local("j2.bin")) == bytes);
  setMethod('A');
  writeHostFile(local("j.txt"), "line\r\n");
  ASSERT_EQ(send("J.TXT", "j.txt"), 0);
  EXPECT_EQ(hostFileText(remote("j.txt")), "line\n");
  expectSessionUsable();
}

INSTANTIATE_TEST_SUITE_P(OtherStacks, RoundTripOverStack, ::testing::Values(Stack::Jsb, Stack::Dos),
                         [](const auto& stackInfo) { return stackInfo.param == Stack::Jsb ? "Jsb" : "Dos"; });

}  // namespace
}  // namespace ftptest
