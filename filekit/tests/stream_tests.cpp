// Streams on real files: opening rules, buffering, counters, dates, inserted
// data, and the failures that must never pass for success.
#include <platform/testing.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <string>

#include "filekit_test_support.h"

using filekittest::DriveD;

namespace {

class Streams : public DriveD {
 protected:
  std::string readStream(QFILEHANDLE handle) {
    std::string text;
    char buffer[1000];
    for (int guard = 0; guard < 100000; ++guard) {
      int n = QFILEREAD(handle, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
};

TEST_F(Streams, WrittenDataReadsBackAcrossBufferBoundaries) {
  std::string data;
  for (int i = 0; i < 30000; ++i) data += static_cast<char>('a' + i % 23);
  QFILEHANDLE out = QFILECREATE("DATA.BIN", 0);
  ASSERT_NE(out, 0);
  // Pieces of awkward sizes, one larger than the buffer.
  size_t done = 0;
  for (size_t piece : {1u, 4095u, 2u, 9000u, 7u}) {
    ASSERT_EQ(QFILEWRITE(out, data.data() + done, static_cast<WORD>(piece)), static_cast<int>(piece));
    done += piece;
  }
  ASSERT_EQ(QFILEWRITE(out, data.data() + done, static_cast<WORD>(data.size() - done)),
            static_cast<int>(data.size() - done));
  EXPECT_EQ(QFILEGETBYTESWRITTEN(out, 1), data.size());
  EXPECT_EQ(QFILEGETBYTESWRITTEN(out, 2), data.size());
  ASSERT_TRUE(QFILECLOSE(out));
  EXPECT_EQ(hostText("data.bin"), data);

  QFILEHANDLE in = QFILEOPEN("DATA.BIN", 0);
  ASSERT_NE(in, 0);
  char small[3];
  ASSERT_EQ(QFILEREAD(in, small, 3), 3);
  EXPECT_EQ(QFILEGETBYTESREAD(in), 3u);
  EXPECT_EQ(std::string(small, 3) + readStream(in), data);
  EXPECT_EQ(QFILEGETBYTESREAD(in), data.size());
  // At the end: 0, and 0 again.
  EXPECT_EQ(QFILEREAD(in, small, 3), 0);
  EXPECT_EQ(QFILEREAD(in, small, 3), 0);
  EXPECT_TRUE(QFILECLOSE(in));
}

TEST_F(Streams, CountersSizeAndTruncation) {
  QFILEHANDLE out = QFILECREATE("COUNT.TXT", 0);
  ASSERT_NE(out, 0);
  ASSERT_EQ(QFILEWRITE(out, "0123456789", 10), 10);
  EXPECT_EQ(QFILEGETBYTESWRITTEN(out, 1), 10u);  // still in the buffer
  EXPECT_EQ(QFILEGETSIZE(out), 0u);
  EXPECT_EQ(QFILEGETBYTESWRITTEN(out, 7), 0u);
  EXPECT_EQ(QFILEERRORVAL(), 9);
  ASSERT_TRUE(QFILEFLUSH(out));
  EXPECT_EQ(QFILEGETSIZE(out), 10u);
  EXPECT_TRUE(QFILECLOSE(out));

  QFILEHANDLE both = QFILEOPEN("COUNT.TXT", 2);
  ASSERT_NE(both, 0);
  char buffer[4];
  ASSERT_EQ(QFILEREAD(both, buffer, 4), 4);
  // Read data is waiting in the buffer: a write now would land elsewhere.
  EXPECT_EQ(QFILEWRITE(both, "x", 1), -1);
  EXPECT_EQ(QFILEERRORVAL(), 1);
  EXPECT_TRUE(QFILETRUNCATE(both));
  EXPECT_EQ(QFILEGETSIZE(both), 4u);
  EXPECT_EQ(QFILEWRITE(both, "AB", 2), 2);
  EXPECT_TRUE(QFILECLOSE(both));
  EXPECT_EQ(hostText("count.txt"), "0123AB");
}

TEST_F(Streams, CreateAppendAndTheirRules) {
  hostFile("keep.txt", "original");
  EXPECT_EQ(QFILECREATE("KEEP.TXT", 0), 0);
  EXPECT_EQ(QFILEERRORVAL(), 2);
  EXPECT_EQ(hostText("keep.txt"), "original");
  QFILEHANDLE replaced = QFILECREATE("KEEP.TXT", 1);
  ASSERT_NE(replaced, 0);
  QFILECLOSE(replaced);
  EXPECT_EQ(hostText("keep.txt"), "");

  struct Case {
    std::string before;
    WORD dropCtrlZ;
    std::string after;
  } cases[] = {
      {"text\x1a", 1, "textMORE"},
      {"text\x1a", 0, "text\x1aMORE"},
      {"text", 1, "textMORE"},
      {"", 1, "MORE"},
  };
  for (const Case& c : cases) {
    hostFile("log.txt", c.before);
    QFILEHANDLE log = QFILEAPPEND("LOG.TXT", c.dropCtrlZ, 0);
    ASSERT_NE(log, 0);
    EXPECT_EQ(QFILEGETBYTESREAD(log), 0u);
    ASSERT_EQ(QFILEWRITE(log, "MORE", 4), 4);
    ASSERT_TRUE(QFILECLOSE(log));
    EXPECT_EQ(hostText("log.txt"), c.after) << c.before;
  }
  EXPECT_EQ(QFILEAPPEND("NEW.TXT", 1, 0), 0);
  EXPECT_EQ(QFILEERRORVAL(), 5);
  QFILEHANDLE made = QFILEAPPEND("NEW.TXT", 1, 1);
  ASSERT_NE(made, 0);
  QFILECLOSE(made);
  EXPECT_TRUE(hostExists("new.txt"));
  for (WORD access : {0, 1, 3}) {
    EXPECT_EQ(QFILEAPPEND2("LOG.TXT", 0, 0, access), 0);
    EXPECT_EQ(QFILEERRORVAL(), 9);
  }
}

TEST_F(Streams, BadNamesFailBeforeTheDisk) {
  hostFile("abcdefghi.txt");
  EXPECT_EQ(QFILEOPEN("ABCDEFGHI.TXT", 0), 0);
  EXPECT_EQ(QFILEERRORVAL(), 18);
  EXPECT_EQ(QFILECREATE("NEWNAMEXY.TXT", 1), 0);
  EXPECT_EQ(QFILEERRORVAL(), 18);
  EXPECT_FALSE(hostExists("newnamexy.txt"));

  std::string tooLong = "D:\\" + std::string(124, 'A') + "\\B.TXT";  // 133 characters
  std::string longest = "\\" + std::string(120, 'A') + "\\B.TXT";    // 127 characters
  for (const char* name : {static_cast<const char*>(nullptr), "", tooLong.c_str()}) {
    QFILEERRORCLEAR();
    EXPECT_EQ(QFILEOPEN(name, 0), 0);
    EXPECT_EQ(QFILEERRORVAL(), 5);
    QFILEERRORCLEAR();
    EXPECT_EQ(QFILECREATE(name, 1), 0);
    EXPECT_EQ(QFILEERRORVAL(), 5);
    QFILEERRORCLEAR();
    EXPECT_FALSE(QFILEEXISTS(name));
    EXPECT_EQ(QFILEERRORVAL(), 5);
  }
  // One character less reaches the system, which finds no such directory.
  EXPECT_EQ(QFILEOPEN(longest.c_str(), 0), 0);
  EXPECT_EQ(QFILEERRORVAL(), 6);
}

TEST_F(Streams, HandlesThatAreNotStreamsAreRefused) {
  char buffer[4];
  QFILEHANDLE closed = QFILECREATE("GONE.TXT", 0);
  ASSERT_TRUE(QFILECLOSE(closed));
  for (QFILEHANDLE bad : {static_cast<QFILEHANDLE>(0), closed, static_cast<QFILEHANDLE>(0x4321)}) {
    QFILEERRORCLEAR();
    EXPECT_EQ(QFILEREAD(bad, buffer, 4), -1);
    EXPECT_EQ(QFILEERRORVAL(), 11);
    QFILEERRORCLEAR();
    EXPECT_EQ(QFILEWRITE(bad, "x", 1), -1);
    EXPECT_EQ(QFILEERRORVAL(), 0);  // writes leave the code alone
    EXPECT_FALSE(QFILECLOSE(bad));
    EXPECT_EQ(QFILEERRORVAL(), 11);
    EXPECT_EQ(QFILEGETSIZE(bad), 0u);
    EXPECT_FALSE(QFILEFLUSH(bad));
  }
}

TEST_F(Streams, FullNameIsAbsoluteAndNormalised) {
  hostDir("sub");
  ASSERT_TRUE(QFILESETPATH("D:\\SUB"));
  struct Case {
    const char* name;
    const char* full;
  } cases[] = {
      {"new.txt", "D:\\SUB\\NEW.TXT"},
      {"..\\..\\top.txt", "D:\\TOP.TXT"},
      {"D:\\sub\\.\\x\\..\\y.txt", "D:\\SUB\\Y.TXT"},
      {"/sub/z.txt", "D:\\SUB\\Z.TXT"},
  };
  for (const Case& c : cases) {
    QFILEHANDLE stream = QFILECREATE(c.name, 1);
    ASSERT_NE(stream, 0) << c.name;
    char full[QFILE_NAME_MAX];
    ASSERT_TRUE(QFILEGETFILENAME(stream, full));
    EXPECT_STREQ(full, c.full);
    QFILECLOSE(stream);
  }
}

TEST_F(Streams, DatesRoundTripWithEvenSeconds) {
  QFILEHANDLE stream = QFILECREATE("DATED.TXT", 0);
  ASSERT_NE(stream, 0);
  ASSERT_EQ(QFILEWRITE(stream, "pending", 7), 7);
  const FILEDATE set = {23, 7, 94, 31, 45, 13};
  ASSERT_TRUE(QFILESETDATE(stream, &set));
  ASSERT_TRUE(QFILECLOSE(stream));  // writing out the buffer must not restamp it

  stream = QFILEOPEN("DATED.TXT", 0);
  FILEDATE got{};
  ASSERT_TRUE(QFILEGETDATE(stream, &got));
  const FILEDATE expected = {23, 7, 94, 32, 45, 13};
  EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
      << int(got.day) << "." << int(got.month) << "." << int(got.year) << " " << int(got.hour) << ":" << int(got.minute)
      << ":" << int(got.second);
  QFILECLOSE(stream);
}

TEST_F(Streams, InsertedDataIsReadFirst) {
  hostFile("in.txt", "FILE");
  QFILEHANDLE stream = QFILEOPEN("IN.TXT", 0);
  ASSERT_NE(stream, 0);
  std::string big(4096, 'b');
  EXPECT_FALSE(QFILEINSERTDATA(stream, big.data(), 4096));
  EXPECT_EQ(QFILEERRORVAL(), 15);
  ASSERT_TRUE(QFILEINSERTDATA(stream, big.data(), 4095));
  EXPECT_FALSE(QFILEINSERTDATA(stream, "x", 1));
  EXPECT_EQ(QFILEERRORVAL(), 14);
  char buffer[5000];
  ASSERT_EQ(QFILEREAD(stream, buffer, 4095), 4095);
  ASSERT_TRUE(QFILEINSERTDATA(stream, "pre-", 4));
  EXPECT_EQ(readStream(stream), "pre-FILE");
  QFILECLOSE(stream);

  QFILEHANDLE writer = QFILECREATE("OUT.TXT", 0);
  EXPECT_FALSE(QFILEINSERTDATA(writer, "x", 1));
  EXPECT_EQ(QFILEERRORVAL(), 1);
  QFILECLOSE(writer);
}

TEST_F(Streams, WritingAReadOnlyFileIsRefused) {
  hostFile("locked.txt", "keep");
  ::chmod(host("locked.txt").c_str(), 0444);
  for (WORD access : {1, 2}) {
    EXPECT_EQ(QFILEOPEN("LOCKED.TXT", access), 0);
    EXPECT_EQ(QFILEERRORVAL(), 1);
  }
  EXPECT_EQ(QFILECREATE("LOCKED.TXT", 1), 0);
  EXPECT_EQ(QFILEERRORVAL(), 1);
  QFILEHANDLE reader = QFILEOPEN("LOCKED.TXT", 0);
  ASSERT_NE(reader, 0);
  EXPECT_EQ(QFILEWRITE(reader, "x", 1), -1);
  EXPECT_EQ(QFILEERRORVAL(), 1);
  EXPECT_TRUE(QFILECLOSE(reader));
  EXPECT_EQ(hostText("locked.txt"), "keep");
}

TEST_F(Streams, AFullDiskIsAnErrorNotSuccess) {
  ASSERT_TRUE(PlatformDosMapDrive(5, "/dev"));
  QFILEHANDLE full = QFILEOPEN("F:\\FULL", 1);
  ASSERT_NE(full, 0);
  EXPECT_EQ(QFILEWRITE(full, "buffered", 8), 8);
  EXPECT_FALSE(QFILEFLUSH(full));
  EXPECT_EQ(QFILEERRORVAL(), 12);
  QFILEERRORCLEAR();
  std::string block(5000, 'z');
  EXPECT_EQ(QFILEWRITE(full, block.data(), 5000), -1);
  EXPECT_EQ(QFILEERRORVAL(), 12);
  QFILEERRORCLEAR();
  EXPECT_FALSE(QFILECLOSE(full));  // the final write fails too
  EXPECT_EQ(QFILEERRORVAL(), 12);
}

TEST_F(Streams, AWriteCutShortByAFileLimitIsAnError) {
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 6000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  QFILEHANDLE stream = QFILECREATE("LIMIT.DAT", 0);
  std::string block(4000, 'q');
  int first = QFILEWRITE(stream, block.data(), 4000);
  int second = QFILEWRITE(stream, block.data(), 4000);  // writes out 4096 bytes
  int third = QFILEWRITE(stream, block.data(), 4000);   // 4096 more do not fit
  short thirdError = QFILEERRORVAL();
  QFILEERRORCLEAR();
  BOOL closed = QFILECLOSE(stream);
  short closeError = QFILEERRORVAL();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(first, 4000);
  EXPECT_EQ(second, 4000);
  EXPECT_EQ(third, -1);
  EXPECT_EQ(thirdError, 12);
  EXPECT_FALSE(closed);
  EXPECT_EQ(closeError, 12);
  EXPECT_EQ(hostText("limit.dat").size(), 6000u);
}

TEST_F(Streams, SharingModesForbidSecondOpens) {
  hostFile("shared.txt", "s");
  QFILEHANDLE first = QFILEOPEN("SHARED.TXT", 0x20);  // read, deny write
  ASSERT_NE(first, 0);
  EXPECT_EQ(QFILEOPEN("SHARED.TXT", 0x41), 0);  // write, deny none
  EXPECT_EQ(QFILEERRORVAL(), 7);                // "Access sharing violation"
  QFILEHANDLE second = QFILEOPEN("SHARED.TXT", 0x40);
  EXPECT_NE(second, 0);
  QFILECLOSE(second);
  QFILECLOSE(first);
  first = QFILEOPEN("SHARED.TXT", 0x41);
  EXPECT_NE(first, 0);
  QFILECLOSE(first);
}

TEST_F(Streams, OutOfMemoryAtOpenFreesEverything) {
  hostFile("mem.txt", "m");
  QFILEERRORCLEAR();  // the task's error record exists before counting
  for (DWORD nth : {1u, 2u}) {
    DWORD before = PlatformLiveAllocations();
    PlatformFailAllocation(nth);
    EXPECT_EQ(QFILEOPEN("MEM.TXT", 0), 0) << nth;
    PlatformFailAllocation(0);
    EXPECT_EQ(QFILEERRORVAL(), 10);
    EXPECT_EQ(PlatformLiveAllocations(), before);
  }
  // The system handle was given back: a deny-all open still succeeds.
  QFILEHANDLE stream = QFILEOPEN("MEM.TXT", 0x10);
  EXPECT_NE(stream, 0);
  QFILECLOSE(stream);
}

}  // namespace

// The DOS handle is given out only when the system may move the file's data
// itself: with bytes waiting in the buffer, data inserted in front, a layer
// switched on or a write not yet out, a copy by the system would skip or
// reorder them. Given out, reads go on from where the system left off.
TEST_F(Streams, TheDosHandleIsGivenOnlyWhenNothingWaitsAboveTheFile) {
  std::string data;
  for (int i = 0; i < 20000; ++i) data += static_cast<char>('A' + i % 26);
  hostFile("plain.bin", data);
  QFILEHANDLE stream = QFILEOPEN("PLAIN.BIN", 0);
  ASSERT_NE(stream, 0);
  WORD dos = QFILEGETDOSHANDLE(stream);
  ASSERT_NE(dos, 0);
  // Moved by the system: the stream's next read continues there.
  char skipped[5000];
  WORD done = 0;
  ASSERT_EQ(DosRead(dos, skipped, sizeof skipped, &done), 0);
  ASSERT_EQ(done, sizeof skipped);
  char small[10];
  ASSERT_EQ(QFILEREAD(stream, small, sizeof small), 10);
  EXPECT_EQ(std::string(small, 10), data.substr(5000, 10));
  EXPECT_EQ(QFILEGETDOSHANDLE(stream), 0) << "the buffer holds the rest of a block";
  char rest[4096];
  while (QFILEGETDOSHANDLE(stream) == 0 && QFILEREAD(stream, rest, 1) == 1) {
  }
  EXPECT_EQ(QFILEGETDOSHANDLE(stream), dos) << "the buffer is empty again";
  ASSERT_TRUE(QFILEINSERTDATA(stream, "pre", 3));
  EXPECT_EQ(QFILEGETDOSHANDLE(stream), 0) << "inserted data waits";
  QFILECLOSE(stream);

  QFILEHANDLE layered = QFILEOPEN("PLAIN.BIN", 0);
  ASSERT_NE(layered, 0);
  ASSERT_EQ(QFILESETCHARSET(layered, 0x0002, 0), 0);
  EXPECT_EQ(QFILEGETDOSHANDLE(layered), 0) << "a conversion layer";
  QFILECLOSE(layered);

  QFILEHANDLE writer = QFILECREATE("OUT.BIN", 0);
  ASSERT_NE(writer, 0);
  ASSERT_EQ(QFILEWRITE(writer, "abc", 3), 3);
  EXPECT_EQ(QFILEGETDOSHANDLE(writer), 0) << "a write still in the buffer";
  ASSERT_TRUE(QFILEFLUSH(writer));
  EXPECT_NE(QFILEGETDOSHANDLE(writer), 0);
  QFILECLOSE(writer);
  EXPECT_EQ(QFILEGETDOSHANDLE(0x7777), 0);
}
