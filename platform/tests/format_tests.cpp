// The platform formatter over packed lists and C variable arguments.
#include <gtest/gtest.h>

#include <string>

#include <platform/format.h>

using platform::PackedArguments;

namespace {

std::string packed(const char* format, const PackedArguments& args) {
  char out[PLATFORM_FORMAT_LIMIT + 16];
  int length = wvsprintf(out, format, args.data());
  EXPECT_EQ(length, int(std::string(out).size()));
  return out;
}

TEST(Format, ConversionsTakeTheirSizesFromThePackedList) {
  struct Case {
    const char* format;
    PackedArguments args;
    const char* expected;
  } cases[] = {
      {"%d|%i|%u", PackedArguments().word(WORD(-5)).word(7).word(0xFFFF), "-5|7|65535"},
      {"%x %X %#x", PackedArguments().word(0xBEEF).word(0xBEEF).word(0x1F), "beef BEEF 0x1f"},
      {"%ld %lu %lX", PackedArguments().dword(DWORD(-70000)).dword(4000000000u).dword(0xABCDEF01u),
       "-70000 4000000000 ABCDEF01"},
      {"[%5d][%-5d][%05d][%.3d]", PackedArguments().word(42).word(42).word(42).word(7), "[   42][42   ][00042][007]"},
      {"%c%c", PackedArguments().word('o').word('k'), "ok"},
      {"<%s> <%.3s> <%6s> <%-6s>", PackedArguments().text("text").text("truncate").text("ab").text("ab"),
       "<text> <tru> <    ab> <ab    >"},
      {"100%% %z done", PackedArguments(), "100% z done"},
      {"%s", PackedArguments().text(nullptr), "(null)"},
  };
  for (const Case& c : cases) EXPECT_EQ(packed(c.format, c.args), c.expected) << c.format;
}

TEST(Format, VariableArgumentsMatchThePackedForm) {
  char out[PLATFORM_FORMAT_LIMIT];
  wsprintf(out, "%s has %d files of %ld bytes (%04X)", "DIR", 3, LONG(123456), 0xAB);
  EXPECT_STREQ(out, "DIR has 3 files of 123456 bytes (00AB)");
}

TEST(Format, OutputStopsAtTheLimit) {
  std::string big(5000, 'x');
  char out[PLATFORM_FORMAT_LIMIT + 16];
  std::memset(out, '#', sizeof out);
  int length = wvsprintf(out, "%s and more", PackedArguments().text(big.c_str()).data());
  EXPECT_EQ(length, PLATFORM_FORMAT_LIMIT - 1);
  EXPECT_EQ(out[PLATFORM_FORMAT_LIMIT - 1], '\0');
  EXPECT_EQ(out[PLATFORM_FORMAT_LIMIT], '#');
  EXPECT_EQ(wvsprintf(out, "%99999d|%.99999d", PackedArguments().word(1).word(2).data()), PLATFORM_FORMAT_LIMIT - 1);
  EXPECT_EQ(out[PLATFORM_FORMAT_LIMIT], '#');
}

TEST(FormatDeathTest, FatalExitPrintsTheDiagnostic) {
  EXPECT_EXIT(FatalAppExit(0, "Something went badly wrong."), ::testing::ExitedWithCode(3),
              "FATAL: Something went badly wrong.");
}

}  // namespace
