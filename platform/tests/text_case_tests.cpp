// The one comparison without regard to letter case that every library
// uses: which bytes fold, how texts of different lengths compare, and the
// order it sorts names in.
#include <gtest/gtest.h>

#include <platform/shared/text_case.h>

#include <string_view>

namespace {

using platform::compareIgnoreCase;
using platform::equalsIgnoreCase;
using platform::findIgnoreCase;
using platform::startsWithIgnoreCase;
using namespace std::string_view_literals;

struct Pair {
  std::string_view a, b;
  bool equal;
};

const Pair kPairs[] = {
    {"STOR", "stor", true},
    {"AnOnYmOuS", "anonymous", true},
    {"", "", true},
    {"abc", "abcd", false},             // a prefix is not the whole word
    {"abc\0d"sv, "abc", false},         // lengths count, not the first NUL
    {"\xC9T\xC9", "\xE9t\xE9", false},  // code page 1252 letters do not fold
    {"[", "{", false},                  // neighbours of the letters stay apart
    {"@", "`", false},
    {"a_b", "A_B", true},
};

TEST(TextCase, EqualsFoldsOnlyAsciiLetters) {
  for (const Pair& p : kPairs) {
    EXPECT_EQ(equalsIgnoreCase(p.a, p.b), p.equal) << p.a << " / " << p.b;
    EXPECT_EQ(equalsIgnoreCase(p.b, p.a), p.equal) << p.b << " / " << p.a;
    EXPECT_EQ(compareIgnoreCase(p.a, p.b) == 0, p.equal) << p.a << " / " << p.b;
  }
}

TEST(TextCase, SortsByLowerCaseWithShorterFirst) {
  struct Order {
    std::string_view before, after;
  };
  const Order kOrders[] = {
      {"abc", "ABD"}, {"Abc", "abcd"}, {"_", "Z"},  // '_' sorts before the letters, as in lower case
      {"[", "a"},                                   // and so does '['
      {"a", "\xE9"},                                // bytes above 127 count as unsigned
  };
  for (const Order& o : kOrders) {
    EXPECT_LT(compareIgnoreCase(o.before, o.after), 0) << o.before << " < " << o.after;
    EXPECT_GT(compareIgnoreCase(o.after, o.before), 0) << o.after << " > " << o.before;
  }
}

TEST(TextCase, PrefixAndSearch) {
  EXPECT_TRUE(startsWithIgnoreCase("257 \"/home\"", "257 \""));
  EXPECT_TRUE(startsWithIgnoreCase("PCNFS v2", "pcnfs"));
  EXPECT_TRUE(startsWithIgnoreCase("dir", ""));
  EXPECT_FALSE(startsWithIgnoreCase("pc", "pcnfs")) << "a text shorter than the prefix";
  EXPECT_EQ(findIgnoreCase("220 Serv-U FTP Server", "serv-u"), 4u);
  EXPECT_EQ(findIgnoreCase("Monday 10", "DAY "), 3u);
  EXPECT_EQ(findIgnoreCase("ab", "abc"), std::string_view::npos);
  EXPECT_EQ(findIgnoreCase("", ""), 0u);
}

}  // namespace
