// Settings-file names made from server names, the numbered names when
// another server's file has the name, and the anonymous-server lists read
// from files that may be anything.
#include <gtest/gtest.h>

#include <filekit.h>
#include <platform/dos.h>

#include <map>
#include <string>

#include "settings/anonymous_list.h"
#include "settings/settings_names.h"
#include "test_home.h"

namespace ftpwin::settings {
namespace {

TEST(SettingsNames, TheNamePartIsAValidDosNameMadeFromTheServerName) {
  const std::pair<const char*, const char*> cases[] = {
      {"ftp.microvax.example", "ftp_micr"},  // eight characters, the point an underscore
      {"a.", "a"},                           // a point copied last is dropped
      {"abcdefg.hij", "abcdefg"},            // the eighth character is that point
      {"", ""},
      {"c:\\dos\\x", "c__dos_x"},  // none of a path's separators pass
      {"*?<>|\"+=", "________"},
      {"a b;c,d[e]", "a_b_c_d_"},
      {"HOST-1@NET", "HOST-1@N"},
  };
  for (const auto& [server, part] : cases) {
    EXPECT_EQ(derivedNamePart(server), part) << server;
    if (*part) {
      EXPECT_TRUE(QFILEVALIDATEFILENAME((std::string(part) + kSettingsExtension).c_str())) << server;
    }
  }
}

TEST(SettingsNames, TheCounterGivesWayOneNameCharacterPerDigit) {
  const std::pair<int, const char*> cases[] = {
      {0, "ftp_mic0"}, {9, "ftp_mic9"}, {10, "ftp_mi10"}, {99, "ftp_mi99"}, {100, "ftp_m100"}, {9999, "ftp_9999"},
  };
  for (const auto& [counter, name] : cases) EXPECT_EQ(numberedNamePart("ftp_micr", counter), name) << counter;
  EXPECT_EQ(numberedNamePart("a", 0), "a0") << "a short name part keeps its characters";
}

// The files of a made-up working directory, each with its owner (none: not a
// settings file).
class FakeFiles : public SettingsFiles {
 public:
  std::map<std::string, std::optional<SettingsOwner>> files;
  bool exists(const std::string& path) const override { return files.count(path) != 0; }
  std::optional<SettingsOwner> ownerOf(const std::string& path) const override {
    auto it = files.find(path);
    return it == files.end() ? std::nullopt : it->second;
  }
};

const SettingsOwner kJoe{"ftp.microvax.example", "joe"};
const SettingsOwner kOther{"other.example", "ann"};

TEST(SettingsNames, TheSaveTargetIsTheCurrentFileOnlyWhileItIsStillOurs) {
  FakeFiles disk;
  disk.files["c:\\work\\mine.qfw"] = SettingsOwner{"FTP.MICROVAX.EXAMPLE", "JOE"};
  disk.files["c:\\work\\theirs.qfw"] = kOther;
  struct Case {
    const char* current;
    const char* target;
    bool derived;
  };
  const Case cases[] = {
      {"c:\\work\\mine.qfw", "c:\\work\\mine.qfw", false},  // same server and user, any case
      {"c:\\work\\gone.qfw", "c:\\work\\gone.qfw", false},  // no longer there
      {"c:\\work\\theirs.qfw", "c:\\work\\ftp_micr.qfw", true},
      {"", "c:\\work\\ftp_micr.qfw", true},
  };
  for (const Case& c : cases) {
    SaveTarget t = chooseSaveTarget(c.current, "C:\\WORK", kJoe, disk);
    EXPECT_EQ(t.path, c.target) << c.current;
    EXPECT_EQ(t.derived, c.derived) << c.current;
  }
  disk.files["c:\\work\\settings.qfw"] = kOther;
  EXPECT_EQ(chooseSaveTarget("", "c:\\work", {"", "joe"}, disk).path, "c:\\work\\settings.qfw")
      << "without a server name, whoever that file belongs to";
}

TEST(SettingsNames, NamesOfOtherServersAreCountedPastUntilOneIsFreeOrOurs) {
  FakeFiles disk;
  disk.files["c:\\w\\ftp_micr.qfw"] = kOther;
  disk.files["c:\\w\\ftp_mic0.qfw"] = std::nullopt;  // not a settings file
  for (int n = 1; n <= 9; ++n) disk.files["c:\\w\\ftp_mic" + std::to_string(n) + ".qfw"] = kOther;
  EXPECT_EQ(chooseSaveTarget("", "c:\\w", kJoe, disk).path, "c:\\w\\ftp_mi10.qfw");
  disk.files["c:\\w\\ftp_mi10.qfw"] = kOther;
  disk.files["c:\\w\\ftp_mi11.qfw"] = kJoe;
  EXPECT_EQ(chooseSaveTarget("", "c:\\w", kJoe, disk).path, "c:\\w\\ftp_mi11.qfw") << "our own file is reused";
}

// Every numbered name taken: the counter ends instead of running on.
TEST(SettingsNames, TheCounterStopsAfter9999) {
  class AllTaken : public SettingsFiles {
   public:
    mutable int asked = 0;
    bool exists(const std::string&) const override { return ++asked, true; }
    std::optional<SettingsOwner> ownerOf(const std::string&) const override { return kOther; }
  } disk;
  SaveTarget t = chooseSaveTarget("", "c:\\w", kJoe, disk);
  EXPECT_TRUE(t.exhausted);
  EXPECT_TRUE(t.path.empty());
  EXPECT_EQ(disk.asked, 1 + kLastNameCounter + 1);
}

// ---- anonymous-server lists ----

class AnonymousLists : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformDosReset();
    PlatformDosMapDrive(2, folder.path().c_str());  // C:
  }
  void TearDown() override { PlatformDosReset(); }
  AnonymousList read(const std::string& bytes, size_t capacity = kListedEntriesMax) {
    platform::testing::writeFile(folder.file("SERVERS.QFA"), bytes);
    return readAnonymousList("C:\\SERVERS.QFA", capacity);
  }
  platform::testing::TempFolder folder;
};

