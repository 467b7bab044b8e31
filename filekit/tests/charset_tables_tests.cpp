// The six conversion tables against the host's converters: every byte that
// differs from iconv is one of the particulars the tables state.
#include <gtest/gtest.h>

#include <map>

#include "translate_test_support.h"

namespace {

using translatetest::hostConvert;
using translatetest::translate;

struct TableCase {
  const char* name;
  WORD flags;
  const char* hostFrom;  // Windows ANSI counts as ISO 8859-1 in these tables
  const char* hostTo;
  bool lowRangeIsSpace;            // 0x80..0xA0 have no equivalent
  std::map<int, int> particulars;  // where the tables deliberately differ
};

const TableCase kTables[] = {
    {"AnsiToRoman8", 0x0002, "ISO-8859-1", "HP-ROMAN8", true, {{0xAD, 0xF6}, {0xD7, 0xFC}}},
    {"Roman8ToAnsi",
     0x0200,
     "HP-ROMAN8",
     "ISO-8859-1",
     true,
     {{0xA9, 0x60}, {0xAA, '^'}, {0xAC, '~'}, {0xAF, 0xA3}, {0xBE, 'f'}, {0xF6, 0xAD}, {0xFC, 0xD7}}},
    {"AnsiToDec", 0x0004, "ISO-8859-1", "DEC-MCS", true, {}},
    {"DecToAnsi", 0x0400, "DEC-MCS", "ISO-8859-1", true, {}},
    {"AnsiToIso", 0x0008, "ISO-8859-1", "ISO-8859-1", false, {}},
    {"IsoToAnsi", 0x0800, "ISO-8859-1", "ISO-8859-1", false, {}},
};

class ConversionTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(ConversionTableTest, MatchesTheHostExceptWhereTheTableStatesOtherwise) {
  const TableCase& t = GetParam();
  int agreed = 0;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string in(1, char(b));
    int expected;
    if (auto it = t.particulars.find(b); it != t.particulars.end()) {
      expected = it->second;
    } else if (t.lowRangeIsSpace && b <= 0xA0) {
      expected = ' ';
    } else {
      auto host = hostConvert(t.hostFrom, t.hostTo, in);
      expected = host && host->size() == 1 ? BYTE((*host)[0]) : ' ';
      agreed += host.has_value();
    }
    std::string ours = translate(in, t.flags, 0);
    ASSERT_EQ(ours.size(), 1u) << t.name << " byte " << b;
    EXPECT_EQ(BYTE(ours[0]), expected) << t.name << " byte 0x" << std::hex << b;
  }
  EXPECT_GT(agreed, 50) << "the host converter took part";
}

INSTANTIATE_TEST_SUITE_P(AllSix, ConversionTableTest, ::testing::ValuesIn(kTables),
                         [](const auto& p) { return std::string(p.param.name); });

// Every ANSI character that a server set holds comes back unchanged.
TEST(ConversionTables, CharactersTheServerSetHoldsSurviveTheRoundTrip) {
  const std::pair<WORD, WORD> kPairs[] = {{0x0002, 0x0200}, {0x0004, 0x0400}, {0x0008, 0x0800}};
  for (auto [to, from] : kPairs) {
    int kept = 0;
    for (int b = 0xA1; b <= 0xFF; ++b) {
      std::string out = translate(std::string(1, char(b)), to, 0);
      if (out == " ") continue;
      ++kept;
      EXPECT_EQ(translate(out, from, 0), std::string(1, char(b))) << std::hex << to << " byte " << b;
    }
    EXPECT_GT(kept, 75);
  }
}

// The OEM steps wrap the table: a DOS file to Latin-1 and back.
TEST(ConversionTables, OemStepsComeBeforeAndAfterTheTable) {
  EXPECT_EQ(translate("\x82t\x82", 0x0009, 0), "\xE9t\xE9");  // é in code page 437
  EXPECT_EQ(translate("\xE9t\xE9", 0x0900, 0), "\x82t\x82");
}

}  // namespace
