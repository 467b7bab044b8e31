// The message formatter: conversions, orderable arguments and misuse.
#include <gtest/gtest.h>

#include <string>

#include <platform/format.h>
#include <platform/module.h>
#include <uikit.h>

namespace {

constexpr DWORD kText = 0x10000000;  // the format is a text, not a string number

TEST(Formatter, ConversionsAndOrderableArguments) {
  HINSTANCE self = PlatformModuleInstance();
  char out[1100];
  struct Case {
    std::string got;
    const char* expected;
  };
  auto text = [&](int length) {
    EXPECT_EQ(length, int(std::string(out).size()));
    return std::string(out);
  };
  Case cases[] = {
      {text(_QWSPRINTF(self, kText, out, "%s has %d files of %ld bytes", "DIR", 3, LONG(70000))),
       "DIR has 3 files of 70000 bytes"},
      {text(_QWSPRINTF(self, kText, out, "!2%s on !1%s", "A", "B")), "B on A"},
      {text(_QWSPRINTF(self, kText, out, "!1%s and !1%s", "A")), "A and A"},
      {text(_QWSPRINTF(self, kText, out, "!2 %ld before !1%d", 5, LONG(70000))), "70000 before 5"},
      {text(_QWSPRINTF(self, kText, out, "%Us %Ls [%Rs] [%Rs]", "ftp", "Readme", 0, 12)), "FTP readme [] [Server]"},
      {text(_QWSPRINTF(self, kText, out, "%Us", "caf\xE9")), "CAF\xC9"},
      {text(_QWSPRINTF(self, kText, out, "%-6Fs|%6Us|%.2Ls", "ab", "cd", "EFG")), "ab    |    CD|ef"},
      {text(_QWSPRINTF(self, kText, out, "%p", reinterpret_cast<void*>(uintptr_t(0x12345678)))), "1234:5678"},
      {text(_QWSPRINTF(self, kText, out, "100%% done")), "100%% done"},
      {text(_QWSPRINTF(self, kText, out, "%d%% done", 50)), "50% done"},
      {text(_QWSPRINTF(self, kText, out, "Hey!! !x %s! !", "you")), "Hey!! !x you! !"},
      {text(_QWSPRINTF(self, kText, out, "%q %s", "kept")), "q kept"},
      {text(_QWSPRINTF(self, 0, out, 10, "host", 4)), "Connected to host in 4 seconds."},
      {text(_QWSPRINTF(self, 0, out, 11, "disk", "file")), "file is on disk"},
      {text(_QWSPRINTF(self, 0, out, 13)), "100%% done"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Formatter, TextsFromOutsideAreArgumentsNeverFormats) {
  char out[1100];
  const char* reply = "550 %s %d !1%s not found";
  _QWSPRINTF(PlatformModuleInstance(), kText, out, "Server said: %s", reply);
  EXPECT_STREQ(out, "Server said: 550 %s %d !1%s not found");
}

TEST(Formatter, PackedListsWorkLikeVariableArguments) {
  char out[1100];
  platform::PackedArguments list;
  list.word(11).text("disk").text("file");
  QWVSPRINTF(PlatformModuleInstance(), 0, out, list.data());
  EXPECT_STREQ(out, "file is on disk");
  platform::PackedArguments textFormat;
  textFormat.text("!2%d-!1%ld").dword(123456).word(7);
  QWVSPRINTF(PlatformModuleInstance(), kText, out, textFormat.data());
  EXPECT_STREQ(out, "7-123456");
}

TEST(Formatter, LongTextsAreCutToTheOutput) {
  char out[1100];
  std::memset(out, '#', sizeof out);
  std::string longFormat(2000, 'f');
  EXPECT_EQ(_QWSPRINTF(PlatformModuleInstance(), kText, out, longFormat.c_str()), 1023);
  EXPECT_EQ(std::string(out).substr(1015), "fffff...");
  EXPECT_EQ(out[1024], '#');

  std::string longArgument(3000, 'a');
  EXPECT_EQ(_QWSPRINTF(PlatformModuleInstance(), kText, out, "<%s>", longArgument.c_str()), 1023);
  EXPECT_EQ(out[1024], '#');
}

TEST(FormatterDeathTest, MisuseEndsTheProgramWithItsDiagnostic) {
  HINSTANCE self = PlatformModuleInstance();
  char out[1100];
  EXPECT_EXIT(_QWSPRINTF(self, 0, out, 0), ::testing::ExitedWithCode(3), "Null string id passed as format string");
  EXPECT_EXIT(_QWSPRINTF(self, 0, out, 999), ::testing::ExitedWithCode(3), "Can not find resource string");
  EXPECT_EXIT(_QWSPRINTF(self, kText, out, "%s !1%s", "a"), ::testing::ExitedWithCode(3),
              "do not mix orderable with non-orderable format specifications.\n%s !1%s");
  EXPECT_EXIT(_QWSPRINTF(self, kText, out, "!2%s", "a", "b"), ::testing::ExitedWithCode(3),
              "Could not find a format for stack parameter 1.\n!2%s");
  EXPECT_EXIT(_QWSPRINTF(self, kText, out, "%Rs", 998), ::testing::ExitedWithCode(3),
              "Resource string not found or resource string is zero length");
}

}  // namespace
