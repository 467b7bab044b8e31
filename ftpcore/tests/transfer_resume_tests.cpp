// Resumed downloads (disposition 'R'): a 64 MiB file from vsftpd cut off
// half way and fetched on from the local copy's end, compared by SHA-256;
// the copies that cannot be the start of the server's file refused with
// the local file left as it was; and, against a scripted peer, a data
// transfer the server cut short and a server that refuses REST.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <platform/dos.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>

#include "control/control_channel.h"
#include "control/feature_request.h"
#include "control/modify_time.h"
#include "session/server_features.h"
#include "settings/setting_access.h"
#include "support/scripted_peer.h"
#include "transfer_fixture.h"
#include "transport/control_connection.h"

namespace ftptest {
namespace {

constexpr char kPassiveOnly[] = "port_enable=NO\npasv_enable=YES\npasv_address=127.0.0.1\n";
constexpr size_t kLargeFile = size_t(64) << 20;
// Throttled so that the cut at half way comes well before the end.
constexpr unsigned kRate = 32 << 20;

std::string sha256(const std::string& path) {
  std::string command = "sha256sum '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "?";
  char digest[65] = "";
  if (std::fscanf(pipe, "%64s", digest) != 1) digest[0] = 0;
  pclose(pipe);
  return digest;
}

std::string randomBytes(size_t size, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::string bytes(size, 0);
  for (size_t i = 0; i + 8 <= size; i += 8) {
    const uint64_t word = generator();
    std::memcpy(&bytes[i], &word, 8);
  }
  return bytes;
}

class Resuming : public TransferTest {
 protected:
  Resuming() : TransferTest(kRate, Stack::Winsock, kPassiveOnly) {}
  void SetUp() override {
    TransferTest::SetUp();
    ASSERT_EQ(ftpcore::askServerFeatures(s(), &f.settings, nullptr), 0);
    setBool(FTPB_QUIET_STATUS, false);
    setBool(FTPB_DISPLAY_USER_COMMANDS, true);
    setMethod('I');
  }
  std::vector<std::string> echoes(const char* start) const {
    std::vector<std::string> found;
    for (const Notice& n : f.notices)
      if (n.code == FTPN_COMMAND_ECHO && n.text.rfind(start, 0) == 0) found.push_back(n.text);
    return found;
  }
};

TEST_F(Resuming, ALargeDownloadCutHalfWayGoesOnFromTheLocalCopy) {
  writeHostFile(remote("large.bin"), randomBytes(kLargeFile, 27));
  const std::string expected = sha256(remote("large.bin"));
  // The first attempt is cut off once half the file is in.
  bool cut = false;
  status.onBytes = [&](DWORD bytes) {
    if (bytes >= kLargeFile / 2 && !cut) {
      cut = true;
      XFRCANCELCALLBACK(f.handle);
    }
  };
  EXPECT_EQ(receive("large.bin", "LARGE.BIN"), FTPERR_CANCELLED);
  status.onBytes = nullptr;
  ASSERT_TRUE(cut);
  const size_t partial = hostFileText(local("large.bin")).size();
  ASSERT_GE(partial, kLargeFile / 2);
  ASSERT_LT(partial, kLargeFile);
  EXPECT_NE(sha256(local("large.bin")), expected);

  setDisposition('R');
  ASSERT_EQ(receive("large.bin", "LARGE.BIN"), 0);
  EXPECT_EQ(sha256(local("large.bin")), expected);
  EXPECT_EQ(echoes("REST"), std::vector<std::string>{"REST " + std::to_string(partial)});
  // Only the rest came: the status window expected what was missing.
  EXPECT_TRUE(status.sawNumber(STATUS_FIELD_TOTAL, DWORD(kLargeFile - partial)));

  // A complete copy resumes to itself: nothing is added.
  ASSERT_EQ(receive("large.bin", "LARGE.BIN"), 0);
  EXPECT_EQ(sha256(local("large.bin")), expected);
  expectSessionUsable();
}

struct Refusal {
  const char* name;
  size_t localSize;   // bytes of the server's file the local copy starts with
  bool localDiffers;  // and then bytes of its own
  char method;
  bool sizeAndDate;  // FTPSV_SIZE_AND_DATE
  short result;
};

// Each refusal leaves the local file byte for byte as it was.
TEST_F(Resuming, ACopyThatCannotBeTheStartOfTheServerFileIsLeftAsItIs) {
  const std::string original = randomBytes(100000, 5);
  writeHostFile(remote("file.bin"), original);
  const Refusal refusals[] = {
      {"the local copy is larger", 100000, true, 'I', true, FTPERR_RESUME_LOCAL_LARGER},
      {"ASCII mode", 5000, false, 'A', true, FTPERR_RESUME_NEEDS_BINARY},
      {"SIZE turned off", 5000, false, 'I', false, FTPERR_RESUME_SIZE_UNKNOWN},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    std::string copy = original.substr(0, r.localSize) + (r.localDiffers ? std::string(10, 'x') : "");
    writeHostFile(local("file.bin"), copy);
    setMethod(r.method);
    setDisposition('R');
    FTPSETVALUE(f.handle, &f.settings, FTPSV_SIZE_AND_DATE, r.sizeAndDate ? 1 : 0);
    EXPECT_EQ(receive("file.bin", "FILE.BIN"), r.result);
    EXPECT_TRUE(hostFileText(local("file.bin")) == copy);
    EXPECT_TRUE(echoes("REST").empty());
    EXPECT_TRUE(echoes("RETR").empty());
  }
  FTPSETVALUE(f.handle, &f.settings, FTPSV_SIZE_AND_DATE, 1);
  // Copies of 4 GiB and more, whose size the 32-bit file calls cannot
  // give, are never spliced (sparse files, no disk is used).
  const off_t huge = off_t(5) << 30;
  writeHostFile(remote("huge.bin"), "");
  writeHostFile(local("huge.bin"), "");
  ASSERT_EQ(::truncate(remote("huge.bin").c_str(), huge + 100), 0);
  ASSERT_EQ(::truncate(local("huge.bin").c_str(), huge), 0);
  setMethod('I');
  EXPECT_EQ(receive("huge.bin", "HUGE.BIN"), FTPERR_RESUME_LOCAL_TOO_LARGE);
  struct stat kept {};
  ASSERT_EQ(::stat(local("huge.bin").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_size, huge);
  EXPECT_TRUE(echoes("REST").empty());
  // Without a local copy, 'R' is an ordinary download.
  setMethod('I');
  ASSERT_EQ(receive("file.bin", "NEW.BIN"), 0);
  EXPECT_TRUE(hostFileText(local("new.bin")) == original);
  EXPECT_TRUE(echoes("REST").empty());
  expectSessionUsable();
}

// SIZE gives the status window the expected size without a listing.
TEST_F(Resuming, SizeGivesTheExpectedSizeWithoutAListing) {
  writeHostFile(remote("sized.bin"), std::string(123457, 's'));
  setDisposition('D');
  ASSERT_EQ(receive("sized.bin", "SIZED.BIN"), 0);
  EXPECT_EQ(echoes("SIZE"), std::vector<std::string>{"SIZE sized.bin"});
  EXPECT_TRUE(echoes("LIST").empty());
  EXPECT_TRUE(echoes("NLST").empty());
  EXPECT_TRUE(status.sawNumber(STATUS_FIELD_TOTAL, 123457));
}

// The server's date onto the fetched file, where the session keeps dates.
TEST_F(Resuming, AFetchedFileTakesTheServersDateOnlyWhereDatesAreKept) {
  writeHostFile(remote("dated.bin"), "dated");
  const std::time_t stamp = 1614834368;  // 2021-03-04 05:06:08 UTC, an even second
  utimbuf times{stamp, stamp};
  ASSERT_EQ(::utime(remote("dated.bin").c_str(), &times), 0);
  setDisposition('D');
  for (WORD kept : {WORD(0), WORD(1)}) {
    SCOPED_TRACE(kept);
    FTPSETVALUE(f.handle, &f.settings, FTPSV_SERVER_DATES, kept);
    EXPECT_EQ(FTPGETVALUE(f.handle, &f.settings, FTPGV_SERVER_DATES), kept);
    ASSERT_EQ(receive("dated.bin", "DATED.BIN"), 0);
    struct stat fetched {};
    ASSERT_EQ(::stat(local("dated.bin").c_str(), &fetched), 0);
    if (kept) EXPECT_EQ(fetched.st_mtime, stamp);
    else EXPECT_GT(fetched.st_mtime, stamp + 3600);
    EXPECT_EQ(echoes("MDTM").size(), kept);
  }
}

TEST(ModifyTimeReply, ReadsAUtcStampIntoLocalTimeAndRefusesTheRest) {
  const std::pair<const char*, std::time_t> accepted[] = {
      {"213 20210304050608", 1614834368},
      {"213 20210304050608.123", 1614834368},
      {"213 19800102000000", 315619200},
      {"213 20261221235959 ", 1797897599},
  };
  for (auto [reply, when] : accepted) {
    SCOPED_TRACE(reply);
    FILEDATE date{};
    ASSERT_TRUE(ftpcore::readModifyTimeReply(reply, &date));
    std::tm local{};
    ASSERT_TRUE(localtime_r(&when, &local));
    EXPECT_EQ(date.year, local.tm_year);
    EXPECT_EQ(date.month, local.tm_mon + 1);
    EXPECT_EQ(date.day, local.tm_mday);
    EXPECT_EQ(date.hour, local.tm_hour);
    EXPECT_EQ(date.minute, local.tm_min);
    EXPECT_EQ(date.second, local.tm_sec);
  }
  const char* refused[] = {
      "550 Could not get file modification time.",
      "213 2021030405060",   // a digit short
      "213 20211304050608",  // month 13
      "213 20210230050608",  // 30 February
      "213 20210304250608",  // hour 25
      "213 19790304050608",  // before the dates files can hold
      "213 2021030405060x",
      "213 20210304050608.",  // a point without fractions
      "213 20210304050608 junk",
      "2130 20210304050608",
      "",
  };
  for (const char* reply : refused) {
    SCOPED_TRACE(reply);
    FILEDATE date{};
    EXPECT_FALSE(ftpcore::readModifyTimeReply(reply, &date));
  }
  FILEDATE date{};
  EXPECT_FALSE(ftpcore::readModifyTimeReply(nullptr, &date));
}

using Peer = ScriptedPeer;
constexpr size_t kServerFile = 20000;

// The server's file is kServerFile bytes of 'd' (what the peer sends).
std::vector<Peer::Step> sizeSteps(const char* name) {
  return {Peer::expect(std::string("SIZE ") + name), Peer::send("213 " + std::to_string(kServerFile) + "\r\n")};
}

std::vector<Peer::Step> passiveSteps() { return {Peer::expect("PASV"), Peer::offerPassive("127,0,0,1")}; }

// A transfer the server cuts short ends its data connection early and
// says so (426), as a server whose disk or peer went away does.
std::vector<Peer::Step> retrSteps(const char* name, size_t bytes, bool cutShort) {
  return {Peer::expect(std::string("RETR ") + name),
          Peer::send("150 go\r\n"),
          Peer::acceptData(),
          Peer::sendData(bytes),
          Peer::closeData(),
          Peer::send(cutShort ? "426 Connection closed; transfer aborted.\r\n" : "226 done\r\n")};
}

struct PeerCase {
  const char* name;
  WORD offers;
  bool fullOnRefusal;
  std::vector<std::vector<Peer::Step>> script;  // after TYPE I
  short secondResult;                           // of the resumed download
  size_t finalSize;                             // of the local file after it
  bool fellBack;                                // the user was told the whole file comes again
};

void logInTo(SessionFixture& f, unsigned short port, const PeerCase& c) {
  f.setPort(port);
  f.setTimeouts(10, 10);
  ftpcore::Session& s = *f.session;
  ASSERT_EQ(ftpcore::openControlConnection(s, &f.settings, "127.0.0.1", &f.notify), 0);
  char line[132];
  int length = 0;
  ASSERT_EQ(ftpcore::readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr), 0);
  s.state = ftpcore::kLiveMarker | ftpcore::kLoggedIn;
  s.features.offers = c.offers;
  FTPSETVALUE(f.handle, &f.settings, FTPSV_RESUME_FULL_ON_REFUSAL, c.fullOnRefusal ? 1 : 0);
  f.settings.connected = f.settings.loggedIn = 1;
  f.settings.booleans[FTPB_QUIET_STATUS] = 1;
  ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_METHOD, 'I');
}

std::vector<PeerCase> peerCases() {
  using namespace ftpcore;
  const WORD full = kFeatureSize | kFeatureRestStream;
  const size_t cut = 7000;
  std::vector<Peer::Step> restAccepted{Peer::expect("REST " + std::to_string(cut)), Peer::send("350 ok\r\n")};
  std::vector<Peer::Step> restRefused{Peer::expect("REST " + std::to_string(cut)), Peer::send("502 no\r\n")};
  // The first download is cut short after `cut` bytes; the second resumes.
  std::vector<Peer::Step> first = passiveSteps();
  for (const Peer::Step& step : retrSteps("f.bin", cut, true)) first.push_back(step);
  std::vector<Peer::Step> sized = sizeSteps("f.bin");
  for (const Peer::Step& step : passiveSteps()) sized.push_back(step);
  return {
      {"a transfer cut short, then a resume",
       full,
       true,
       {first, sized, restAccepted, retrSteps("f.bin", kServerFile - cut, false)},
       0,
       kServerFile,
       false},
      {"REST refused: the whole file",
       full,
       true,
       {first, sized, restRefused, retrSteps("f.bin", kServerFile, false)},
       0,
       kServerFile,
       true},
      {"REST refused, no full transfer wanted",
       full,
       false,
       {first, sized, restRefused},
       FTPERR_RESUME_REFUSED | FTPERR_SERVER_REPLY,
       cut,
       false},
      {"REST STREAM not listed: the whole file",
       kFeatureSize,
       true,
       {first, sized, retrSteps("f.bin", kServerFile, false)},
       0,
       kServerFile,
       true},
  };
}

TEST(ResumedDownload, GoesOnAfterACutAndFallsBackWhereTheServerCannotResume) {
  for (const PeerCase& c : peerCases()) {
    SCOPED_TRACE(c.name);
    std::vector<Peer::Step> script{Peer::send("220 hi\r\n"), Peer::expect("TYPE I"), Peer::send("200 ok\r\n")};
    for (const auto& part : c.script) script.insert(script.end(), part.begin(), part.end());
    Peer peer(script);
    SessionFixture f(Stack::Winsock);
    platform::testing::TempFolder folder;
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
    ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
    logInTo(f, peer.port(), c);
    for (char disposition : {'D', 'R'}) {
      ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_DISPOSITION, WORD(disposition));
      LONG size = -1;
      char name[] = "f.bin";
      short result = FTPRECEIVEFILE(f.handle, &f.settings, "f.bin", nullptr, name, &size, &f.notify);
      if (disposition == 'D') {
        EXPECT_NE(result, 0) << "a transfer cut short is never a complete file";
        EXPECT_EQ(hostFileText(folder.file("f.bin")).size(), 7000u);
      } else {
        EXPECT_EQ(result, c.secondResult);
      }
    }
    EXPECT_TRUE(hostFileText(folder.file("f.bin")) == std::string(c.finalSize, 'd'));
    EXPECT_EQ(hostFileText(folder.file("f.bin")).size(), c.finalSize);
    bool told = false;
    for (const Notice& n : f.notices)
      told = told || (n.code == FTPN_ERROR_LINE && n.text.find("whole file") != n.text.npos);
    EXPECT_EQ(told, c.fellBack);
    EXPECT_TRUE(peer.followedScript());
    PlatformDosReset();
  }
}

}  // namespace
}  // namespace ftptest
