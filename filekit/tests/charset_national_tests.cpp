// National replacement sets, accents, buffer limits and file names.
#include <gtest/gtest.h>

#include <cstring>

#include "translate_test_support.h"

namespace {

using translatetest::translate;

struct Case {
  const char* name;
  std::string in;
  WORD flags;
  WORD set;
  std::string out;
};

class NationalCase : public ::testing::TestWithParam<Case> {};

TEST_P(NationalCase, Converts) {
  const Case& c = GetParam();
  EXPECT_EQ(translate(c.in, c.flags, c.set), c.out);
}

INSTANTIATE_TEST_SUITE_P(Sets, NationalCase,
                         ::testing::Values(Case{"GermanOut", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xA7", 0x0024, 9,
                                                "[\\]{|}~@"},
                                           Case{"GermanIn", "[\\]{|}~@", 0x2400, 9, "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xA7"},
                                           Case{"DutchKeepsTheLetterF", "f", 0x0048, 2, "f"},
                                           Case{"FrenchComposesCircumflex", "^e", 0x3200, 6, "\xEA"},
                                           Case{"FrenchAccentBeforeConsonantIsDropped", "^t", 0x3200, 6, "t"},
                                           Case{"FrenchAccentBeforeSpaceStays", "^ ", 0x3200, 6, "^"},
                                           Case{"SpanishDecomposesAcute", "\xE1", 0x0012, 12, "'a"},
                                           Case{"FrenchDecomposesCircumflex", "\xEA", 0x0012, 6, "^e"},
                                           Case{"SetZeroIsPlainAscii", "[x]", 0x0024, 0, "[x]"},
                                           Case{"SetAboveSeventeenIsPlainAscii", "[x]", 0x0024, 18, "[x]"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TranslateBuffer, StopsOneShortOfTheDestinationAndTerminates) {
  const std::string twenty(20, 'a');
  char out[12];
  std::memset(out, '#', sizeof out);
  ASSERT_EQ(QFILETRANSLATEBUFFER(twenty.c_str(), 20, out, 8, 0x0008, 0), 0);
  EXPECT_STREQ(out, "aaaaaaa");
  EXPECT_EQ(out[8], '#');
  // The engines keep the same limit, also when a character would straddle it.
  std::memset(out, '#', sizeof out);
  ASSERT_EQ(QFILETRANSLATEBUFFER("\x88\x9F\x88\x9F\x88\x9F", 6, out, 4, 0x0080, 0x2A), 0);
  EXPECT_STREQ(out, "\xB0\xA1\xB0");
  EXPECT_EQ(out[4], '#');
}

TEST(TranslateBuffer, SourceUpToItsNulAndNullPointers) {
  char out[16];
  EXPECT_EQ(QFILETRANSLATEBUFFER("ab\xE9", -1, out, sizeof out, 0x0002, 0), 0);
  EXPECT_STREQ(out, "ab\xC5");
  QFILEERRORCLEAR();
  EXPECT_EQ(QFILETRANSLATEBUFFER(nullptr, 3, out, sizeof out, 0x0002, 0), 16);
  EXPECT_EQ(QFILEERRORVAL(), 16);
  EXPECT_EQ(QFILETRANSLATEFILENAME("x", nullptr, 0x80, 1), 16);
}

TEST(TranslateBuffer, LeavesTheSourceAlone) {
  char source[] = "\x82t\x82";  // code page 437
  char out[8];
  ASSERT_EQ(QFILETRANSLATEBUFFER(source, -1, out, sizeof out, 0x0001, 0), 0);
  EXPECT_STREQ(out, "\xE9t\xE9");
  EXPECT_STREQ(source, "\x82t\x82");
}

TEST(TranslateFileName, PreservesHighBytesAsHexAndBack) {
  struct NameCase {
    const char* in;
    WORD flags;
    WORD preserve;
    const char* out;
  };
  const NameCase cases[] = {
      {"caf\xE9.txt", 0x0080, 1, "caf__E9.txt"},
      {"caf\xE9.txt", 0x0080, 0, "cafi.txt"},
      {"caf__E9.txt", 0x8000, 0, "caf\xE9.txt"},
      {"caf__e9.txt", 0x8000, 0, "caf\xE9.txt"},
      {"name__E", 0x8000, 0, "name__E"},
      {"__E9", 0x8000, 0, "\xE9"},
      {"a__G1", 0x8000, 0, "a__G1"},
      {"\xE9", 0x0002, 0, "\xC5"},  // other flags: the simple translation
  };
  for (const NameCase& c : cases) {
    char out[64];
    ASSERT_EQ(QFILETRANSLATEFILENAME(c.in, out, c.flags, c.preserve), 0);
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

}  // namespace
