// The compression layer on real files: reading compresses, writing expands.
#include <platform/testing.h>

#include <random>
#include <vector>

#include "compression_test_support.h"

namespace {

using filekittest::bytes;
using filekittest::TopLayer;

class Compression : public filekittest::TopLayerStreams {};

struct CodedCase {
  const char* name;
  TopLayer layer;
  std::string plain;
  std::string coded;
};

const std::string kEleven1s = "11111111111";

TEST_F(Compression, ReadingGivesTheExactCodedBytes) {
  const CodedCase cases[] = {
      {"ten spaces", {1}, std::string(10, ' '), bytes({0x8A})},
      {"a high byte", {1}, "\xE9", bytes({0xFE, 0x69})},
      {"0xFF of the data", {1}, "\xFF", bytes({0xFE, 0x7F})},
      {"single spaces stay", {1}, "a b ", "a b "},
      {"126 spaces: a full run and one", {1}, std::string(126, ' '), bytes({0xFD, ' '})},
      {"250 spaces", {1}, std::string(250, ' ') + "x", bytes({0xFD, 0xFD, 'x'})},
      {"line ends", {1, QFILE_LINE_READ_CRLF}, "a\r\n  b\r\n", bytes({'a', 0xFF, 0x82, 'b', 0xFF})},
      {"runs and a tilde", {2}, "xxxxx~", bytes({'~', '%', 'x', '~', '!', '~'})},
      {"pairs pass", {2}, "aabb", "aabb"},
      {"three tildes", {2}, "~~~", bytes({'~', '#', '~'})},
      {"two tildes are one run", {2}, "~~", bytes({'~', '"', '~'})},
      {"223 in a run at most", {2}, std::string(224, 'y'), bytes({'~', 0xFF, 'y', 'y'})},
      {"type 2 line ends are 0xFF", {2, QFILE_LINE_READ_CRLF}, "a\r\n\r\n\r\n", bytes({'a', '~', '#', 0xFF})},
      {"type 8 of nothing: the end code", {8}, "", bytes({0xFF, 0xE0})},
      // rank 65 (9 bits 110000001), the end code, zero bits to the byte
      {"type 8 of A", {8}, "A", bytes({0xC0, 0xFF, 0xF0})},
      // A climbs to rank 0 (0000) after its first use
      {"type 8 of AA", {8}, "AA", bytes({0xC0, 0x87, 0xFF})},
      // b at rank 98 climbs to 0, pushing a from 97 to 98: 110100010 twice
      {"type 8 of ba", {8}, "ba", bytes({0xD1, 0x68, 0xBF, 0xF8})},
      // type 1 gives 0x82, rank 130: ten bits 1110000010
      {"type 4 of two spaces", {4}, "  ", bytes({0xE0, 0xBF, 0xF8})},
  };
  for (const CodedCase& c : cases) {
    EXPECT_EQ(readThrough(c.plain, c.layer), c.coded) << c.name;
    EXPECT_EQ(readThrough(c.plain, c.layer, 1), c.coded) << c.name << " in one-byte reads";
  }
}

// The ranks in coded data, read with the code table written out bit by bit:
// first code and number of ranks of each length; -1 for the end code.
std::vector<int> ranksOf(const std::string& coded) {
  struct Row {
    const char* first;
    int firstRank, ranks;
  };
  const Row rows[] = {{"0000", 0, 4},       {"01000", 4, 4},       {"011000", 8, 8},         {"1000000", 16, 16},
                      {"10100000", 32, 32}, {"110000000", 64, 64}, {"1110000000", 128, 127}, {"11111111110", 255, 1}};
  std::string bits;
  for (char c : coded)
    for (int b = 7; b >= 0; --b) bits += ((static_cast<unsigned char>(c) >> b) & 1) ? '1' : '0';
  std::vector<int> ranks;
  size_t at = 0;
  while (at < bits.size()) {
    if (bits.compare(at, 11, kEleven1s) == 0) {
      ranks.push_back(-1);
      break;
    }
    bool found = false;
    for (const Row& row : rows) {
      const size_t n = std::string(row.first).size();
      if (at + n > bits.size()) break;
      const long value = std::stol(bits.substr(at, n), nullptr, 2), first = std::stol(row.first, nullptr, 2);
      if (value >= first && value < first + row.ranks) {
        ranks.push_back(row.firstRank + int(value - first));
        at += n;
        found = true;
        break;
      }
    }
    if (!found) break;
  }
  return ranks;
}

TEST_F(Compression, MoreUsedSymbolsClimbAndCountsHalveAt255) {
  std::vector<int> expected;
  // a (rank 97) climbs to 0 at once; b (98) climbs behind it.
  expected.push_back(97);
  expected.insert(expected.end(), 254, 0);
  expected.push_back(98);
  // a's 255th use halved it to 127: b passes it with its 128th use. Without
  // the halving b would stay at rank 1.
  expected.insert(expected.end(), 127, 1);
  expected.push_back(0);
  expected.push_back(-1);
  EXPECT_EQ(ranksOf(readThrough(std::string(255, 'a') + std::string(129, 'b'), {8})), expected);

  // Equal counts keep their order.
  EXPECT_EQ(ranksOf(readThrough("abab", {8})), (std::vector<int>{97, 98, 0, 1, -1}));
}

std::string allByteValues() {
  std::string s;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) s.push_back(char(b));
  return s;
}

