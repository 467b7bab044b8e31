// Error texts and the per-task error value.
#include <cstring>
#include <thread>

#include "filekit_test_support.h"

namespace {

TEST(ErrorTexts, EveryCodeHasItsText) {
  const char* texts[] = {"No file error has occurred",
                         "Access denied",
                         "File already exists",
                         "Invalid drive name",
                         "Invalid file handle",
                         "Invalid file name",
                         "Invalid path name",
                         "Access sharing violation",
                         "Too many files",
                         "Misc file error",
                         "Out of memory",
                         "Invalid file handle",
                         "Out of disk space",
                         "Conflicting compression options enabled",
                         "Unable to insert data into file stream",
                         "Trying to insert too much data into file stream",
                         "Internal error (0x0001)",
                         "Transfer aborted--record longer than 32767 bytes",
                         "File name longer than 8 characters",
                         "File extension longer than 3 characters",
                         "Trying to remove current directory"};
  for (short code = 0; code <= 20; ++code) {
    char buffer[80];
    EXPECT_EQ(QFILEERRORSTRING(code, buffer, sizeof buffer), static_cast<int>(std::strlen(texts[code])));
    EXPECT_STREQ(buffer, texts[code]);
  }
  char buffer[80];
  EXPECT_EQ(QFILEERRORSTRING(-5, buffer, sizeof buffer), 17);
  EXPECT_STREQ(buffer, "Invalid file name");
  // A small buffer gets a cut text and nothing past it.
  char small[8];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(QFILEERRORSTRING(12, small, 5), 4);
  EXPECT_STREQ(small, "Out ");
  EXPECT_EQ(small[5], '#');
  EXPECT_EQ(QFILEERRORSTRING(12, nullptr, 5), 0);
}

TEST(TaskErrors, EachTaskKeepsItsOwn) {
  QFILEVALIDATEFILENAME("ABCDEFGHI");
  EXPECT_EQ(QFILEERRORVAL(), 18);
  short seenByOther = -1, otherAfter = -1;
  std::thread other([&] {
    seenByOther = QFILEERRORVAL();
    QFILEVALIDATEFILENAME("A.LONG");
    otherAfter = QFILEERRORVAL();
  });
  other.join();
  EXPECT_EQ(seenByOther, 0);
  EXPECT_EQ(otherAfter, 19);
  EXPECT_EQ(QFILEERRORVAL(), 18);
  QFILEERRORCLEAR();
  EXPECT_EQ(QFILEERRORVAL(), 0);
}

}  // namespace
