// The help engine and its viewer through the test interface: contexts,
// keywords and the search, links and Back, scrolling, closing, and help
// files that are missing, cut or damaged.
#include <gtest/gtest.h>

#include <platform/dos.h>
#include <platform/help.h>
#include <platform/help_format.h>
#include <platform/kernel.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "test_home.h"

namespace {

using guitest::pump;

// Contents 1 links to 2 and 3; 3 is long enough to scroll and ends with a
// link back to 1; 2 and 4 share a keyword.
const char kSource[] =
    ".contents 1\n"
    ".topic 1 Contents page\n"
    ".keywords Contents\n"
    "Start here. Read about {the alpha topic|2} or {the long one|3}.\n"
    ".topic 2 Alpha topic\n"
    ".keywords Alpha; Alphabet; Shared\n"
    "All about alpha.\n"
    ".topic 3 Long topic\n"
    ".keywords Beta\n"
    "@LONG@\n"
    "\n"
    "At the very end: {back to the start|1}.\n"
    ".topic 4 Fourth topic\n"
    ".keywords Shared; Gamma alpha\n"
    "The fourth.\n";

std::string longText() {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "|Line " + std::to_string(i) + " of a topic that does not fit the window.\n";
  return text;
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::string text = platform::testing::readFile(path);
  return {text.begin(), text.end()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  platform::testing::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

struct Shown {
  DWORD context = 0;
  std::string title;
};

Shown shown(HWND viewer) {
  Shown s;
  char title[256] = "";
  EXPECT_TRUE(PlatformHelpTopic(viewer, &s.context, title, sizeof title));
  s.title = title;
  return s;
}

class Help : public ::testing::Test {
 protected:
  explicit Help(bool longTopic = true) : longTopic_(longTopic) {}
  void SetUp() override {
    std::string source = kSource;
    source.replace(source.find("@LONG@\n"), 7, longTopic_ ? longText() : "Short.\n");
    platform::testing::writeFile(folder.file("source.hlpsrc"), source);
    std::string command = std::string(HELPC) + " " + folder.file("source.hlpsrc") + " " + folder.file("test.hlp");
    ASSERT_EQ(std::system(command.c_str()), 0);
    file = dosName("test.hlp");
  }
  void TearDown() override {
    WinHelp(0, nullptr, HELP_QUIT, 0);
    pump();
  }
  std::string dosName(const std::string& name) {
    char dos[DOS_NAME_CAPACITY] = "";
    if (!platform::testing::readFile(folder.file(name)).size()) platform::testing::writeFile(folder.file(name), "");
    EXPECT_EQ(PlatformHostToDosName(folder.file(name).c_str(), dos, sizeof dos), 0) << name;
    return dos;
  }
  HWND open(UINT command, uintptr_t data) {
    EXPECT_TRUE(WinHelp(0, file.c_str(), command, data));
    pump();
    return PlatformHelpViewer(file.c_str());
  }
  HWND button(HWND viewer, const char* caption) { return PlatformFindWindow(viewer, "button", -1, caption); }
  HWND searchList(HWND viewer) { return PlatformFindWindow(viewer, "listbox", -1, nullptr); }
  std::vector<std::string> listed(HWND viewer) {
    std::vector<std::string> items;
    HWND list = searchList(viewer);
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char item[256] = "";
      SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(item));
      items.push_back(item);
    }
    return items;
  }
  void clickLink(HWND viewer, int index) {
    RECT r{};
    HWND text = 0;
    ASSERT_GT(PlatformHelpLink(viewer, index, nullptr, &r, &text, nullptr), index);
    PlatformClickAt(text, (r.left + r.right) / 2, (r.top + r.bottom) / 2, 0);
    pump();
  }
  int scrolled(HWND viewer) {
    HWND text = 0;
    PlatformHelpLink(viewer, -1, nullptr, nullptr, &text, nullptr);
    return GetScrollPos(text, SB_VERT);
  }

  platform::testing::TempFolder folder;
  std::string file;

 private:
  bool longTopic_;
};

TEST_F(Help, ContextsAndContentsOpenTheirTopicInOneViewer) {
  struct Case {
    UINT command;
    DWORD data;
    DWORD context;
    const char* title;
  };
  const Case cases[] = {
      {HELP_CONTEXT, 2, 2, "Alpha topic"},    {HELP_CONTEXT, 4, 4, "Fourth topic"},
      {HELP_CONTENTS, 0, 1, "Contents page"}, {HELP_INDEX, 0, 1, "Contents page"},
      {HELP_CONTEXT, 3, 3, "Long topic"},     {HELP_HELPONHELP, 0, 0xFFFFFFFEu, "Using Help"},
  };
  HWND first = 0;
  for (const Case& c : cases) {
    HWND viewer = open(c.command, c.data);
    ASSERT_NE(viewer, 0) << c.title;
    if (!first) first = viewer;
    EXPECT_EQ(viewer, first) << "one viewer for one file";
    EXPECT_TRUE(IsWindowVisible(viewer));
    Shown s = shown(viewer);
    EXPECT_EQ(s.context, c.context) << c.title;
    EXPECT_EQ(s.title, c.title);
  }
  // The same file under another spelling of its name is the same viewer.
  std::string lower = file;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(WinHelp(0, lower.c_str(), HELP_CONTEXT, 2));
  EXPECT_EQ(PlatformHelpViewer(lower.c_str()), first);
  EXPECT_EQ(shown(first).context, 2u);
}

TEST_F(Help, AContextWithoutTopicIsToldAndRefused) {
  std::string told;
  guitest::Responder responder([&](HWND box) {
    char text[512];
    PlatformDescribeDialog(box, text, sizeof text);
    told = text;
    PlatformAnswerWithDefault(box, nullptr);
  });
  EXPECT_FALSE(WinHelp(0, file.c_str(), HELP_CONTEXT, 77));
  EXPECT_NE(told.find("no topic for context 77"), std::string::npos) << told;
  HWND viewer = PlatformHelpViewer(file.c_str());
  ASSERT_NE(viewer, 0) << "the viewer stays on the contents";
  EXPECT_EQ(shown(viewer).context, 1u);
  EXPECT_FALSE(WinHelp(0, file.c_str(), 0x7777, 0)) << "an unknown command";

  // The person may close the viewer while the box is up (with the viewer
  // of another file still open).
  platform::testing::writeFile(folder.file("other.hlp"), platform::testing::readFile(folder.file("test.hlp")));
  std::string other = dosName("other.hlp");
  ASSERT_TRUE(WinHelp(0, other.c_str(), HELP_CONTENTS, 0));
  guitest::Responder closing([&](HWND box) {
    SendMessage(PlatformHelpViewer(file.c_str()), WM_CLOSE, 0, 0);
    PlatformAnswerWithDefault(box, nullptr);
  });
  EXPECT_FALSE(WinHelp(0, file.c_str(), HELP_CONTEXT, 78));
  EXPECT_EQ(PlatformHelpViewer(file.c_str()), 0);
  EXPECT_NE(PlatformHelpViewer(other.c_str()), 0) << "each file has a viewer of its own";
}

TEST_F(Help, KeywordsShowTheirTopicOrTheSearch) {
  HWND viewer = open(HELP_KEY, uintptr_t("alphabet"));
  EXPECT_EQ(shown(viewer).context, 2u) << "exact keywords ignore case";
  open(HELP_KEY, uintptr_t("Shared"));
  EXPECT_EQ(shown(viewer).context, 2u) << "a keyword of two topics shows the first";

  open(HELP_KEY, uintptr_t("Nothing like it"));
  EXPECT_EQ(shown(viewer).context, HELP_SEARCHING) << "an unknown keyword opens the search";
  EXPECT_EQ(shown(viewer).title, "Nothing like it");
  EXPECT_TRUE(listed(viewer).empty());

  open(HELP_PARTIALKEY, uintptr_t("alp"));
  EXPECT_EQ(shown(viewer).context, HELP_SEARCHING);
  EXPECT_EQ(listed(viewer), (std::vector<std::string>{"Alpha", "Alphabet", "Gamma alpha"}))
      << "beginnings first, then keywords that hold the text";
  EXPECT_TRUE(IsWindowVisible(searchList(viewer)));

  open(HELP_PARTIALKEY, uintptr_t(""));
  EXPECT_EQ(listed(viewer).size(), 7u) << "an empty start lists every keyword";
  open(HELP_PARTIALKEY, uintptr_t("beta"));
  EXPECT_EQ(shown(viewer).context, 3u) << "an exact keyword shows its topic at once";
}

TEST_F(Help, TheSearchNarrowsAsAPersonTypesAndOpensTheChoice) {
  HWND viewer = open(HELP_CONTEXT, 4);
  PlatformClick(button(viewer, "Search"));
  pump();
  EXPECT_EQ(shown(viewer).context, HELP_SEARCHING);
  PlatformTypeText("Al");
  pump();
  EXPECT_EQ(listed(viewer), (std::vector<std::string>{"Alpha", "Alphabet", "Gamma alpha"}));
  PlatformTypeText("phab");
  pump();
  EXPECT_EQ(listed(viewer), (std::vector<std::string>{"Alphabet"}));
  PlatformPressKey(VK_RETURN, 0);
  pump();
  EXPECT_EQ(shown(viewer).context, 2u);
  PlatformPressKey(VK_BACK, 0);
  pump();
  EXPECT_EQ(shown(viewer).context, 4u) << "Back returns to the topic before the search";

  // Arrows in the field move the choice; Escape leaves the search.
  PlatformClick(button(viewer, "Search"));
  pump();
  PlatformTypeText("a");
  PlatformPressKey(VK_DOWN, 0);
  pump();
  EXPECT_EQ(SendMessage(searchList(viewer), LB_GETCURSEL, 0, 0), 1);
  PlatformPressKey(VK_ESCAPE, 0);
  pump();
  EXPECT_EQ(shown(viewer).context, 4u);
  ASSERT_NE(PlatformHelpViewer(file.c_str()), 0) << "Escape in the search only leaves it";
}

TEST_F(Help, LinksAreFollowedByClickAndByTabAndEnterAndBackReturns) {
  HWND viewer = open(HELP_CONTENTS, 0);
  DWORD target = 0;
  ASSERT_EQ(PlatformHelpLink(viewer, 0, &target, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(target, 2u);
  EXPECT_FALSE(IsWindowEnabled(button(viewer, "Back"))) << "nothing to go back to yet";

  clickLink(viewer, 1);
  EXPECT_EQ(shown(viewer).context, 3u);
  EXPECT_TRUE(IsWindowEnabled(button(viewer, "Back")));
  PlatformClick(button(viewer, "Back"));
  pump();
  EXPECT_EQ(shown(viewer).context, 1u);

  int chosen = -2;
  PlatformPressKey(VK_TAB, 0);
  PlatformPressKey(VK_TAB, 0);
  pump();
  PlatformHelpLink(viewer, 0, nullptr, nullptr, nullptr, &chosen);
  EXPECT_EQ(chosen, 1);
  PlatformPressKey(VK_TAB, MK_SHIFT);
  pump();
  PlatformHelpLink(viewer, 0, nullptr, nullptr, nullptr, &chosen);
  EXPECT_EQ(chosen, 0) << "Shift+Tab goes back a link";
  PlatformPressKey(VK_RETURN, 0);
  pump();
  EXPECT_EQ(shown(viewer).context, 2u);

  // Back walks the whole way: 2, then 1 (3 was left by Back already).
  PlatformPressKey(VK_BACK, 0);
  pump();
  EXPECT_EQ(shown(viewer).context, 1u);
  PlatformPressKey(VK_BACK, 0);
  pump();
  EXPECT_EQ(shown(viewer).context, 1u) << "Back with nothing behind stays";

  PlatformClick(button(viewer, "Contents"));
  pump();
  EXPECT_EQ(shown(viewer).context, 1u);
}

TEST_F(Help, LongTopicsScrollByKeysAndTabBringsALinkIntoView) {
  HWND viewer = open(HELP_CONTEXT, 3);
  EXPECT_EQ(scrolled(viewer), 0);
  PlatformPressKey(VK_DOWN, 0);
  pump();
  int line = scrolled(viewer);
  EXPECT_GT(line, 0);
  PlatformPressKey(VK_NEXT, 0);
  pump();
  EXPECT_GT(scrolled(viewer), line * 2) << "a page is more than a line";
  PlatformPressKey(VK_END, 0);
  pump();
  int bottom = scrolled(viewer);
  PlatformPressKey(VK_DOWN, 0);
  pump();
  EXPECT_EQ(scrolled(viewer), bottom) << "no scrolling past the end";
  RECT r{};
  HWND text = 0;
  PlatformHelpLink(viewer, 0, nullptr, &r, &text, nullptr);
  RECT client;
  GetClientRect(text, &client);
  EXPECT_LE(r.bottom, client.bottom) << "the last link is in view at the end";
  PlatformPressKey(VK_HOME, 0);
  pump();
  EXPECT_EQ(scrolled(viewer), 0);

  PlatformPressKey(VK_TAB, 0);
  pump();
  EXPECT_GT(scrolled(viewer), 0) << "Tab scrolled to the only link, at the end";
  SendMessage(text, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(scrolled(viewer), 0) << "the scroll bar scrolls";
  // A link followed from far down opens its topic at the top.
  PlatformPressKey(VK_TAB, 0);
  PlatformPressKey(VK_RETURN, 0);
  pump();
  EXPECT_EQ(shown(viewer).context, 1u);
  EXPECT_EQ(scrolled(viewer), 0);
}

TEST_F(Help, QuitAndEscapeCloseTheViewer) {
  HWND viewer = open(HELP_CONTENTS, 0);
  ASSERT_TRUE(WinHelp(0, file.c_str(), HELP_QUIT, 0));
  pump();
  EXPECT_FALSE(IsWindow(viewer));
  EXPECT_EQ(PlatformHelpViewer(file.c_str()), 0);
  EXPECT_TRUE(WinHelp(0, file.c_str(), HELP_QUIT, 0)) << "quitting a closed viewer is harmless";

  viewer = open(HELP_CONTEXT, 2);
  PlatformPressKey(VK_ESCAPE, 0);
  pump();
  EXPECT_FALSE(IsWindow(viewer));

  viewer = open(HELP_CONTEXT, 2);
  SendMessage(viewer, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(viewer));
  EXPECT_FALSE(WinHelp(0, nullptr, HELP_CONTENTS, 0)) << "no file, nothing to show";
}

// ---- damaged files ----------------------------------------------------------

uint32_t numberAt(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

void putNumber(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A small file, so that every cut of it can be tried.
class DamagedHelp : public Help {
 protected:
  DamagedHelp() : Help(false) {}
  // Opens a file and returns what the message box said ("" when none came).
  std::string refusal(const std::vector<uint8_t>& bytes, BOOL* result) {
    writeBytes(folder.file("damaged.hlp"), bytes);
    std::string name = dosName("damaged.hlp");
    std::string told;
    guitest::Responder responder([&](HWND box) {
      char text[512];
      PlatformDescribeDialog(box, text, sizeof text);
      told = text;
      PlatformAnswerWithDefault(box, nullptr);
    });
    *result = WinHelp(0, name.c_str(), HELP_CONTENTS, 0);
    pump();
    if (*result) WinHelp(0, name.c_str(), HELP_QUIT, 0);
    return told;
  }
  size_t tableOffset() { return numberAt(good, 12); }

  std::vector<uint8_t> good;
};

TEST_F(DamagedHelp, EachFaultIsToldAndNoViewerOpens) {
  good = readBytes(folder.file("test.hlp"));
  ASSERT_GT(good.size(), 64u);
  const size_t table = tableOffset();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  auto with = [&](const char* name, auto change, const char* reason) {
    std::vector<uint8_t> bytes = good;
    change(bytes);
    cases.push_back({name, bytes, reason});
  };
  with(
      "empty", [](auto& b) { b.clear(); }, "not a help file");
  with(
      "wrong magic", [](auto& b) { b[0] = 'X'; }, "not a help file");
  with(
      "other version", [](auto& b) { b[4] = 9; }, "another version");
  with(
      "header cut", [](auto& b) { b.resize(10); }, "cut short");
  with(
      "table cut", [](auto& b) { b.resize(b.size() - 5); }, "cut short");
  with(
      "table past the end", [&](auto& b) { putNumber(b, 12, uint32_t(b.size() + 100)); }, "cut short");
  with(
      "huge topic count", [](auto& b) { b[6] = 0xFF, b[7] = 0xFF; }, "a topic's text is broken");
  with(
      "topic offset past the end", [&](auto& b) { putNumber(b, table + 4, uint32_t(b.size() + 1)); }, "beyond its end");
  with(
      "topic length past the end", [&](auto& b) { putNumber(b, table + 8, 0xFFFFFFF0u); }, "beyond its end");
  with(
      "topic length short", [&](auto& b) { putNumber(b, table + 8, numberAt(b, table + 8) - 1); },
      "a topic's text is broken");
  with(
      "link to a missing topic", [&](auto& b) { putNumber(b, table + 12, 99); }, "a link leads");
  with(
      "two topics with one number", [&](auto& b) { putNumber(b, table + 12 * 3, 2); }, "the same number");
  with(
      "contents missing", [](auto& b) { putNumber(b, 8, 55); }, "contents topic is missing");
  for (const Case& c : cases) {
    BOOL result = TRUE;
    std::string told = refusal(c.bytes, &result);
    EXPECT_FALSE(result) << c.name;
    EXPECT_NE(told.find("Cannot open the help file"), std::string::npos) << c.name << ": " << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << c.name << ": " << told;
    EXPECT_EQ(PlatformHelpViewer(dosName("damaged.hlp").c_str()), 0) << c.name;
  }

  BOOL result = TRUE;
  std::string missing = folder.path() + "/none.hlp";
  char dos[DOS_NAME_CAPACITY] = "";
  PlatformHostToDosName(folder.path().c_str(), dos, sizeof dos);
  std::string told;
  {
    guitest::Responder responder([&](HWND box) {
      char text[512];
      PlatformDescribeDialog(box, text, sizeof text);
      told = text;
      PlatformAnswerWithDefault(box, nullptr);
    });
    result = WinHelp(0, (std::string(dos) + "\\NONE.HLP").c_str(), HELP_CONTENTS, 0);
  }
  EXPECT_FALSE(result);
  EXPECT_NE(told.find("does not exist"), std::string::npos) << told;
}

// Every cut of a good file is refused, and so is nothing read past the
// bytes that are there (the sanitizer watches); changed bytes anywhere
// either read as a file or are refused, never a crash.
TEST_F(DamagedHelp, EveryTruncationAndEveryChangedByteIsHandled) {
  good = readBytes(folder.file("test.hlp"));
  for (size_t length = 0; length < good.size(); ++length) {
    BOOL result = TRUE;
    std::string told = refusal(std::vector<uint8_t>(good.begin(), good.begin() + long(length)), &result);
    EXPECT_FALSE(result) << "cut at " << length;
    EXPECT_FALSE(told.empty()) << "cut at " << length;
  }
  for (size_t at = 0; at < good.size(); at += 3) {
    for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(good[at] ^ 0x41)}) {
      std::vector<uint8_t> bytes = good;
      bytes[at] = value;
      BOOL result = FALSE;
      std::string told = refusal(bytes, &result);
      EXPECT_TRUE(result || !told.empty()) << "byte " << at;
    }
  }
}

}  // namespace
