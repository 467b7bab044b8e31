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

namespace {

// The host's UTF-8 of one code page 1252 byte, when 1252 assigns it.
std::optional<std::string> hostUtf8(BYTE b) {
  iconv_t cd = iconv_open("UTF-8", "CP1252");
  if (cd == iconv_t(-1)) return std::nullopt;
  char in[1] = {char(b)};
  char out[8];
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (done == size_t(-1)) return std::nullopt;
  return std::string(out, sizeof out - outLeft);
}

TEST(Utf8, EveryAnsiCharacterMatchesTheHostsConverterBothWays) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << b);
    const char ansi[2] = {char(b), '\0'};
    char utf8[8];
    PlatformAnsiToUtf8(ansi, utf8, sizeof utf8);
    std::optional<std::string> host = hostUtf8(BYTE(b));
    // glibc maps the five bytes 1252 leaves unassigned to C1 controls; they
    // are no character here.
    bool unassigned = PlatformAnsiCodePoint(BYTE(b)) == 0;
    if (!unassigned) {
      ASSERT_TRUE(host.has_value());
      EXPECT_EQ(std::string(utf8), *host);
      char back[4];
      EXPECT_EQ(PlatformUtf8ToAnsi(utf8, back, sizeof back), 1);
      EXPECT_EQ(BYTE(back[0]), BYTE(b));
    } else {
      EXPECT_STREQ(utf8, "");
    }
  }
}

TEST(Utf8, WhatAnsiCannotHoldAndBrokenSequencesAreLeftOutAndNothingElse) {
  struct Case {
    const char* utf8;
    const char* ansi;
  };
  const Case cases[] = {
      {"caf\xC3\xA9 \xC3\x9F \xE2\x82\xAC", "caf\xE9 \xDF \x80"},
      {"a\xE2\x98\x83z", "az"},          // a snowman: no 1252 form
      {"a\xF0\x9F\x98\x80z", "az"},      // outside the basic plane
      {"a\xC2\x81z", "az"},              // a C1 control is no 1252 character
      {"a\xC3z", "az"},                  // a sequence cut short
      {"a\x80z", "az"},                  // a continuation byte alone
      {"a\xC0\xA9z", "az"},              // an overlong form of ')'
      {"a\xED\xA0\x80z", "az"},          // a surrogate
      {"a\xF8\x88\x80\x80\x80z", "az"},  // five bytes
      {"\xE2\x82", ""},                  // cut short at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ansi);
    char out[32];
    EXPECT_EQ(PlatformUtf8ToAnsi(c.utf8, out, sizeof out), int(std::strlen(c.ansi)));
    EXPECT_STREQ(out, c.ansi);
  }
}

TEST(Utf8, OutputStopsAtItsCapacityAndNeverSplitsACharacter) {
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(PlatformUtf8ToAnsi("abcdef", small, sizeof small), 3);
  EXPECT_STREQ(small, "abc");
  char utf8[6];
  EXPECT_EQ(PlatformAnsiToUtf8("a\x80\x80", utf8, sizeof utf8), 4);  // a and one euro: 1 + 3
  EXPECT_STREQ(utf8, "a\xE2\x82\xAC");
  EXPECT_EQ(PlatformUtf8ToAnsi("abc", small, 0), 0);
  EXPECT_EQ(PlatformAnsiFromCodePoint(0x20AC), 0x80);
  EXPECT_EQ(PlatformAnsiFromCodePoint(0x2603), -1);
}

}  // namespace
