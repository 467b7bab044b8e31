// The main window against Debian's vsftpd on loopback: login, listing,
// directories, and files moved by the edits, the buttons and drags, each
// compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <platform/display.h>

#include <platform/shell.h>

#include "main_window/main_window_ids.h"
#include "support/main_window_driver.h"
#include "test_home.h"
#include "transfer_peer.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;
using platform::testing::readFile;
using platform::testing::writeFile;

// Two files' bytes are the same (a mismatch is reported by its size, not
// its bytes).
::testing::AssertionResult sameBytes(const std::string& a, const std::string& b) {
  // Both files are read whole into strings, so the comparison covers length and every byte, zero
  // bytes included.
  const std::string x = readFile(a), y = readFile(b);
  if (x == y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " holds " << x.size() << " bytes, " << b << " " << y.size();
}

// Fills a string of the given size by a linear congruential generator, keeping bits 16 to 23 of
// each state as the byte. The same size and seed give the same bytes on every run, so a test can
// make a file and later expect it unchanged. With seed 1 the first state is 0x41C67EA6, which
// gives the byte 0xC6. The bytes may be any value, zeros and line ends among them, so a transfer
// that altered text would show up in the comparison.
std::string pattern(size_t size, unsigned seed) {
  std::string out(size, '\0');
  unsigned x = seed;
  for (char& c : out) {
    x = x * 1103515245u + 12345u;
    c = char(x >> 16);
  }
  return out;
}

// Each test gets a server of its own with the same starting files, an empty client folder and a
// window that is not yet logged in; the tests log in themselves. The members are built in the
// order declared and destroyed in reverse.
class VsftpdWindow : public ::testing::Test {
 protected:
  // The server's files are written before the window exists, so the first listing after a login
  // already has them. The window comes last because it needs the server's port. The ASSERTs stop
  // the setup at the first part that does not come up.
  void SetUp() override {
    ASSERT_TRUE(server.running());
    writeFile(server.rootFile("readme.txt"), "read me\r\n");
    // The blank in the name makes this the file that has to be quoted in the edits. Its seed
    // differs from those of the other patterns, so its contents alone identify it.
    writeFile(server.rootFile("with blank.txt"), pattern(3000, 1));
    // The sizes are used as sums by later tests: 70000 + 3000 + 5 is 73005 for the selected rows,
    // and 70000 + 5 + 9 is 70014 for the information on three files, where readme.txt counts 9
    // bytes with its CR and LF. Changing a file here means changing those numbers too. 70000 is
    // also more than 16 bits can hold.
    writeFile(server.rootFile("data1.bin"), pattern(70000, 2));
    writeFile(server.rootFile("data2.bin"), pattern(5, 3));
    ::mkdir(server.rootFile("incoming").c_str(), 0777);
    writeFile(server.rootFile("incoming/inside.txt"), "inside\n");
    driver = std::make_unique<MainWindowDriver>(server.port(), client.path());
    ASSERT_TRUE(driver->ready());
    // 'I' is FTP's image type, which moves bytes as they are. The byte for byte comparisons depend
    // on it, since a text transfer may change line ends.
    driver->settings().enums[FTPE_TRANSFER_METHOD] = 'I';
  }
  // The window goes while the server still runs, so whatever it does on closing finds its peer
  // there.
  void TearDown() override { driver.reset(); }

  std::string clientFile(const std::string& name) const { return client.file(name); }
  // vsftpd shows the anonymous root as the host folder it is.
  std::string root() const { return server.rootFile("").substr(0, server.rootFile("").size() - 1); }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  ftptest::WritableVsftpd server;
  std::unique_ptr<MainWindowDriver> driver;
};

TEST_F(VsftpdWindow, AnonymousLoginFillsTheServerPaneAndCloseEmptiesIt) {
  EXPECT_TRUE(IsWindowVisible(driver->control(kIdServerName)));
  EXPECT_FALSE(IsWindowVisible(driver->control(kIdServerList)));
  driver->loginAnonymous();
  ASSERT_TRUE(driver->settings().loggedIn);
  // The text after << is evaluated only when the check fails, that is when there is a box, so
  // front() is not called on an empty list. The same form is used throughout these tests.
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  EXPECT_TRUE(IsWindowVisible(driver->control(kIdServerList)));
  EXPECT_FALSE(IsWindowVisible(driver->control(kIdServerName)));
  EXPECT_TRUE(driver->lists(kIdServerList, "readme.txt"));
  EXPECT_TRUE(driver->lists(kIdServerList, "with blank.txt"));
  EXPECT_FALSE(driver->lists(kIdServerList, "incoming"));  // directories go to the tree
  const auto tree = driver->treeItems(kIdServerDirList);
  // The tree is the other half of the check above: incoming has to be missing from the file list
  // and present here, not lost altogether.
  EXPECT_NE(std::find(tree.begin(), tree.end(), "incoming"), tree.end());
  EXPECT_EQ(driver->text(kIdServerPath), root());
  EXPECT_FALSE(IsWindowEnabled(driver->control(kIdOpen)));
  EXPECT_TRUE(IsWindowEnabled(driver->control(kIdClose)));

  // The typed login changed the settings: Close offers them for saving.
  driver->answer = [](const std::string& text) { return text.find("Save changes") != std::string::npos ? IDNO : IDOK; };
  driver->click(kIdClose);
  EXPECT_FALSE(driver->settings().connected);
  EXPECT_TRUE(IsWindowVisible(driver->control(kIdServerName)));
  EXPECT_FALSE(IsWindowVisible(driver->control(kIdServerList)));
  EXPECT_TRUE(IsWindowEnabled(driver->control(kIdOpen)));
}

TEST_F(VsftpdWindow, GetTakesQuotedNamesWithBlanksAndWildcards) {
  driver->loginAnonymous();
  ASSERT_TRUE(driver->settings().loggedIn);
  // Three ways to name files in one edit: a plain name, a quoted name that stays one name despite
  // its blank, and a pattern. data?.bin stands for data1.bin and data2.bin, so four files are to
  // arrive.
  driver->type(kIdServerNames, "readme.txt \"with blank.txt\" data?.bin");
  // The checks follow directly, so this depends on clickTool returning only when the get has
  // ended.
  driver->clickTool(kToolGet);
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  for (const char* name : {"readme.txt", "data1.bin", "data2.bin"})
    EXPECT_TRUE(sameBytes(clientFile(name), server.rootFile(name))) << name;
  // The name with a blank arrives under a name the client's files can hold.
  bool found = false;
  // The test does not fix the local name; it looks through the client folder for any file with the
  // same 3000 bytes.
  for (const auto& entry : std::filesystem::directory_iterator(client.path())) {
    if (readFile(entry.path()) == readFile(server.rootFile("with blank.txt"))) found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(driver->lists(kIdClientList, "data1.bin"));
}

TEST_F(VsftpdWindow, PutSendsTypedAndPatternNamesByTheMenu) {
  // One file of many bytes and one of a single byte, so that the pattern *.dat covers both a long
  // transfer and nearly the shortest one.
  writeFile(clientFile("up1.dat"), pattern(40000, 7));
  writeFile(clientFile("up2.dat"), pattern(1, 8));
  writeFile(clientFile("single.txt"), "one\n");
  driver->loginAnonymous();
  ASSERT_TRUE(driver->settings().loggedIn);
  driver->type(kIdClientNames, "*.dat");
  driver->pressEnterIn(kIdClientNames);  // lists only the pattern
  EXPECT_TRUE(driver->lists(kIdClientList, "up1.dat"));
  EXPECT_FALSE(driver->lists(kIdClientList, "single.txt"));
  // single.txt is not in the list at this moment, because the pattern above narrowed it. Put must
  // take its names from the edit and the folder, not from the rows shown.
  driver->type(kIdClientNames, "*.dat \"single.txt\"");
  driver->chooseMenu(kCmdPut);
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  for (const char* name : {"up1.dat", "up2.dat", "single.txt"})
    EXPECT_TRUE(sameBytes(server.rootFile(name), clientFile(name))) << name;
  EXPECT_TRUE(driver->lists(kIdServerList, "up1.dat"));  // the server pane was listed again
}

TEST_F(VsftpdWindow, OneDestinationForSeveralSourcesIsRefusedBeforeAnythingMoves) {
  writeFile(clientFile("a.dat"), "first");
  writeFile(clientFile("b.dat"), "second");
  driver->loginAnonymous();
  // For Put the client edit holds the sources and the server edit the destination. Sending both
  // files to target.dat would leave only one of them, so the command must stop with a message
  // before the first byte is sent.
  driver->type(kIdClientNames, "a.dat b.dat");
  driver->type(kIdServerNames, "target.dat");
  driver->clickTool(kToolPut);
  // An ASSERT and not an EXPECT, because the next check reads boxes[0], which has to exist.
  ASSERT_EQ(driver->boxes.size(), 1u);
  EXPECT_NE(driver->boxes[0].text.find("2 files cannot all be transferred to the one name target.dat"),
            std::string::npos)
      << driver->boxes[0].text;
  EXPECT_FALSE(std::filesystem::exists(server.rootFile("target.dat")));
  // One source with the destination name goes under that name.
  driver->boxes.clear();
  driver->type(kIdClientNames, "b.dat");
  driver->type(kIdServerNames, "target.dat");
  driver->clickTool(kToolPut);
  EXPECT_TRUE(driver->boxes.empty());
  // The content tells which source was sent: "second" is what b.dat holds, while a.dat would have
  // left "first".
  EXPECT_EQ(readFile(server.rootFile("target.dat")), "second");
}

TEST_F(VsftpdWindow, DestinationQuotingFaultsAreRefused) {
  writeFile(clientFile("a.dat"), "first");
  driver->loginAnonymous();
  struct Case {
    const char* destination;
    const char* message;
  };
  // The first destination opens a quote and never closes it; the second has a blank outside quotes
  // and so reads as two names. Each has its own message.
  const Case cases[] = {{"\"open", "Bad quoting of destination file name"},
                        {"one two", "Only one destination file is allowed."}};
  for (const Case& c : cases) {
    driver->boxes.clear();
    // Both edits are typed again in every round, so no case depends on what the one before left in
    // them.
    driver->type(kIdClientNames, "a.dat");
    driver->type(kIdServerNames, c.destination);
    driver->clickTool(kToolPut);
    ASSERT_EQ(driver->boxes.size(), 1u) << c.destination;
    EXPECT_NE(driver->boxes[0].text.find(c.message), std::string::npos) << driver->boxes[0].text;
  }
  // Checked after both refusals: a bad destination must not make Put fall back to the source's own
  // name.
  EXPECT_FALSE(std::filesystem::exists(server.rootFile("a.dat")));
}

TEST_F(VsftpdWindow, ServerDirectoryChangesByDoubleClickAndByTyping) {
  driver->loginAnonymous();
  ASSERT_TRUE(driver->settings().loggedIn);
  // The double click goes down into incoming; the typed path below comes back up by its full name,
  // so both ways of changing directory are tried from a known place.
  driver->doubleClickTreeItem(kIdServerDirList, "incoming");
  EXPECT_EQ(driver->text(kIdServerPath), root() + "/incoming");
  EXPECT_TRUE(driver->lists(kIdServerList, "inside.txt"));
  EXPECT_FALSE(driver->lists(kIdServerList, "readme.txt"));
  // A path and a pattern typed together are taken apart: the part before the last slash becomes
  // the directory shown, and *.bin stays in the edit as the filter for the list.
  driver->type(kIdServerNames, root() + "/*.bin");
  driver->pressEnterIn(kIdServerNames);
  EXPECT_EQ(driver->text(kIdServerPath), root());
  EXPECT_TRUE(driver->lists(kIdServerList, "data1.bin"));
  EXPECT_FALSE(driver->lists(kIdServerList, "readme.txt"));  // the pattern holds
  EXPECT_EQ(driver->text(kIdServerNames), "*.bin");
  driver->boxes.clear();
  // The slash at the end leaves no file name or pattern, so the whole text is a directory. A
  // directory the server refuses must give one message and must not cost the login.
  driver->type(kIdServerNames, "/no-such-directory/");
  driver->pressEnterIn(kIdServerNames);
  ASSERT_EQ(driver->boxes.size(), 1u);
  EXPECT_NE(driver->boxes[0].text.find("Unable to get server files"), std::string::npos) << driver->boxes[0].text;
  EXPECT_TRUE(driver->settings().loggedIn);
}

TEST_F(VsftpdWindow, SelectingRowsFillsTheEditWithQuotedNamesAndSumsThem) {
  driver->loginAnonymous();
  ASSERT_TRUE(driver->select(kIdServerList, {"data1.bin", "with blank.txt", "data2.bin"}));
  // The names do not follow the order given to select: "with blank.txt" was picked second but
  // stands last. Only the name with a blank gets quotes.
  EXPECT_EQ(driver->text(kIdServerNames), "data1.bin data2.bin \"with blank.txt\"");
  // A selection fills the edit of its own pane only. A name put in the other edit could be taken
  // as the destination of the next transfer.
  EXPECT_TRUE(driver->text(kIdClientNames).empty());
  char status[FTPSTAT_TEXT_SIZE] = "";
  PlatformWindowText(driver->control(kIdStatusLine), status, sizeof status);
  EXPECT_NE(std::string(status).find("Selected 3 files (73005 bytes)"), std::string::npos) << status;
}

TEST_F(VsftpdWindow, DraggingNamesAcrossTheListsMovesTheFiles) {
  writeFile(clientFile("dragged.dat"), pattern(12345, 9));
  driver->loginAnonymous();
  // dragged.dat was written after the window was made, so Enter lists the client folder again;
  // without a row for it the select below would fail.
  driver->pressEnterIn(kIdClientNames);
  ASSERT_TRUE(driver->select(kIdClientList, {"dragged.dat"}));
  driver->dragSelectionTo(kIdClientList, driver->control(kIdServerList), 30, 30);
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  EXPECT_TRUE(sameBytes(server.rootFile("dragged.dat"), clientFile("dragged.dat")));
  // The same drag the other way. data1.bin has not been in the client folder before, so the copy
  // compared below can only come from this drag.
  ASSERT_TRUE(driver->select(kIdServerList, {"data1.bin"}));
  driver->dragSelectionTo(kIdServerList, driver->control(kIdClientList), 30, 30);
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  EXPECT_TRUE(sameBytes(clientFile("data1.bin"), server.rootFile("data1.bin")));
}

// The command language takes a backslash inside quotes as an escape: the
// name must reach DELE as it is, never as "ab c.txt".
TEST_F(VsftpdWindow, DeletingANameWithABackslashAndABlankHitsThatFileOnly) {
  writeFile(server.rootFile("a\\b c.txt"), "the one to delete");
  writeFile(server.rootFile("ab c.txt"), "must stay");
  driver->loginAnonymous();
  ASSERT_TRUE(driver->select(kIdServerList, {"a\\b c.txt"}));
  // Without the C++ escapes the edit holds "a\\b c.txt", quotes included: the single backslash of
  // the name is doubled. When the command language takes the escape away, a\b c.txt is left, the
  // name of the file itself.
  EXPECT_EQ(driver->text(kIdServerNames), "\"a\\\\b c.txt\"");
  driver->clickTool(kToolDelete);
  ASSERT_EQ(driver->boxes.size(), 1u);  // CONFIRM-DELETE asks for one file
  EXPECT_NE(driver->boxes[0].text.find("OK to delete server file(s)"), std::string::npos) << driver->boxes[0].text;
  EXPECT_FALSE(std::filesystem::exists(server.rootFile("a\\b c.txt")));
  EXPECT_EQ(readFile(server.rootFile("ab c.txt")), "must stay");
  EXPECT_FALSE(driver->lists(kIdServerList, "a\\b c.txt"));
}

// With CONFIRM-DELETE off, "*" and the Delete key would empty the folder
// unasked; several files are never deleted without their count confirmed.
TEST_F(VsftpdWindow, TheDeleteKeyOnAPatternAsksWithTheCountEvenWithoutConfirmDelete) {
  for (const char* name : {"x1.tmp", "x2.tmp", "x3.tmp"}) writeFile(clientFile(name), name);
  driver->settings().booleans[FTPB_CONFIRM_DELETE] = 0;
  // The three files are newer than the window, so the client folder is listed again before they
  // are used.
  driver->pressEnterIn(kIdClientNames);
  struct Case {
    int answer;
    bool remain;
  };
  // Cancel has to come first: it leaves the three files in place for the OK round, which removes
  // them.
  for (const Case c : {Case{QMB_ID_CANCEL, true}, Case{QMB_ID_OK, false}}) {
    driver->boxes.clear();
    driver->answer = [&](const std::string&) { return c.answer; };
    driver->type(kIdClientNames, "*.tmp");
    // The list control keeps its rows in a child window, and that child must have the focus and
    // get the key.
    HWND inner = GetWindow(driver->control(kIdClientList), GW_CHILD);
    SetFocus(inner);
    // The key's press (its release would land in the box that comes up).
    PostMessage(inner, WM_KEYDOWN, VK_DELETE, 1);
    // The posted key is handled here, and so are the question and the deletion that come from it.
    driver->pump();
    ASSERT_EQ(driver->boxes.size(), 1u);
    EXPECT_NE(driver->boxes[0].text.find("OK to delete 3 client file(s)?"), std::string::npos) << driver->boxes[0].text;
    for (const char* name : {"x1.tmp", "x2.tmp", "x3.tmp"})
      EXPECT_EQ(std::filesystem::exists(clientFile(name)), c.remain) << name;
  }
}

TEST_F(VsftpdWindow, PreviewOfALargeServerFileShowsItsStartAsPartial) {
  // The file must be longer than what a preview fetches, or the box would not call itself partial.
  writeFile(server.rootFile("long.txt"), std::string(50000, 'p'));
  driver->loginAnonymous();
  driver->type(kIdServerNames, "long.txt");
  driver->clickTool(kToolPreview);
  ASSERT_EQ(driver->boxes.size(), 1u);
  EXPECT_NE(driver->boxes[0].text.find("Partial"), std::string::npos) << driver->boxes[0].text;
  const WORD method = driver->settings().enums[FTPE_TRANSFER_METHOD];
  const DWORD limit = driver->settings().status[FTPV_RECEIVE_BYTE_LIMIT];
  EXPECT_EQ(method, 'I');  // the method came back
  EXPECT_EQ(limit, 0u);
  // Searching with rfind from position 0 can match only at the start, so the result is 0 just for
  // names that begin with ftp. No such file may be left in the client folder once the preview is
  // closed.
  for (const auto& entry : std::filesystem::directory_iterator(client.path()))
    EXPECT_NE(entry.path().filename().string().rfind("ftp", 0), 0u) << entry.path();
}

TEST_F(VsftpdWindow, InformationForOneFileAndForThreeFiles) {
  driver->loginAnonymous();
  driver->type(kIdServerNames, "data1.bin");
  driver->clickTool(kToolInformation);
  ASSERT_EQ(driver->boxes.size(), 1u);
  EXPECT_NE(driver->boxes[0].text.find("data1.bin"), std::string::npos) << driver->boxes[0].text;
  EXPECT_NE(driver->boxes[0].text.find("70000"), std::string::npos) << driver->boxes[0].text;
  driver->boxes.clear();
  // The sizes are 70000, 5 and 9, so the total in the box has to be 70014. Three files share one
  // summary box instead of getting one each.
  driver->type(kIdServerNames, "data1.bin data2.bin readme.txt");
  driver->clickTool(kToolInformation);
  ASSERT_EQ(driver->boxes.size(), 1u);
  EXPECT_NE(driver->boxes[0].text.find("Number of Files:"), std::string::npos) << driver->boxes[0].text;
  EXPECT_NE(driver->boxes[0].text.find("70014"), std::string::npos) << driver->boxes[0].text;
}

// A names-only listing knows no sizes: a get that learns one from the
// server writes it into the row, and information asks the server, shows
// the lines it sent as they came, and keeps what it learnt in the row.
TEST_F(VsftpdWindow, ANamesOnlyListLearnsSizesFromAGetAndFromInformation) {
  // Set before the login, because the first listing is read during it and must already be names
  // only.
  driver->settings().booleans[FTPB_FILENAMES_ONLY] = 1;
  driver->loginAnonymous();
  ASSERT_TRUE(driver->settings().loggedIn);
  HWND list = driver->control(kIdServerList);
  // Gives a row's size as "text/number", so one comparison covers both the column's text and the
  // value kept beside it. A row without a size gives "/0", and a row that knows it gives
  // "70000/70000". A name that is not in the list fails the check inside.
  const auto rowSize = [&](const char* name) {
    char text[FILELIST_MAX_STRING + 1] = "";
    DWORD size = 0;
    EXPECT_TRUE(FILELISTGETITEM(list, name, FILELIST_MATCH_EXACT, nullptr, text, nullptr, nullptr, nullptr, &size,
                                nullptr, nullptr))
        << name;
    // Size texts come as the server's column had them, blanks before.
    return std::string(text + std::strspn(text, " ")) + "/" + std::to_string(size);
  };
  EXPECT_EQ(rowSize("data1.bin"), "/0");
  // The list stays as it came while the engine may ask the server again.
  driver->settings().booleans[FTPB_FILENAMES_ONLY] = 0;
  ASSERT_TRUE(driver->select(kIdServerList, {"data1.bin"}));
  driver->clickTool(kToolGet);
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  EXPECT_TRUE(sameBytes(clientFile("data1.bin"), server.rootFile("data1.bin")));
  EXPECT_EQ(rowSize("data1.bin"), "70000/70000");

  driver->type(kIdServerNames, "\"with blank.txt\"");
  driver->clickTool(kToolInformation);
  // Two boxes here, against one for data1.bin in the test before, because this row still has no
  // size and the server has to be asked first.
  ASSERT_EQ(driver->boxes.size(), 2u);
  // The server's own line first, then the summary.
  EXPECT_EQ(driver->boxes[0].text.rfind("File Information", 0), 0u) << driver->boxes[0].text;
  EXPECT_NE(driver->boxes[0].text.find(" 3000 "), std::string::npos) << driver->boxes[0].text;
  EXPECT_NE(driver->boxes[0].text.find("with blank.txt"), std::string::npos) << driver->boxes[0].text;
  EXPECT_NE(driver->boxes[1].text.find("with blank.txt"), std::string::npos) << driver->boxes[1].text;
  EXPECT_EQ(rowSize("with blank.txt"), "3000/3000");
}

TEST_F(VsftpdWindow, FilesDroppedFromTheDesktopOnTheServerPaneAreSent) {
  // A folder other than the client pane's, so the files can be found only by the full paths
  // dropped. On the server they must arrive under their last name alone.
  platform::testing::TempFolder desktop;
  writeFile(desktop.file("dropped.dat"), pattern(4321, 11));
  writeFile(desktop.file("second.dat"), pattern(99, 12));
  driver->loginAnonymous();
  // The array below holds only pointers into these strings, so both must live until the drop has
  // been handled.
  const std::string first = desktop.file("dropped.dat"), second = desktop.file("second.dat");
  const LPCSTR paths[] = {first.c_str(), second.c_str()};
  UINT refused = 0;
  ASSERT_EQ(PlatformDropFiles(driver->control(kIdServerList), 20, 20, paths, 2, &refused), 0);
  driver->pump();
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  EXPECT_TRUE(sameBytes(server.rootFile("dropped.dat"), first));
  EXPECT_TRUE(sameBytes(server.rootFile("second.dat"), second));
}

// A get cancelled in the middle leaves no file that looks complete, and the
// window goes on working.
TEST(VsftpdWindowCancel, CancelDuringALargeGetLeavesNoCompleteFile) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  // This test makes its own server because it needs a get that is still running when the timer
  // fires, and the fixture builds its server without an argument.
  ftptest::WritableVsftpd slow(200000);
  ASSERT_TRUE(slow.running());
  const std::string big = pattern(2000000, 5);
  writeFile(slow.rootFile("big.bin"), big);
  MainWindowDriver driver(slow.port(), client.path());
  ASSERT_TRUE(driver.ready());
  driver.settings().enums[FTPE_TRANSFER_METHOD] = 'I';
  driver.loginAnonymous();
  ASSERT_TRUE(driver.settings().loggedIn);
  // The timer takes a plain function, so its lambda can capture nothing and reaches the window
  // through this static pointer.
  static MainWindowDriver* gDriver = nullptr;
  gDriver = &driver;
  // The timer belongs to no window, so its messages are handled by whatever loop runs while
  // clickTool waits for the get. Windows picks the id itself for such a timer, which is why the
  // callback stops the id it is handed and not 91. It stops it first, so that Cancel is clicked
  // only once.
  SetTimer(0, 91, 500, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    PlatformClick(gDriver->toolButton(kToolCancel));
  });
  driver.type(kIdServerNames, "big.bin");
  driver.clickTool(kToolGet);
  // The timer must have fired by now, since its callback needs this pointer; the get has to last
  // longer than the 500 milliseconds.
  gDriver = nullptr;
  const std::string got = readFile(client.file("big.bin"));
  EXPECT_NE(got, big);
  EXPECT_LT(got.size(), big.size());
  // Still usable: the listing comes again.
  driver.boxes.clear();
  driver.chooseMenu(kCmdRefresh);
  // Cancelling may end the login, and that is accepted. The list is checked only if the window is
  // still logged in after the refresh.
  if (driver.settings().loggedIn) {
    EXPECT_TRUE(driver.lists(kIdServerList, "big.bin"));
  }
}

