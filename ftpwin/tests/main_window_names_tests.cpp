// Names a formatter, the command tokeniser or a fixed buffer could get
// wrong, in both panes: '&', '%' conversions, quotes, a backslash and a
// name of 255 characters. Each is shown as it is, selected, and moved,
// the bytes compared; a box that names one shows it as it is.
#include <filekit.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "main_window/main_window_ids.h"
#include "server_process.h"
#include "support/main_window_driver.h"
#include "test_home.h"
#include "transfer_peer.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;
using platform::testing::readFile;
using platform::testing::writeFile;

// The longest name an entry and a list row hold.
const std::string kLongest = std::string(251, 'L') + ".txt";

struct OddName {
  std::string host;     // the file's name on the host
  std::string edit;     // the file-names edit once its row is selected
  std::string aliased;  // the client pane's DOS name, when DOS cannot hold it
};

const std::vector<OddName> kOddNames = {
    {"a&b.txt", "a&b.txt", ""},
    {"100%.txt", "100%.txt", ""},
    {"%s%n%x.txt", "%s%n%x.txt", ""},
    {"it's.txt", "it's.txt", ""},
    {"say \"hi\".txt", "\"say \\\"hi\\\".txt\"", "say_hi~1.txt"},
    {"back\\slash.txt", "back\\slash.txt", "back_s~1.txt"},
    {kLongest, kLongest, "llllll~1.txt"},
};

std::string contentOf(const std::string& name) { return "bytes of " + name + std::string(4000, char(name.size())); }

// The client file holding `bytes`, or "" (a get may give a file a name the
// client's files can hold).
std::string clientFileHolding(const std::string& folder, const std::string& bytes) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (readFile(entry.path().string()) == bytes) return entry.path().filename().string();
  return "";
}

std::string shortened(const std::string& name) { return name.size() > 40 ? name.substr(0, 40) + "..." : name; }

// A server's files with the odd names are listed whole, selected by their
// rows into the edit (quoted where the tokeniser needs it), fetched one by
// one, and the information box shows the '%' name as it is.
// `shown[i]` is the server's name of kOddNames[i].
void expectServerPaneTakesOddNames(MainWindowDriver& driver, const std::string& clientFolder,
                                   const std::vector<OddName>& shown) {
  const std::vector<std::string> rows = driver.names(kIdServerList);
  for (size_t i = 0; i < shown.size(); ++i) {
    const OddName& n = shown[i];
    SCOPED_TRACE(shortened(n.host));
    EXPECT_NE(std::find(rows.begin(), rows.end(), n.host), rows.end());
    driver.boxes.clear();
    ASSERT_TRUE(driver.select(kIdServerList, {n.host}));
    EXPECT_EQ(driver.text(kIdServerNames), n.edit);
    driver.clickTool(kToolGet);
    EXPECT_TRUE(driver.boxes.empty()) << driver.boxes.front().text;
    EXPECT_NE(clientFileHolding(clientFolder, contentOf(kOddNames[i].host)), "");
  }
  driver.boxes.clear();
  ASSERT_TRUE(driver.select(kIdServerList, {"%s%n%x.txt"}));
  driver.clickTool(kToolInformation);
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_NE(driver.boxes[0].text.find("%s%n%x.txt"), std::string::npos) << driver.boxes[0].text;
}

TEST(OddNamesWindow, VsftpdsFilesWithOddNamesAreShownSelectedAndFetched) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  ftptest::WritableVsftpd server;
  ASSERT_TRUE(server.running());
  for (const OddName& n : kOddNames) writeFile(server.rootFile(n.host), contentOf(n.host));
  MainWindowDriver driver(server.port(), client.path());
  ASSERT_TRUE(driver.ready());
  driver.settings().enums[FTPE_TRANSFER_METHOD] = 'I';
  driver.loginAnonymous();
  ASSERT_TRUE(driver.settings().loggedIn);
  expectServerPaneTakesOddNames(driver, client.path(), kOddNames);
}

// Our server serves its folder's long names as the host has them: each
// name a long name can hold as it is, the others (a quote, a backslash) by
// their aliases, and so is a name too long for a matched path's 140 bytes
// with its folder; each is fetched whole.
TEST(OddNamesWindow, FtpserversFilesWithOddNamesAreShownSelectedAndFetched) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  servertest::ServerProcess server(servertest::kAliceUsers);
  ASSERT_TRUE(server.started());
  std::filesystem::create_directories(server.rootFile("pub"));
  std::vector<OddName> served;
  for (const OddName& n : kOddNames) {
    writeFile(server.rootFile("pub/" + n.host), contentOf(n.host));
    const bool longNameHolds = n.host.find_first_of("\"\\") == std::string::npos &&
                               n.host.size() + std::strlen("C:\\pub\\") < QFILE_MATCH_BUFFER;
    served.push_back(longNameHolds || n.aliased.empty() ? n : OddName{n.aliased, n.aliased, ""});
  }
  MainWindowDriver driver(WORD(server.port()), client.path());
  ASSERT_TRUE(driver.ready());
  driver.settings().enums[FTPE_TRANSFER_METHOD] = 'I';
  driver.login("alice", "wonder");
  ASSERT_TRUE(driver.settings().loggedIn);
  expectServerPaneTakesOddNames(driver, client.path(), served);
}

// The client pane shows DOS names: the odd ones DOS holds as they are,
// the others by the alias that reaches the host file. Each row is sent,
// the bytes arriving whole under the name the pane showed.
TEST(OddNamesWindow, ClientFilesWithOddNamesAreShownSelectedAndSent) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  ftptest::WritableVsftpd server;
  ASSERT_TRUE(server.running());
  for (const OddName& n : kOddNames) writeFile(client.file(n.host), contentOf(n.host));
  MainWindowDriver driver(server.port(), client.path());
  ASSERT_TRUE(driver.ready());
  driver.settings().enums[FTPE_TRANSFER_METHOD] = 'I';
  driver.loginAnonymous();
  ASSERT_TRUE(driver.settings().loggedIn);
  for (const OddName& n : kOddNames) {
    SCOPED_TRACE(shortened(n.host));
    const std::string shown = n.aliased.empty() ? n.host : n.aliased;
    EXPECT_TRUE(driver.lists(kIdClientList, shown));
    driver.boxes.clear();
    ASSERT_TRUE(driver.select(kIdClientList, {shown}));
    EXPECT_EQ(driver.text(kIdClientNames), shown);
    driver.clickTool(kToolPut);
    EXPECT_TRUE(driver.boxes.empty()) << driver.boxes.front().text;
    EXPECT_EQ(readFile(server.rootFile(shown)), contentOf(n.host));
    EXPECT_TRUE(driver.lists(kIdServerList, shown));
  }
}

}  // namespace
