// `ftptool translate` block by block against the same translation through
// one stream, and against the host's iconv: lines far longer than a block,
// made of Kanji, half-width katakana and user-defined characters, so that
// cuts fall inside every kind of shift and between the bytes of a
// character.
#include <gtest/gtest.h>
#include <host_iconv.h>

#include <test_home.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using platform::testing::hostConvert;
using platform::testing::readFile;
using platform::testing::TempFolder;
using platform::testing::writeFile;

// Runs the translation on `in`; with `stream` through a stream's layer.
std::string translate(const std::string& in, const char* flags, int set, bool stream) {
  TempFolder folder;
  writeFile(folder.file("in"), in);
  std::string command = std::string(FTPTOOL_PATH) + " translate --flags " + flags + " --set " + std::to_string(set) +
                        (stream ? " --stream" : "") + " <" + folder.file("in") + " >" + folder.file("out");
  if (std::system(command.c_str()) != 0) return "<ftptool failed>";
  return readFile(folder.file("out"));
}

// Shift_JIS pieces: two Kanji, half-width katakana, a user-defined
// character (JIS row 0x75), ASCII.
const std::string kKanji = "\x93\xfa\x96\x7b";
const std::string kKatakana = "\xb6\xc0\xb6\xc5";
const std::string kUserDefined = "\xf0\x40";

std::string repeated(const std::string& piece, size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

struct LongLine {
  const char* name;
  std::string text;  // Shift_JIS
};

const LongLine kLines[] = {
    // One Kanji run longer than two blocks, and the same a byte later so
    // that a cut at the block size falls between the bytes of a pair.
    {"KanjiRun", repeated(kKanji, 20000) + "\n"},
    {"KanjiRunOneByteLater", "A" + repeated(kKanji, 20000) + "\n"},
    {"KatakanaRun", repeated(kKatakana, 17000) + "\n"},
    {"UserDefinedRun", "xy" + repeated(kUserDefined, 17000) + "\n"},
    // Shifts changing all along the line, ASCII only now and then.
    {"MixedShifts", repeated(kKanji + kKatakana + kKanji + kUserDefined + kKanji + "a", 30000) + "\nshort line\n"},
};

struct SetCase {
  const char* name;
  int set;
};

const SetCase kSets[] = {{"Jis", 0x29}, {"JisOld", 0x2C}, {"JisShort", 0x2D}, {"Euc", 0x2A}, {"DecKanji", 0x2B}};

void PrintTo(const LongLine& line, std::ostream* out) { *out << line.name; }
void PrintTo(const SetCase& set, std::ostream* out) { *out << set.name; }

class TranslateBlocks : public ::testing::TestWithParam<std::tuple<LongLine, SetCase>> {};

// Toward the server and back, block by block, as through one stream; and
// the round trip gives the text back.
TEST_P(TranslateBlocks, MatchTheStreamBothWays) {
  const auto& [line, set] = GetParam();
  const std::string sent = translate(line.text, "80", set.set, true);
  ASSERT_GT(sent.size(), 16000u);
  EXPECT_TRUE(translate(line.text, "80", set.set, false) == sent) << "sending block by block";
  const std::string back = translate(sent, "8000", set.set, false);
  EXPECT_TRUE(back == translate(sent, "8000", set.set, true)) << "receiving block by block";
  EXPECT_TRUE(back == line.text) << "round trip";
}

INSTANTIATE_TEST_SUITE_P(Tool, TranslateBlocks,
                         ::testing::Combine(::testing::ValuesIn(kLines), ::testing::ValuesIn(kSets)),
                         [](const auto& caseInfo) {
                           return std::string(std::get<0>(caseInfo.param).name) + std::get<1>(caseInfo.param).name;
                         });

// The host's converter on the same Kanji: its ISO-2022-JP and EUC-JP of a
// long line read back to the Shift_JIS it came from.
TEST(TranslateBlocksHost, IconvTextOfALongLineReadsBack) {
  const std::string text = repeated("\x93\xfa\x96\x7b\x8c\xea\x82\xcc", 24000) + "abc" + repeated(kKanji, 9000) + "\n";
  struct Host {
    const char* name;
    int set;
  };
  for (const Host& host : {Host{"ISO-2022-JP", 0x29}, Host{"EUC-JP", 0x2A}}) {
    std::optional<std::string> server = hostConvert("SHIFT_JIS", host.name, text);
    ASSERT_TRUE(server.has_value()) << host.name;
    EXPECT_TRUE(translate(*server, "8000", host.set, false) == text) << host.name;
  }
}

}  // namespace