TEST_F(AnonymousLists, EntriesAreLinedUpAndCommentsAndIndentedLinesSkipped) {
  AnonymousList list = read(
      "; servers worth knowing\r\n"
      "ftp.one.example   The first archive\r\n"
      "\r\n"
      "  indented, a continuation\n"
      "\tso is this\n"
      "ftp.two.example(joe/secret) Joe's own\r"
      "ftp.three.example\n"
      "last.example no line end\x1A"
      "after.ctrl-z never read\r\n");
  ASSERT_EQ(list.outcome, AnonymousList::Outcome::Read);
  EXPECT_EQ(list.lines,
            (std::vector<std::string>{"ftp.one.example\tThe first archive", "ftp.two.example(joe/secret)\tJoe's own",
                                      "ftp.three.example", "last.example\tno line end"}));
  EXPECT_FALSE(list.full);
}

TEST_F(AnonymousLists, ABinaryFileIsRefusedWithNothingListed) {
  std::string bytes = "ftp.one.example fine\r\n";
  bytes += std::string(
      "\x7F"
      "ELF\x02\x01\x01\0\0\0",
      10);
  EXPECT_EQ(read(bytes).outcome, AnonymousList::Outcome::Binary);
  EXPECT_TRUE(read(bytes).lines.empty());
  EXPECT_EQ(readAnonymousList("C:\\MISSING.QFA").outcome, AnonymousList::Outcome::CannotOpen);
}

// Lines of a block's length and more cannot be entries: they are skipped
// and counted, and the lines around them stay.
TEST_F(AnonymousLists, LinesOfABlockAndLongerAreSkippedAndCounted) {
  for (size_t length : {kListBlock - 1, kListBlock, kListBlock + 1, 5 * kListBlock}) {
    SCOPED_TRACE(length);
    AnonymousList list = read("before.example\r\n" + std::string(length, 'x') + "\r\nafter.example\r\n");
    ASSERT_EQ(list.outcome, AnonymousList::Outcome::Read);
    bool kept = length < kListBlock;
    EXPECT_EQ(list.longLinesSkipped, kept ? 0u : 1u);
    ASSERT_EQ(list.lines.size(), kept ? 3u : 2u);
    EXPECT_EQ(list.lines.front(), "before.example");
    EXPECT_EQ(list.lines.back(), "after.example");
  }
}

TEST_F(AnonymousLists, MoreEntriesThanTheListHoldsStopAtItsSize) {
  std::string bytes;
  for (int i = 0; i < 30; ++i) bytes += "host" + std::to_string(i) + ".example\r\n";
  AnonymousList list = read(bytes, 25);
  EXPECT_TRUE(list.full);
  ASSERT_EQ(list.lines.size(), 25u);
  EXPECT_EQ(list.lines.back(), "host24.example");
  EXPECT_FALSE(read(bytes, 30).full) << "exactly as many as it holds";
}

TEST(AnonymousEntries, AChosenLineGivesItsServerUserAndPassword) {
  EXPECT_EQ(chosenWord("ftp.two.example(joe/secret)\tJoe's own"), "ftp.two.example(joe/secret)");
  EXPECT_EQ(chosenWord("plain.example;comment"), "plain.example");
  EXPECT_EQ(chosenWord(std::string(300, 'a')).size(), kChosenEntryMax);
  struct Case {
    const char* text;
    AnonymousEntry entry;
  };
  const Case cases[] = {
      {"ftp.two.example(joe/secret)", {"ftp.two.example", "joe", "secret"}},
      {"ftp.one.example", {"ftp.one.example", "", ""}},
      {"host(ann)", {"host", "ann", ""}},
      {"host/pw", {"host", "pw", ""}},
      {"h(u/p)extra(more)", {"h", "u", "p"}},
  };
  for (const Case& c : cases) {
    AnonymousEntry e = splitEntry(c.text);
    EXPECT_EQ(e.server, c.entry.server) << c.text;
    EXPECT_EQ(e.user, c.entry.user) << c.text;
    EXPECT_EQ(e.password, c.entry.password) << c.text;
  }
  EXPECT_EQ(splitEntry(std::string(100, 's')).server.size(), kServerNameMax);
  const std::pair<const char*, const char*> masked[] = {
      {"h(u/secret)\tdescription a/b", "h(u/******)\tdescription a/b"},
      {"h/user", "h/user"},
      {"h(u)pw", "h(u)**"},
      {"h(u)", "h(u)"},
      {"plain.example", "plain.example"},
  };
  for (const auto& [text, shown] : masked) EXPECT_EQ(maskedEntry(text), shown) << text;
}

}  // namespace
}  // namespace ftpwin::settings