std::string noise(size_t n) {
  std::mt19937 random(4);
  std::string s(n, '\0');
  for (char& c : s) c = char(random() & 0xFF);
  return s;
}

std::string text() {
  std::string s;
  for (int i = 0; i < 2000; ++i)
    s += std::string(size_t(i % 40), ' ') + "line " + std::to_string(i) + " \xE9t\xE9   ~~ x\r\n";
  return s;
}

TEST_F(Compression, EveryTypeGivesBackTheBytesItCoded) {
  const std::pair<const char*, std::string> contents[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"one high byte", "\xFE"},
      {"long runs",
       std::string(10000, 'z') + std::string(1000, ' ') + std::string(600, '~') + std::string(300, '\xFF')},
      {"all byte values", allByteValues()},
      {"noise", noise(100'000)},
      {"text", text()},
  };
  for (WORD type : {1, 2, 4, 8}) {
    for (const auto& [name, content] : contents) {
      const std::string coded = readThrough(content, {type}, 7);
      if (content.size() > 1000 && std::string(name) != "noise") {
        EXPECT_LT(coded.size(), content.size()) << name << " type " << type;
      }
      EXPECT_EQ(writeThrough(coded, {type}, 5), content) << name << " type " << type;
      EXPECT_EQ(writeThrough(coded, {type}, 4096), content) << name << " type " << type;
    }
  }
}

TEST_F(Compression, TypesOneAndFourCarryLineEnds) {
  const std::string content = text();
  for (WORD type : {1, 4}) {
    const std::string coded = readThrough(content, {type, QFILE_LINE_READ_CRLF});
    EXPECT_EQ(writeThrough(coded, {type, QFILE_LINE_WRITE_CRLF}), content) << type;
    EXPECT_EQ(writeThrough(coded, {type, QFILE_LINE_WRITE_LF}).size(), content.size() - 2000) << type;
  }
}

struct BadCase {
  const char* name;
  WORD type;
  std::string coded;
  bool writeFails;  // else the close reports the cut data
  std::string file;
};

TEST_F(Compression, CutOrCorruptCodedDataIsReported) {
  const std::string hello = readThrough("hello", {8});
  const BadCase cases[] = {
      {"escape at the end", 1, bytes({'a', 0xFE}), false, "a"},
      {"escape of a high byte", 1, bytes({'a', 0xFE, 0x80}), true, "a"},
      {"tilde at the end", 2, bytes({'a', '~'}), false, "a"},
      {"run without its byte", 2, bytes({'~', '%'}), false, ""},
      {"run of no bytes", 2, bytes({'~', ' ', 'x'}), true, ""},
      {"type 8 without its end code", 8, hello.substr(0, hello.size() - 1), false, "hello"},
      {"type 8 data after the end", 8, bytes({0xFF, 0xE0, 0x00}), true, ""},
      {"type 4 escape of a high byte", 4, readThrough("\xFE\x80", {8}), true, ""},
  };
  for (const BadCase& c : cases) {
    QFILEHANDLE h = create({c.type});
    QFILEERRORCLEAR();
    const int written = QFILEWRITE(h, c.coded.data(), WORD(c.coded.size()));
    EXPECT_EQ(written, c.writeFails ? -1 : int(c.coded.size())) << c.name;
    if (c.writeFails) {
      EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_MISC) << c.name;
      EXPECT_EQ(QFILEWRITE(h, "a", 1), -1) << c.name << ": nothing more is taken";
    }
    const bool closed = QFILECLOSE(h);
    EXPECT_EQ(closed, c.writeFails) << c.name;
    if (!c.writeFails) {
      EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_MISC) << c.name;
    }
    EXPECT_EQ(hostText("out.dat"), c.file) << c.name;
  }
}

