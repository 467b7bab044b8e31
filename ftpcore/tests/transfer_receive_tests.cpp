// Receiving against vsftpd: dispositions, refusals, local names made from
// server names, write failures, the byte limit and the status window.
#include <filekit.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "listing/server_layout.h"
#include "listing/session_state.h"
#include "session/session.h"
#include "transfer_fixture.h"

namespace ftptest {
namespace {

using Receiving = TransferTest;

TEST_F(Receiving, RefusesBadOptionsBeforeTalkingToTheServer) {
  struct Case {
    const char* what;
    char method;
    char disposition;
    const char* serverName;
    short result;
  } cases[] = {
      {"method", 'X', 'D', "small.txt", 12},
      {"disposition", 'I', 'Q', "small.txt", 23},
      {"server name", 'I', 'D', "", 7},
  };
  for (const Case& c : cases) {
    setMethod(c.method);
    setDisposition(c.disposition);
    EXPECT_EQ(receive(c.serverName, "OUT.TXT"), c.result) << c.what;
  }
  EXPECT_FALSE(hostFileExists(local("out.txt")));
  s().state = ftpcore::kLiveMarker | 2;
  setMethod('I');
  setDisposition('D');
  EXPECT_EQ(receive("small.txt", "OUT.TXT"), 2);
  LONG size = -1;
  char name[] = "small.txt";
  EXPECT_EQ(FTPRECEIVEFILE(0x4242, &f.settings, "OUT.TXT", nullptr, name, &size, nullptr), 19);
  s().state = ftpcore::kLiveMarker | ftpcore::kLoggedIn;
  s().busy = 1;
  EXPECT_EQ(receive("small.txt", "OUT.TXT"), 39);
  s().busy = 0;
}

TEST_F(Receiving, DispositionsTreatAnExistingLocalFileAsAsked) {
  writeHostFile(remote("new.txt"), "fresh");
  struct Case {
    char disposition;
    short result;
    const char* after;
  } cases[] = {
      {'C', 0x2004, "older and longer content"},
      {'D', 0, "fresh"},
      {'A', 0, "older and longer contentfresh"},
  };
  for (const Case& c : cases) {
    writeHostFile(local("have.txt"), "older and longer content");
    setDisposition(c.disposition);
    EXPECT_EQ(receive("new.txt", "HAVE.TXT"), c.result) << c.disposition;
    EXPECT_EQ(hostFileText(local("have.txt")), c.after) << c.disposition;
  }
  setDisposition('C');
  EXPECT_EQ(receive("new.txt", "HAVE.TXT"), 0x2004);
  EXPECT_EQ(s().fileError, 2);
  char text[64];
  QFILEERRORSTRING(short(s().fileError), text, sizeof text);
  EXPECT_STREQ(text, "File already exists");
  expectSessionUsable();
}

TEST_F(Receiving, AReadOnlyLocalFileIsNotOverwritten) {
  writeHostFile(remote("new.txt"), "fresh");
  writeHostFile(local("ro.txt"), "keep me");
  ::chmod(local("ro.txt").c_str(), 0444);
  EXPECT_EQ(receive("new.txt", "RO.TXT"), 47);
  EXPECT_EQ(hostFileText(local("ro.txt")), "keep me");
  expectSessionUsable();
}

TEST_F(Receiving, ARefusedRetrieveLeavesNoNewFileAndTruncatesNothing) {
  EXPECT_EQ(receive("missing.bin", "NEW.BIN"), 7 | 0x4000);
  EXPECT_FALSE(hostFileExists(local("new.bin")));
  writeHostFile(local("keep.bin"), "precious");
  EXPECT_EQ(receive("missing.bin", "KEEP.BIN"), 7 | 0x4000);
  EXPECT_EQ(hostFileText(local("keep.bin")), "precious");
  expectSessionUsable();
}

TEST_F(Receiving, LocalNamesMadeFromServerNamesStayInTheChosenDirectory) {
  ::mkdir(remote("sub").c_str(), 0777);
  writeHostFile(remote("sub/Long-File.Name.text"), "long");
  writeHostFile(remote("evil.txt"), "evil");
  ::mkdir(local("in").c_str(), 0777);
  setBool(FTPB_CREATE_VALID_DOS_FILENAMES, true);
  struct Case {
    const char* serverName;
    short result;
    const char* localFile;  // inside in/, or null for none
  } cases[] = {
      {"sub/Long-File.Name.text", 0, "long-fil.tex"},
      {"sub/../evil.txt", 0, "evil.txt"},
      {"..", 0x2004, nullptr},
      {"sub/", 0x2004, nullptr},
  };
  for (const Case& c : cases) {
    char name[300];
    std::snprintf(name, sizeof name, "%s", c.serverName);
    LONG size = -1;
    EXPECT_EQ(FTPRECEIVEFILE(f.handle, &f.settings, "", "D:\\IN", name, &size, &f.notify), c.result) << c.serverName;
    if (c.localFile) {
      EXPECT_TRUE(hostFileExists(local(std::string("in/") + c.localFile))) << c.serverName;
    }
  }
  EXPECT_FALSE(hostFileExists(local("evil.txt")));
  EXPECT_FALSE(hostFileExists(folder.path() + "/../evil.txt"));
  // Names kept as the server spells them skip the DOS-name step, and
  // FILEKIT's own name check then has the last word.
  FTPSETVALUE(f.handle, nullptr, 19, 1);
  setBool(FTPB_KANJI_PRESERVE_FILENAMES, true);
  char longName[] = "sub/Long-File.Name.text";
  LONG unknown = -1;
  EXPECT_EQ(FTPRECEIVEFILE(f.handle, &f.settings, "", "D:\\IN", longName, &unknown, &f.notify), 0x2004);
  EXPECT_EQ(s().fileError, 18);
  FTPSETVALUE(f.handle, nullptr, 19, 0);
  setBool(FTPB_KANJI_PRESERVE_FILENAMES, false);
  // A local directory named as the local name takes the server's name.
  writeHostFile(remote("plain.txt"), "p");
  char plain[] = "plain.txt";
  LONG size = -1;
  EXPECT_EQ(FTPRECEIVEFILE(f.handle, &f.settings, "D:\\IN", nullptr, plain, &size, &f.notify), 0);
  EXPECT_EQ(hostFileText(local("in/plain.txt")), "p");
  expectSessionUsable();
}

TEST_F(Receiving, ServerNamesOfAnyLengthOrContentWriteNothingOutside) {
  setBool(FTPB_CREATE_VALID_DOS_FILENAMES, false);
  std::string names[] = {std::string(280, 'a'), std::string(200, '/') + "x", "..\\..\\..\\x.txt", "c:x",
                         std::string("a\x01\xFF/\\:b", 8)};
  for (const std::string& n : names) {
    char name[300];
    std::snprintf(name, sizeof name, "%s", n.c_str());
    LONG size = -1;
    short result = FTPRECEIVEFILE(f.handle, &f.settings, nullptr, "D:\\", name, &size, &f.notify);
    EXPECT_NE(result, 0) << n;
  }
  EXPECT_FALSE(hostFileExists(folder.path() + "/../x.txt"));
  expectSessionUsable();
}

TEST_F(Receiving, AFullFileSystemEndsWithAWriteErrorNotSuccess) {
  writeHostFile(remote("two.bin"), std::string(2 << 20, 'w'));
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  short result = receive("two.bin", "FULL.BIN");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, 5);
  expectSessionUsable();
}

TEST_F(Receiving, TheByteLimitCutsAReceiveShortWithoutCallingItCancelled) {
  writeHostFile(remote("four.bin"), std::string(4 << 20, 'l'));
  ftpcore::Session& session = s();
  BYTE* limit = reinterpret_cast<BYTE*>(&f.settings) + offsetof(FTPSETTINGS, status) + 4 * FTPV_RECEIVE_BYTE_LIMIT;
  DWORD value = 32767;
  std::memcpy(limit, &value, 4);
  short result = receive("four.bin", "PART.BIN");
  EXPECT_NE(result, 26);
  size_t got = hostFileText(local("part.bin")).size();
  EXPECT_GT(got, 32767u);
  EXPECT_LT(got, size_t(4 << 20));
  EXPECT_EQ(session.cancelRequested, 0);
  expectSessionUsable();
}

TEST_F(Receiving, TheStatusWindowShowsTheTransfer) {
  writeHostFile(remote("shown.bin"), std::string(300000, 's'));
  setBool(FTPB_QUIET_STATUS, false);
  EXPECT_EQ(receive("shown.bin", "SHOWN.BIN", 300000), 0);
  EXPECT_EQ(status.count("create"), 1);
  EXPECT_EQ(s().statusWindow, StatusRecorder::kWindow);
  EXPECT_EQ(status.lastText(12), "Cancel");
  EXPECT_TRUE(status.sawNumber(1, 2));
  EXPECT_TRUE(status.sawNumber(2, 2));
  EXPECT_EQ(status.lastText(3), "SHOWN.BIN");
  EXPECT_EQ(status.lastText(4), "shown.bin");
  EXPECT_TRUE(status.sawNumber(5, 0));
  EXPECT_TRUE(status.sawNumber(6, 300000));
  EXPECT_TRUE(status.sawNumber(5, 300000));
  EXPECT_EQ(status.lastText(8), "FTP File Transfer Protocol");
  EXPECT_EQ(status.lastText(9), "Binary transfer");
  EXPECT_EQ(status.count("start"), 1);
  EXPECT_GE(status.count("stop"), 1);
  EXPECT_EQ(status.count("repaint"), 1);
  // An estimate, and a window kept for the next transfer.
  status.events.clear();
  setMethod('A');
  EXPECT_EQ(receive("shown.bin", "SHOWN2.BIN", -5), 0);
  EXPECT_EQ(status.count("create"), 0);
  EXPECT_TRUE(status.sawNumber(2, 3));
  EXPECT_TRUE(status.sawNumber(6, 4));
  EXPECT_EQ(status.lastText(9), "ASCII transfer");
  FTPDESTROYSTATUSWINDOW(f.handle);
  EXPECT_EQ(s().statusWindow, 0);
  EXPECT_EQ(status.count("destroy"), 1);
}

TEST_F(Receiving, AnUnknownSizeIsTakenFromTheServersListing) {
  writeHostFile(remote("listed.bin"), std::string(123457, 'z'));
  ftpcore::Session& session = s();
  session.serverType = 1;
  session.defaultColumns = 1;
  session.dateFormat.listingWord = 25;
  ftpcore::listing::ListingSession state = ftpcore::listing::listingStateOf(session);
  ftpcore::listing::applyServerLayout(state, &f.settings, false, nullptr);
  ftpcore::listing::storeListingState(state, session);
  ASSERT_NE(session.serverTraits & 0x0008, 0);
  setBool(FTPB_QUIET_STATUS, false);
  LONG size = -1;
  char name[] = "listed.bin";
  EXPECT_EQ(FTPRECEIVEFILE(f.handle, &f.settings, "LISTED.BIN", nullptr, name, &size, &f.notify), 0);
  EXPECT_EQ(size, 123457);
  EXPECT_TRUE(status.sawNumber(6, 123457));
  EXPECT_TRUE(status.sawNumber(2, 2));
  EXPECT_EQ(hostFileText(local("listed.bin")).size(), 123457u);
  // A name the server does not list: the size stays unknown, and RETR says why.
  status.events.clear();
  size = -1;
  char missing[] = "absent.bin";
  EXPECT_EQ(FTPRECEIVEFILE(f.handle, &f.settings, "ABSENT.BIN", nullptr, missing, &size, &f.notify), 7 | 0x4000);
  EXPECT_EQ(size, 0);
  EXPECT_FALSE(hostFileExists(local("absent.bin")));
  session.serverType = 0;
  expectSessionUsable();
}

TEST_F(Receiving, NoStatusWindowMeansNoTransferAndNoFileChanged) {
  writeHostFile(remote("x.bin"), "data");
  writeHostFile(local("old.bin"), "old content");
  setBool(FTPB_QUIET_STATUS, false);
  status.refuseCreation = true;
  EXPECT_EQ(receive("x.bin", "NEW.BIN"), 6);
  EXPECT_FALSE(hostFileExists(local("new.bin")));
  EXPECT_EQ(receive("x.bin", "OLD.BIN"), 6);
  EXPECT_EQ(hostFileText(local("old.bin")), "old content");
  expectSessionUsable();
}

TEST_F(Receiving, StatusTextsAndTheFinishNotice) {
  writeHostFile(remote("t.txt"), "t");
  EXPECT_EQ(receive("t.txt", "T.TXT"), 0);
  bool sawReceiving = false;
  for (const Notice& n : f.notices)
    sawReceiving |= n.code == FTPN_STATUS_PROGRESS && n.text == "Receiving 'T.TXT' from 't.txt' ...";
  EXPECT_TRUE(sawReceiving);
  ASSERT_FALSE(f.notices.empty());
  EXPECT_EQ(f.notices.back().code, FTPN_FINISHED);
  EXPECT_EQ(s().busy, 0);
}

}  // namespace
}  // namespace ftptest
