// The record layer on real files: lines to records and records to lines.
#include <platform/testing.h>

#include <vector>

#include "compression_test_support.h"

namespace {

using filekittest::bytes;
using filekittest::TopLayer;

constexpr TopLayer kReadCrLf{QFILE_RECORDS, QFILE_LINE_READ_CRLF};
constexpr TopLayer kWriteCrLf{QFILE_RECORDS, QFILE_LINE_WRITE_CRLF};

class Records : public filekittest::TopLayerStreams {
 protected:
  // The result of each read of `size` bytes, as strings (-1 as "error").
  std::vector<std::string> calls(const std::string& content, WORD size, const TopLayer& layer = kReadCrLf) {
    QFILEHANDLE h = open(content, layer);
    std::vector<std::string> out;
    std::string buffer(size, '\0');
    for (int n; out.size() < 100 && (n = QFILEREAD(h, buffer.data(), size)) != 0;)
      out.push_back(n < 0 ? std::string("error") : buffer.substr(0, size_t(n)));
    EXPECT_TRUE(QFILECLOSE(h));
    return out;
  }
};

struct ReadCase {
  const char* name;
  std::string content;
  TopLayer layer;
  std::string records;
};

TEST_F(Records, EachLineIsOneRecordAndAnEmptyLastRecordIsRemoved) {
  const ReadCase cases[] = {
      {"two lines", "ab\r\nc\r\n", kReadCrLf, bytes({2, 0, 'a', 'b', 1, 0, 'c', 0})},
      {"last line without line end", "ab\r\nc", kReadCrLf, bytes({2, 0, 'a', 'b', 1, 0, 'c', 0})},
      {"empty file", "", kReadCrLf, ""},
      {"one empty line", "\r\n", kReadCrLf, bytes({0, 0})},
      {"empty line between", "a\r\n\r\nb", kReadCrLf, bytes({1, 0, 'a', 0, 0, 0, 1, 0, 'b', 0})},
      {"a lone CR stays data", "a\rb\r\n", kReadCrLf, bytes({3, 0, 'a', '\r', 'b', 0})},
      {"no line layer: the file is one record",
       "ab\ncd",
       {QFILE_RECORDS, 0},
       bytes({5, 0, 'a', 'b', '\n', 'c', 'd', 0})},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(readThrough(c.content, c.layer), c.records) << c.name;
  }
}

TEST_F(Records, ABufferOfAnySizeGetsTheSameRecords) {
  const std::string content = "0123456789\r\nab\r\n\r\nxyz\r\n" + std::string(5000, 'q') + "\r\n";
  const std::string expected = readThrough(content, kReadCrLf, 65534);
  ASSERT_EQ(expected.size(), 12u + 4 + 2 + 6 + 5002);
  for (WORD size : {1, 2, 3, 6, 7, 13, 4096}) {
    EXPECT_EQ(readThrough(content, kReadCrLf, size), expected) << "buffer of " << size;
  }
}

TEST_F(Records, ARecordThatDoesNotFitBehindOthersStartsTheNextCall) {
  const std::string content = "abc\r\ndefg\r\nhi\r\n";
  const std::vector<std::string> expected = {bytes({3, 0, 'a', 'b', 'c', 0}),
                                             bytes({4, 0, 'd', 'e', 'f', 'g', 2, 0, 'h', 'i'})};
  EXPECT_EQ(calls(content, 10), expected);
  // An odd request is an even one: whole records only.
  EXPECT_EQ(calls(content, 11), expected);
}

TEST_F(Records, ARecordLongerThanTheBufferComesInPiecesFromItsLengthWord) {
  const std::vector<std::string> expected = {bytes({10, 0, '0', '1', '2', '3'}), "456789", bytes({2, 0, 'a', 'b'})};
  EXPECT_EQ(calls("0123456789\r\nab\r\n", 6), expected);
  // A piece that ends its record is followed by whole records that fit.
  const std::vector<std::string> joined = {bytes({5, 0, '0', '1', '2', '3'}), bytes({'4', 0, 1, 0, 'a', 0})};
  EXPECT_EQ(calls("01234\r\na\r\n", 6), joined);
}

TEST_F(Records, ALineOfMoreThan32766BytesFailsWith17AfterTheRecordsBeforeIt) {
  const std::string fits(32766, 'x');
  std::string record = bytes({0xFE, 0x7F}) + fits;
  EXPECT_EQ(readThrough(fits + "\r\n", kReadCrLf, 65534), record);

  const std::vector<std::string> got = calls("ab\r\n" + fits + "y\r\nlater\r\n", 65534);
  const std::vector<std::string> expected = {bytes({2, 0, 'a', 'b'}), "error", "error"};
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3), expected);
  EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_RECORD_TOO_LONG);
}

struct WriteCase {
  const char* name;
  std::vector<std::string> blocks;
  TopLayer layer;
  std::string file;
};