TEST_F(Compression, NoiseAsCodedDataEndsOrIsReportedButNeverRunsAway) {
  const std::string coded = noise(20'000);
  for (WORD type : {1, 2, 4, 8}) {
    QFILEHANDLE h = create({type});
    int written = 0;
    for (size_t i = 0; i < coded.size() && written >= 0; i += 1000) written = QFILEWRITE(h, coded.data() + i, 1000);
    QFILECLOSE(h);
    // Type 1 is the widest: 125 spaces for a byte.
    EXPECT_LE(hostText("out.dat").size(), coded.size() * 125) << type;
  }
}

TEST_F(Compression, ASecondSettingConflictsAndTheFirstStays) {
  QFILEHANDLE h = open(std::string(10, ' '), {1});
  for (WORD type : {WORD(QFILE_COMPRESS_RUNS), WORD(QFILE_RECORDS), WORD(1)}) {
    EXPECT_EQ(QFILESETCOMPRESSION(h, type), QFILE_ERR_COMPRESSION_CONFLICT) << type;
  }
  EXPECT_EQ(drain(h, 100), bytes({0x8A}));
  EXPECT_TRUE(QFILECLOSE(h));

  h = open("   ", {1});
  EXPECT_EQ(QFILESETCOMPRESSION(h, QFILE_COMPRESS_OFF), 0);
  EXPECT_EQ(QFILESETCOMPRESSION(h, QFILE_COMPRESS_RUNS), 0) << "off, another type may follow";
  EXPECT_EQ(drain(h, 100), bytes({'~', '#', ' '}));
  EXPECT_TRUE(QFILECLOSE(h));
}

TEST_F(Compression, AnUnknownTypeFailsEveryReadAndWriteWith9) {
  for (WORD type : {3, 5, 16, 64}) {
    QFILEHANDLE h = open("data", {type});
    QFILEERRORCLEAR();
    char buffer[8];
    EXPECT_EQ(QFILEREAD(h, buffer, sizeof buffer), -1) << type;
    EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_MISC);
    EXPECT_EQ(QFILEREAD(h, buffer, sizeof buffer), -1) << type;
    EXPECT_TRUE(QFILECLOSE(h));
    h = create({type});
    QFILEERRORCLEAR();
    EXPECT_EQ(QFILEWRITE(h, "data", 4), -1) << type;
    EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_MISC);
    EXPECT_TRUE(QFILECLOSE(h));
    EXPECT_EQ(hostText("out.dat"), "");
  }
}

TEST_F(Compression, NoMemoryForTheStateGives10AndLeavesTheLayerOff) {
  QFILEHANDLE h = open("  ", {});
  PlatformFailAllocation(1);
  EXPECT_EQ(QFILESETCOMPRESSION(h, QFILE_COMPRESS_RANKED), QFILE_ERR_NO_MEMORY);
  PlatformFailAllocation(0);
  EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_NO_MEMORY);
  EXPECT_EQ(drain(h, 100), "  ");
  EXPECT_TRUE(QFILECLOSE(h));
}

TEST_F(Compression, BytesWrittenCountsWhatWentBelowTheLayer) {
  QFILEHANDLE h = create({1, QFILE_LINE_WRITE_CRLF});
  const std::string coded = bytes({0x8A, 'x', 0xFF});
  EXPECT_EQ(QFILEWRITE(h, coded.data(), 3), 3);
  EXPECT_EQ(QFILEGETBYTESWRITTEN(h, 2), 12u) << "ten spaces, x and a line end";
  EXPECT_EQ(QFILEGETBYTESWRITTEN(h, 1), 13u);
  EXPECT_TRUE(QFILECLOSE(h));
}

}  // namespace