// The screen saver is held off while a get runs and allowed again after.
TEST(VsftpdWindowCancel, TheScreenSaverIsHeldOffWhileAGetRuns) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  ftptest::WritableVsftpd slow(200000);
  ASSERT_TRUE(slow.running());
  writeFile(slow.rootFile("big.bin"), pattern(600000, 6));
  MainWindowDriver driver(slow.port(), client.path());
  ASSERT_TRUE(driver.ready());
  driver.settings().enums[FTPE_TRANSFER_METHOD] = 'I';
  driver.loginAnonymous();
  ASSERT_TRUE(driver.settings().loggedIn);
  // A hold of the test's own, counted and given back, tells how many run.
  const auto holdsBesidesOurs = [] {
    // Taking a hold returns the count with this one included, so 1 is taken off: with one hold by
    // the window the call returns 2 and the result is 1. Giving it back at once leaves the count
    // as it was.
    const int holds = PlatformHoldScreenSaver(TRUE) - 1;
    PlatformHoldScreenSaver(FALSE);
    return holds;
  };
  EXPECT_EQ(holdsBesidesOurs(), 0);
  static MainWindowDriver* gDriver = nullptr;
  // -1 means that the timer never fired, which is different from 0, a get running without a hold.
  // It is set again below because a static keeps its value when the test is repeated in one
  // process.
  static int gHoldsDuringGet = -1;
  gDriver = &driver;
  gHoldsDuringGet = -1;
  SetTimer(0, 92, 500, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    // The count is taken before Cancel is clicked, while the get and its hold are still there. The
    // calls are written out again because this lambda cannot capture the helper above.
    gHoldsDuringGet = PlatformHoldScreenSaver(TRUE) - 1;
    PlatformHoldScreenSaver(FALSE);
    PlatformClick(gDriver->toolButton(kToolCancel));
  });
  driver.type(kIdServerNames, "big.bin");
  driver.clickTool(kToolGet);
  gDriver = nullptr;
  EXPECT_EQ(gHoldsDuringGet, 1);
  // The get ended by Cancel and not by completing, so this also shows that the hold is given back
  // on that path.
  EXPECT_EQ(holdsBesidesOurs(), 0);
}

}  // namespace