TEST_F(Records, RecordsBecomeLinesAndPadBytesAreSkipped) {
  const WriteCase cases[] = {
      {"two records", {bytes({2, 0, 'a', 'b', 1, 0, 'c', 0})}, kWriteCrLf, "ab\r\nc\r\n"},
      {"any pad byte", {bytes({1, 0, 'c', 'Z', 1, 0, 'd', 0xFF})}, kWriteCrLf, "c\r\nd\r\n"},
      {"an empty record", {bytes({0, 0, 1, 0, 'e', 0})}, kWriteCrLf, "\r\ne\r\n"},
      {"records cut between calls",
       {bytes({2, 0, 'a'}), bytes({'b', 3, 0}), bytes({'c'}), bytes({'d', 'e'}), bytes({0})},
       kWriteCrLf,
       "ab\r\ncde\r\n"},
      {"no layer below: line ends are 0xFF", {bytes({2, 0, 'a', 'b', 0, 0})}, {QFILE_RECORDS, 0}, "ab\xFF\xFF"},
  };
  for (const WriteCase& c : cases) {
    QFILEHANDLE h = create(c.layer);
    for (const std::string& block : c.blocks)
      EXPECT_EQ(QFILEWRITE(h, block.data(), WORD(block.size())), int(block.size())) << c.name;
    EXPECT_TRUE(QFILECLOSE(h)) << c.name;
    EXPECT_EQ(hostText("out.dat"), c.file) << c.name;
  }
}

struct RefusedCase {
  const char* name;
  std::string block;
  short error;
};

// A refused call writes nothing of its records, and the stream goes on from
// where the last accepted call left it.
TEST_F(Records, ACallWithASplitLengthWordOrABadLengthIsRefusedWhole) {
  const RefusedCase cases[] = {
      {"length word cut in two", bytes({2, 0, 'a', 'b', 1}), QFILE_ERR_MISC},
      {"negative length", bytes({1, 0, 'a', 0, 0xFF, 0xFF}), QFILE_ERR_RECORD_TOO_LONG},
      {"32767 bytes", bytes({0xFF, 0x7F, 'a'}), QFILE_ERR_RECORD_TOO_LONG},
  };
  for (const RefusedCase& c : cases) {
    QFILEHANDLE h = create(kWriteCrLf);
    const std::string before = bytes({1, 0, 'z', 0});
    EXPECT_EQ(QFILEWRITE(h, before.data(), WORD(before.size())), 4);
    QFILEERRORCLEAR();
    EXPECT_EQ(QFILEWRITE(h, c.block.data(), WORD(c.block.size())), -1) << c.name;
    EXPECT_EQ(QFILEERRORVAL(), c.error) << c.name;
    const std::string after = bytes({1, 0, 'y', 0});
    EXPECT_EQ(QFILEWRITE(h, after.data(), WORD(after.size())), 4) << c.name;
    EXPECT_TRUE(QFILECLOSE(h));
    EXPECT_EQ(hostText("out.dat"), "z\r\ny\r\n") << c.name;
  }
}

TEST_F(Records, ClosingInsideARecordReportsTheCutLine) {
  QFILEHANDLE h = create(kWriteCrLf);
  const std::string cut = bytes({5, 0, 'a', 'b'});
  EXPECT_EQ(QFILEWRITE(h, cut.data(), WORD(cut.size())), 4);
  EXPECT_FALSE(QFILECLOSE(h));
  EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_MISC);
  EXPECT_EQ(hostText("out.dat"), "ab");
}

TEST_F(Records, LinesReadAsRecordsAreWrittenBackAsTheSameLines) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += std::string(size_t(i % 97), char('a' + i % 26)) + "\r\n";
  const std::string records = readThrough(text, kReadCrLf, 1000);
  for (size_t block : {size_t(2), size_t(4096)}) {
    // Even blocks never cut a length word: every record has an even size.
    EXPECT_EQ(writeThrough(records, kWriteCrLf, block), text) << "blocks of " << block;
  }
}

TEST_F(Records, ASecondSettingConflictsAndTheRecordLayerStays) {
  QFILEHANDLE h = open("ab\r\n", kReadCrLf);
  for (WORD type : {WORD(QFILE_RECORDS), WORD(QFILE_COMPRESS_SPACES), WORD(3)}) {
    EXPECT_EQ(QFILESETCOMPRESSION(h, type), QFILE_ERR_COMPRESSION_CONFLICT) << type;
    EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_COMPRESSION_CONFLICT);
  }
  EXPECT_EQ(QFILESETCOMPRESSION(h, QFILE_COMPRESS_OFF), 0) << "switches compression off only";
  EXPECT_EQ(drain(h, 100), bytes({2, 0, 'a', 'b'}));
  EXPECT_TRUE(QFILECLOSE(h));
}

TEST_F(Records, NoMemoryForTheReadingBufferLeavesTheLayerOff) {
  QFILEHANDLE h = open("ab\r\n", {0, QFILE_LINE_READ_CRLF});
  PlatformFailAllocation(1);
  EXPECT_EQ(QFILESETCOMPRESSION(h, QFILE_RECORDS), QFILE_ERR_NO_MEMORY);
  PlatformFailAllocation(0);
  EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_NO_MEMORY);
  EXPECT_EQ(drain(h, 100), "ab\xFF");
  EXPECT_TRUE(QFILECLOSE(h));
  EXPECT_EQ(QFILESETCOMPRESSION(0, QFILE_RECORDS), QFILE_ERR_NO_HANDLE);
}

}  // namespace
