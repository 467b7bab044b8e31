// ANSI and OEM conversions against the host's own code page 437 and 1252
// converters, and ANSI letter case.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <optional>
#include <string>

#include <platform/codepages.h>

namespace {

// The single byte that `to` gives for byte b of `from`, when it has one.
std::optional<BYTE> hostConvert(const char* from, const char* to, BYTE b) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return std::nullopt;
  char in[1] = {char(b)};
  char out[8];
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (done == size_t(-1) || sizeof out - outLeft != 1) return std::nullopt;
  return BYTE(out[0]);
}

struct Direction {
  const char* from;
  const char* to;
  BYTE (*convert)(BYTE);
};

class CodePageTest : public ::testing::TestWithParam<Direction> {};

// Wherever both sets hold the character the conversion is exact, and the
// best fits for the rest never produce a control code or a DOS wildcard.
TEST_P(CodePageTest, AgreesWithTheHostWhereBothSetsHoldTheCharacter) {
  const Direction& d = GetParam();
  int shared = 0;
  for (int b = 0; b < 256; ++b) {
    BYTE ours = d.convert(BYTE(b));
    if (auto host = hostConvert(d.from, d.to, BYTE(b))) {
      ++shared;
      EXPECT_EQ(ours, *host) << d.from << " byte " << b;
    } else {
      EXPECT_GE(ours, 0x20) << d.from << " byte " << b;
      EXPECT_NE(ours, '?');
      EXPECT_NE(ours, '*');
    }
  }
  EXPECT_GT(shared, 128 + 40);
}

INSTANTIATE_TEST_SUITE_P(BothWays, CodePageTest,
                         ::testing::Values(Direction{"CP1252", "CP437", PlatformAnsiToOemChar},
                                           Direction{"CP437", "CP1252", PlatformOemToAnsiChar}));

TEST(CodePages, SharedCharactersSurviveTheRoundTrip) {
  for (int b = 0x80; b < 256; ++b) {
    if (!hostConvert("CP1252", "CP437", BYTE(b))) continue;
    EXPECT_EQ(PlatformOemToAnsiChar(PlatformAnsiToOemChar(BYTE(b))), b) << b;
  }
}

TEST(CodePages, StringAndBufferFormsConvertInPlace) {
  char text[] = "Caf\xE9 \xC4rger";  // "Café Ärger"
  ASSERT_TRUE(AnsiToOem(text, text));
  EXPECT_STREQ(text, "Caf\x82 \x8Erger");
  ASSERT_TRUE(OemToAnsi(text, text));
  EXPECT_STREQ(text, "Caf\xE9 \xC4rger");

  char buffer[4] = {'\x81', '\0', '\x84', 'x'};
  OemToAnsiBuff(buffer, buffer, 3);
  EXPECT_EQ(std::string(buffer, 4), std::string("\xFC\0\xE4x", 4));  // stops at the length, not the NUL
  EXPECT_FALSE(AnsiToOem(nullptr, buffer));
}

TEST(AnsiCase, FollowsTheWindowsSetIncludingItsHighLetters) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"abc XYZ 123", "ABC XYZ 123", "abc xyz 123"},
      {"\xE9\xE0\xFE\xF7\xDF", "\xC9\xC0\xDE\xF7\xDF", "\xE9\xE0\xFE\xF7\xDF"},  // ÷ and ß have no pair
      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},              // š œ ž ÿ
      {"\xD7\xC4", "\xD7\xC4", "\xD7\xE4"},                                      // × stays
  };
  for (const Case& c : cases) {
    std::string up = c.text, low = c.text;
    AnsiUpper(up.data());
    AnsiLower(low.data());
    EXPECT_EQ(up, c.upper);
    EXPECT_EQ(low, c.lower);
  }
  char buffer[] = "ab\0cd";
  EXPECT_EQ(AnsiUpperBuff(buffer, 5), 5u);
  EXPECT_EQ(std::string(buffer, 5), std::string("AB\0CD", 5));
}

}  // namespace
