// The help compiler: faults in a source are refused with the line they are
// on, and a good source compiles into the layout the viewer reads.
#include <gtest/gtest.h>

#include <platform/help_format.h>

#include <cstring>
#include <string>

#include "help_source.h"

namespace {

uint32_t numberAt(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= uint32_t(bytes.at(at + size_t(i))) << (8 * i);
  return value;
}

struct Faulty {
  const char* name;
  std::string source;
  const char* error;  // the start of the message
};

TEST(HelpSource, FaultsAreRefusedWithTheirLine) {
  const Faulty cases[] = {
      {"text before a topic", "hello\n", "1: text before the first .topic"},
      {"topic without number", ".topic Title\n", "1: .topic is followed"},
      {"topic without title", ".topic 5\n", "1: .topic is followed"},
      {"number too long", ".topic 1234567890 T\n", "1: .topic is followed"},
      {"bad contents", ".contents x\n.topic 1 T\n", "1: .contents takes"},
      {"keywords before topic", ".keywords a\n", "1: .keywords before"},
      {"unclosed link", ".topic 1 T\nsee {there|1\n", "2: a link is written"},
      {"link without number", ".topic 1 T\nsee {there|x}\n", "2: a link needs"},
      {"link without text", ".topic 1 T\nsee {|1}\n", "2: a link needs"},
      {"dangling link", ".topic 1 T\n\nsee {there|2}\n", "1: a link leads to context 2"},
      {"duplicate context", ".topic 1 A\n.topic 1 B\n", "2: context 1 is used twice"},
      {"missing contents", ".contents 9\n.topic 1 A\n", "0: the contents topic is missing"},
      {"no topic", "# only a comment\n", "0: the source has no topic"},
      {"non-ASCII", ".topic 1 Caf\xc3\xa9\n", "1: only printable ASCII"},
      {"control character", ".topic 1 A\x01\n", "1: only printable ASCII"},
      {"title too long", ".topic 1 " + std::string(HELP_MAX_TEXT + 1, 'x') + "\n", "1: the title is too long"},
      {"too many keywords",
       ".topic 1 A\n.keywords " +
           [] {
             std::string list;
             for (int i = 0; i <= HELP_MAX_KEYWORDS; ++i) list += "k" + std::to_string(i) + ";";
             return list;
           }() +
           "\n",
       "1: too many keywords"},
  };
  for (const Faulty& c : cases) {
    helpc::Source source;
    std::string error;
    EXPECT_FALSE(helpc::readSource(c.source, &source, &error)) << c.name;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
  }
}

TEST(HelpSource, ParagraphsLinesAndLinks) {
  helpc::Source source;
  std::string error;
  ASSERT_TRUE(
      helpc::readSource("# comment\r\n"
                        ".topic 7 Seven\r\n"
                        ".keywords One; Two words ;;\r\n"
                        "first line {go|8} on\r\n"
                        "|own line {{braces}\r\n"
                        "|\r\n"
                        "\r\n"
                        "second\r\n"
                        ".topic 8 Eight\r\n",
                        &source, &error))
      << error;
  EXPECT_EQ(source.contents, 7u) << "the first topic is the contents unless .contents says otherwise";
  ASSERT_EQ(source.topics.size(), 2u);
  const helpc::Topic& seven = source.topics[0];
  EXPECT_EQ(seven.title, "Seven");
  EXPECT_EQ(seven.keywords, (std::vector<std::string>{"One", "Two words"}));
  ASSERT_EQ(seven.paragraphs.size(), 2u) << "a plain line is a paragraph, '|' lines belong to it";
  const auto& runs = seven.paragraphs[0];
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "first line ");
  EXPECT_TRUE(runs[1].link);
  EXPECT_EQ(runs[1].target, 8u);
  EXPECT_EQ(runs[1].text, "go");
  EXPECT_EQ(runs[2].text, " on\nown line {braces}\n");
  EXPECT_EQ(seven.paragraphs[1][0].text, "second");
}

TEST(HelpSource, CompiledLayout) {
  helpc::Source source;
  std::string error;
  ASSERT_TRUE(helpc::readSource(".contents 8\n.topic 7 A\n.keywords k\nsee {b|8}\n.topic 8 B\n", &source, &error));
  std::vector<uint8_t> bytes = helpc::compile(source);
  ASSERT_GE(bytes.size(), sizeof(HELPFILEHEADER));
  EXPECT_EQ(std::memcmp(bytes.data(), HELP_FILE_MAGIC, HELP_FILE_MAGIC_SIZE), 0);
  EXPECT_EQ(numberAt(bytes, 4, 2), uint32_t(HELP_FILE_VERSION));
  EXPECT_EQ(numberAt(bytes, 6, 2), 2u);
  EXPECT_EQ(numberAt(bytes, 8, 4), 8u);
  uint32_t table = numberAt(bytes, 12, 4);
  ASSERT_EQ(bytes.size(), table + 2 * sizeof(HELPTOPICENTRY)) << "the table ends the file";
  // Topic 7: title "A", one keyword "k", one paragraph of a text and a link.
  EXPECT_EQ(numberAt(bytes, table, 4), 7u);
  uint32_t at = numberAt(bytes, table + 4, 4);
  uint32_t length = numberAt(bytes, table + 8, 4);
  const std::vector<uint8_t> expected = {
      1,   0,   'A',           1, 0, 1, 0, 'k', 1, 0,  2, 0, HELP_RUN_TEXT, 4, 0, 's', 'e',
      'e', ' ', HELP_RUN_LINK, 8, 0, 0, 0, 1,   0, 'b'};
  ASSERT_EQ(length, expected.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + length), expected);
  EXPECT_EQ(numberAt(bytes, table + 12, 4), 8u);
  EXPECT_EQ(numberAt(bytes, table + 20, 4), 7u) << "topic B: title, no keywords, no paragraphs";
}

}  // namespace
