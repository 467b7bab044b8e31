// The main window with its client pane on a long-name drive: the pane lists
// the host's names as they are and moves files under them both ways.
#include <gtest/gtest.h>
#include <platform/dos.h>

#include "main_window/main_window_ids.h"
#include "support/main_window_driver.h"
#include "test_home.h"
#include "transfer_peer.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;
using platform::testing::readFile;
using platform::testing::writeFile;

TEST(LongNameWindow, TheClientPaneListsAndMovesLongNames) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  ftptest::WritableVsftpd server;
  ASSERT_TRUE(server.running());
  writeFile(server.rootFile("another long name with spaces.txt"), "from the server\n");
  writeFile(client.file("Quarterly Report 2026.txt"), "from the client\n");
  writeFile(client.file("MixedCase.Md"), "mixed\n");
  // Starts from the default drive state; long names are then turned on before the window is built,
  // because its client list is read right after.
  PlatformDosReset();
  ASSERT_TRUE(PlatformDosSetLongNames(2, TRUE));  // drive C: holds the client folder
  MainWindowDriver driver(server.port(), client.path());
  ASSERT_TRUE(driver.ready());
  driver.settings().enums[FTPE_TRANSFER_METHOD] = 'I';
  EXPECT_TRUE(driver.lists(kIdClientList, "Quarterly Report 2026.txt"));
  EXPECT_TRUE(driver.lists(kIdClientList, "MixedCase.Md"));
  driver.loginAnonymous();
  ASSERT_TRUE(driver.settings().loggedIn);

  // The quotes keep the name whole; without them its four blanks would part it into five names.
  driver.type(kIdServerNames, "\"another long name with spaces.txt\"");
  driver.clickTool(kToolGet);
  EXPECT_TRUE(driver.boxes.empty()) << driver.boxes.front().text;
  EXPECT_EQ(readFile(client.file("another long name with spaces.txt")), "from the server\n");
  // The get also has to bring the client list up to date, under the full name.
  EXPECT_TRUE(driver.lists(kIdClientList, "another long name with spaces.txt"));

  driver.type(kIdServerNames, "");
  // A quoted name and a wildcard in one put: *.Md stands for MixedCase.Md, which must arrive with
  // its capitals kept. The put goes through the menu, where the get used the toolbar.
  driver.type(kIdClientNames, "\"Quarterly Report 2026.txt\" *.Md");
  driver.chooseMenu(kCmdPut);
  EXPECT_TRUE(driver.boxes.empty()) << driver.boxes.front().text;
  EXPECT_EQ(readFile(server.rootFile("Quarterly Report 2026.txt")), "from the client\n");
  EXPECT_EQ(readFile(server.rootFile("MixedCase.Md")), "mixed\n");
  // Drive C: had long names on for this test alone; the reset keeps that from reaching tests that
  // run later in the same process.
  PlatformDosReset();
}

}  // namespace
