// The line layer and the character-set layer on real files through streams.
#include <platform/testing.h>

#include <vector>

#include "filekit_test_support.h"

namespace {

struct Layers {
  WORD lineValue = 0;
  WORD tabWidth = 8;
  WORD flags = 0;
  WORD set = 0;
  WORD mode = 0;
};

class StreamLayers : public filekittest::DriveD {
 protected:
  void apply(QFILEHANDLE h, const Layers& l) {
    if (l.flags) {
      ASSERT_EQ(QFILESETCHARSETFLAGS(h, l.flags, l.set, l.mode), 0);
    }
    if (l.lineValue) {
      ASSERT_EQ(QFILESETTRANSLATION(h, l.lineValue, l.tabWidth), 0);
    }
  }
  // The bytes a caller reads from a file holding `content`.
  std::string readThrough(const std::string& content, const Layers& l) {
    hostFile("in.txt", content);
    QFILEHANDLE h = QFILEOPEN("D:\\IN.TXT", 0);
    EXPECT_NE(h, 0);
    apply(h, l);
    std::string out;
    char buffer[7];  // small reads: state carries over between calls
    for (int n; (n = QFILEREAD(h, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    EXPECT_EQ(QFILEREAD(h, buffer, sizeof buffer), 0);
    EXPECT_TRUE(QFILECLOSE(h));
    return out;
  }
  // The file that writing `data` in blocks of `block` bytes leaves behind.
  std::string writeThrough(const std::string& data, const Layers& l, size_t block = 5) {
    QFILEHANDLE h = QFILECREATE("D:\\OUT.TXT", 1);
    EXPECT_NE(h, 0);
    apply(h, l);
    for (size_t i = 0; i < data.size(); i += block) {
      std::string part = data.substr(i, block);
      EXPECT_EQ(QFILEWRITE(h, part.data(), WORD(part.size())), int(part.size()));
    }
    EXPECT_TRUE(QFILECLOSE(h));
    return hostText("out.txt");
  }
};

struct Case {
  const char* name;
  std::string data;
  Layers layers;
  std::string expected;
};

const std::string kEsc = "\x1B";

const Case kReading[] = {
    {"TabToNextStop", "a\tb", {0x0002, 8}, "a       b"},
    {"TabsAtWidthFour", "\tx\tyz\t!", {0x0002, 4}, "    x   yz  !"},
    {"TabsAtWidthThree", "ab\tc\t\t", {0x0002, 3}, "ab c     "},
    {"TabColumnRestartsAfterLineEnd", "abc\r\n\tx", {0x0012, 8}, "abc\xFF        x"},
    {"CtrlZEndsTheData", "abc\x1Amore", {0x0100}, "abc"},
    {"CrLfBecomesLineEnd",
     "a\r\nb\r\n",
     {0x0010},
     "a\xFF"
     "b\xFF"},
    {"LastLineWithoutLineEnd", "one\r\ntwo", {0x0010}, "one\xFFtwo"},
    {"LoneCrKeptWithItsByte", "a\rb", {0x0010}, "a\rb"},
    {"LfIsLineEnd",
     "a\nb",
     {0x0008},
     "a\xFF"
     "b"},
    {"DroppedCrAndLf", "a\r\nb", {0x9000}, "ab"},
    {"SendingTransferValue", "x\ty\x1Agone", {0x0102, 4}, "x   y"},
    {"KanjiOutClosedBeforeLineEnd",
     "\x88\x9F\r\nA",
     {0x0010, 8, 0x0080, 0x29},
     kEsc + "$B\x30\x21" + kEsc +
         "(J\xFF"
         "A"},
    {"KanjiOutClosedAtTheEnd", "A\x88\x9F", {0, 8, 0x0080, 0x29}, "A" + kEsc + "$B\x30\x21" + kEsc + "(J"},
    {"HalfWidthToFullWidthWithVoicedMark", "\xB6\xDE\xCA\xDF", {0, 8, 0x0080, 0x2A, 0x0002}, "\xA5\xAC\xA5\xD1"},
    {"NationalSetOnAStream", "\xC4pfel", {0, 8, 0x0024, 9}, "[pfel"},
};

const Case kWriting[] = {
    {"RunEndingAtTabStopStaysSpaces", "abc     x", {0x0001, 8}, "abc     x"},
    {"LongerRunBecomesTabAndSpace", "abc      x", {0x0001, 8}, "abc\t x"},
    {"TwoSpacesAfterFullStopKept", "end.  more     text", {0x0001, 4}, "end.  more\t   text"},
    {"SpacesAfterQuoteKept", "say \"x\"         y\nz         w", {0x0001, 8}, "say \"x\"         y\nz\t  w"},
    {"TrailingSpacesDropped", "word   \r\nnext  \n", {0x0400}, "word\r\nnext\n"},
    {"ReceivingTransferValue", "a  b        c   \nlast  ", {0x0601, 8}, "a  b\t    c\nlast  \x1A"},
    {"CallersByteFFIsNoLineEnd", "a\xFF", {0x0080}, "a\xFF"},
    {"LfToCrLf", "a\nb\r\nc", {0x4000}, "a\r\nb\r\nc"},
    {"JisToShiftJis",
     "A" + kEsc + "$B\x30\x21\x30\x22" + kEsc + "(B\n",
     {0x0400, 8, 0x8000, 0x29},
     "A\x88\x9F\x88\xA0\n"},
    {"DetectsJis", kEsc + "$B\x30\x21" + kEsc + "(B", {0, 8, 0x8000, 0x2A, 0x0001}, "\x88\x9F"},
    {"DetectsEuc", "a\x8E\xB1\xB0\xA1", {0, 8, 0x8000, 0x29, 0x0001}, "a\xB1\x88\x9F"},
    {"DetectedShiftJisUnchanged",
     "\x88\x9F"
     "ab",
     {0, 8, 0x8000, 0x29, 0x0001},
     "\x88\x9F"
     "ab"},
    {"PlainAsciiNoVerdict", "plain text", {0, 8, 0x8000, 0x29, 0x0001}, "plain text"},
    {"HeldHalfCharacterWrittenAtClose", "a\xB0", {0, 8, 0x8000, 0x2A}, "a\xB0"},
};

class ReadingCase : public StreamLayers, public ::testing::WithParamInterface<Case> {};
class WritingCase : public StreamLayers, public ::testing::WithParamInterface<Case> {};

TEST_P(ReadingCase, Delivers) { EXPECT_EQ(readThrough(GetParam().data, GetParam().layers), GetParam().expected); }

TEST_P(WritingCase, Leaves) {
  // Detection sees the first block, so those cases write in one block.
  const size_t block = GetParam().layers.mode & 1 ? 4096 : 5;
  EXPECT_EQ(writeThrough(GetParam().data, GetParam().layers, block), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadingCase, ::testing::ValuesIn(kReading),
                         [](const auto& p) { return std::string(p.param.name); });
INSTANTIATE_TEST_SUITE_P(Files, WritingCase, ::testing::ValuesIn(kWriting),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StreamLayers, MissingStreamsAreRefused) {
  EXPECT_EQ(QFILESETTRANSLATION(0, 0x0080, 8), QFILE_ERR_NO_HANDLE);
  EXPECT_EQ(QFILESETCHARSET(0x7777, 0x0002, 0), QFILE_ERR_NO_HANDLE);
  EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_NO_HANDLE);
}

TEST_F(StreamLayers, NoMemoryForAStateIsReported) {
  QFILEHANDLE h = QFILECREATE("D:\\OUT.TXT", 1);
  PlatformFailAllocation(1);
  EXPECT_EQ(QFILESETCHARSET(h, 0x0002, 0), QFILE_ERR_NO_MEMORY);
  PlatformFailAllocation(1);
  EXPECT_EQ(QFILESETTRANSLATION(h, 0x0002, 8), QFILE_ERR_NO_MEMORY);
  PlatformFailAllocation(0);
  EXPECT_TRUE(QFILECLOSE(h));
}

}  // namespace
