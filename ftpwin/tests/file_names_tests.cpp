// The names of the file-names edits and the form a name takes in a typed
// command.
#include <gtest/gtest.h>

#include "commands/file_names.h"

namespace {

using ftpwin::FileName;
using ftpwin::NamesFault;
using ftpwin::parseFileNames;
using ftpwin::quoteForCommand;

std::vector<std::string> texts(const ftpwin::ParsedNames& parsed) {
  std::vector<std::string> out;
  for (const FileName& n : parsed.names) out.push_back(n.text);
  return out;
}

TEST(FileNames, BlanksCommasAndQuotesSeparateAsWritten) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a.txt b.txt", {"a.txt", "b.txt"}},
      {"  a.txt,,b.txt , c ", {"a.txt", "b.txt", "c"}},
      {"\"my file.txt\" other", {"my file.txt", "other"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"\"a\\\\b c\"", {"a\\b c"}},                  // a backslash taken literally inside quotes
      {"\"a\\\"b\"", {"a\"b"}},                      // an escaped quote
      {"c:\\dos\\path.txt", {"c:\\dos\\path.txt"}},  // unquoted backslashes stay
      {"100%&!.txt", {"100%&!.txt"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto parsed = parseFileNames(c.text);
    EXPECT_EQ(parsed.fault, NamesFault::None) << c.text;
    EXPECT_EQ(texts(parsed), c.names) << c.text;
  }
}

TEST(FileNames, AQuoteNotClosedOrFollowedByTextIsRefusedAtThatName) {
  struct Case {
    const char* text;
    size_t faultAt;
  };
  const Case cases[] = {{"ok \"open", 1}, {"\"a\"b", 0}, {"x y \"a\"\"", 2}};
  for (const Case& c : cases) {
    const auto parsed = parseFileNames(c.text);
    EXPECT_EQ(parsed.fault, NamesFault::BadQuote) << c.text;
    EXPECT_EQ(parsed.faultAt, c.faultAt) << c.text;
  }
}

TEST(FileNames, QuotedNamesAreNeverPatterns) {
  const auto parsed = parseFileNames("*.txt \"*.txt\" a?c");
  ASSERT_EQ(parsed.names.size(), 3u);
  EXPECT_TRUE(ftpwin::hasClientWildcards(parsed.names[0]));
  EXPECT_FALSE(ftpwin::hasClientWildcards(parsed.names[1]));
  EXPECT_TRUE(ftpwin::hasClientWildcards(parsed.names[2]));
}

// The command language unescapes a backslash inside quotes: a name with a
// blank and a backslash must come out of it as it went in.
TEST(FileNames, ACommandNameKeepsItsBackslashesAndQuotes) {
  struct Case {
    const char* name;
    const char* written;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt"}, {"a\\b", "a\\b"},
      {"a\\b c", "\"a\\\\b c\""}, {"say \"hi\" now", "\"say \"\"hi\"\" now\""},
      {"\"lead", "\"\"\"lead\""}, {"100% & !", "\"100% & !\""},
  };
  for (const Case& c : cases) {
    std::string written;
    ASSERT_TRUE(quoteForCommand(c.name, &written)) << c.name;
    EXPECT_EQ(written, c.written) << c.name;
  }
}

TEST(FileNames, ANameWithALineBreakIsNeverWrittenIntoACommand) {
  std::string written;
  EXPECT_FALSE(quoteForCommand("a\r\nDELE b", &written));
  EXPECT_FALSE(quoteForCommand(std::string("a\0b", 3), &written));
  EXPECT_FALSE(quoteForCommand("tab\there", &written));
}

}  // namespace
