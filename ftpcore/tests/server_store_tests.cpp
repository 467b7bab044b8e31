// The server's configuration store through its exports: values and their
// defaults, users with their directory rights and passwords, the address
// lists and their check, on profile files in a temporary platform home.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/kernel.h>
#include <platform/user.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "server/config_store.h"
#include "session/session.h"
#include "support/session_fixture.h"
#include "test_home.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

class ServerStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(home.path() + "/windows");
    PlatformReloadHome();
  }
  void files(const std::string& global, const std::string& users) {
    writeFile(home.windowsFile("QNAPPS.INI"), global);
    writeFile(home.windowsFile("QFTPUSER.INI"), users);
  }
  std::string globalText() { return readFile(home.windowsFile("QNAPPS.INI")); }
  std::string userText() { return readFile(home.windowsFile("QFTPUSER.INI")); }
  platform::testing::ScopedPlatformHome home;
};

TEST_F(ServerStore, GlobalValuesHaveTheirDefaultsAndAValueEqualToItIsNotStored) {
  files("[FTP Server Global Data]\nMAX-USERS=4x\nTIME-SLICE=\n", "");
  const WORD defaults[35] = {10, 3, 120, 5, 0, 0,   2, 2, 600, 400, 0, 2, 0,  0,  50, 0,  0, 0,
                             0,  0, 239, 0, 0, 200, 1, 0, 30,  1,   0, 1, 25, 20, 75, 10, 0};
  for (WORD i = 0; i < 35; ++i) {
    if (i == SERVERG_MAX_USERS || i == SERVERG_TIME_SLICE) continue;
    EXPECT_EQ(SERVERREADGLOBALVALUE(i), short(defaults[i])) << "index " << i;
  }
  // Reading stops at the first character that is not a digit.
  EXPECT_EQ(SERVERREADGLOBALVALUE(SERVERG_MAX_USERS), 4);
  EXPECT_EQ(SERVERREADGLOBALVALUE(SERVERG_TIME_SLICE), 0);
  EXPECT_EQ(SERVERREADGLOBALVALUE(35), -2);

  SERVERGLOBAL global{};
  ASSERT_EQ(SERVERREADGLOBAL(&global, 0), 0);
  global.values[SERVERG_MAX_USERS] = 10;
  global.values[SERVERG_TIMEOUT_SESSION] = 45;
  ASSERT_EQ(SERVERWRITEGLOBALVALUE(&global, SERVERG_MAX_USERS), 0);
  ASSERT_EQ(SERVERWRITEGLOBALVALUE(&global, SERVERG_TIMEOUT_SESSION), 0);
  EXPECT_EQ(globalText().find("MAX-USERS"), std::string::npos) << globalText();
  EXPECT_NE(globalText().find("TIMEOUT-SESSION=45"), std::string::npos) << globalText();
  EXPECT_EQ(SERVERREADGLOBALVALUE(SERVERG_MAX_USERS), 10);
  EXPECT_EQ(SERVERWRITEGLOBALVALUE(&global, 35), -2);
}

TEST_F(ServerStore, WelcomeLinesKeepTheirSpacesThroughAWriteAndARead) {
  files(
      "[FTP Server Global Data]\nWELCOME-ALL-00=\"  indented \"\nWELCOME-ALL-01=\nWELCOME-ALL-02=last\n"
      "WELCOME-ALL-04=after a gap\n",
      "");
  SERVERGLOBAL global{};
  ASSERT_EQ(SERVERREADGLOBAL(&global, SERVERREAD_WELCOME_ALL | SERVERREAD_UNKNOWN_ADDRESS), 0);
  auto lines = ftpcore::server::blockToLines(global.welcomeAll);
  EXPECT_EQ(lines, (std::vector<std::string>{"  indented ", " ", "last"}));
  // An empty refusal list reads as the built-in text.
  EXPECT_EQ(ftpcore::server::blockToLines(global.unknownAddress),
            std::vector<std::string>{"Your IP address not resolved by name server"});
  ASSERT_EQ(SERVERWRITEGLOBAL(&global, nullptr), 0);
  SERVERGLOBAL again{};
  ASSERT_EQ(SERVERREADGLOBAL(&again, SERVERREAD_WELCOME_ALL), 0);
  EXPECT_EQ(ftpcore::server::blockToLines(again.welcomeAll), lines);
  for (HGLOBAL block : {global.welcomeAll, global.unknownAddress, again.welcomeAll}) GlobalFree(block);
}

struct DirectoryCase {
  const char* value;
  BYTE rights;
  const char* path;
};

TEST_F(ServerStore, DirectoryEntriesGiveTheirRights) {
  const DirectoryCase cases[] = {
      {"C:\\pub", 0x99, "C:\\pub"},                   // no brackets: read, subdirectories, list
      {"C:\\pub [rwdsl]", 0xBF, "C:\\pub"},           //
      {"C:\\ [w]", 0xA2, "C:\\"},                     // a drive root keeps its backslash
      {"C:\\pub\\in\\ [R]   ", 0xA1, "C:\\pub\\in"},  // trailing spaces and backslash go
      {"c:\\x [dL]", 0xB4, "c:\\x"},
  };
  std::string users = "[FTP Server Users]\nu=0\n\n[u]\nOndrel FTP=\nDEFAULT-DIRECTORY=C:\\first [r]\n";
  for (size_t i = 0; i < std::size(cases); ++i)
    users += "DIRECTORY-0" + std::to_string(i) + "=" + cases[i].value + "\n";
  files("", users);
  SERVERGLOBAL global{};
  SERVERREADGLOBAL(&global, 0);
  SERVERUSER user{};
  std::strcpy(user.name, "u");
  ASSERT_EQ(SERVERREADUSER(&user, &global), 0);
  std::vector<ftpcore::server::DirectoryEntry> entries = ftpcore::server::directoriesOf(user);
  ASSERT_EQ(entries.size(), std::size(cases) + 1);
  EXPECT_EQ(entries[0].path, "C:\\first");
  EXPECT_EQ(entries[0].rights, 0xA1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].value);
    EXPECT_EQ(entries[i + 1].rights, cases[i].rights);
    EXPECT_EQ(entries[i + 1].path, cases[i].path);
  }
  GlobalFree(user.directories);
}

TEST_F(ServerStore, UsersInheritValuesAndKeepPasswordsScrambled) {
  files("[FTP Server Global Data]\nMAX-IDLE-TIME=7\n",
        "[FTP Server Users]\nplain=0\nempty=0\n\n[plain]\nOndrel FTP=\nPASSWORD=Secret\nOWNER=1\n\n"
        "[empty]\nOndrel FTP=\n");
  SERVERGLOBAL global{};
  SERVERREADGLOBAL(&global, 0);
  SERVERUSER user{};
  std::strcpy(user.name, "plain");
  ASSERT_EQ(SERVERREADUSER(&user, &global), 0);
  EXPECT_STREQ(user.password, "Secret");
  EXPECT_EQ(userText().find("Secret"), std::string::npos) << "a plain password stays on disk";
  ASSERT_EQ(SERVERREADUSER(&user, &global), 0);
  EXPECT_STREQ(user.password, "Secret") << "the scrambled form does not read back";
  EXPECT_EQ(WORD(user.values[SERVERU_OWNER]), 1);
  EXPECT_EQ(WORD(user.values[SERVERU_MAX_IDLE_TIME]), 7);

  const struct {
    const char* name;
    WORD index;
    short value;
  } values[] = {{"plain", SERVERU_OWNER, 1},
                {"plain", SERVERU_MAX_IDLE_TIME, 7},
                {"empty", SERVERU_TIME_SLICE, 50},
                {"empty", SERVERU_ANONYMOUS, 0},
                {"empty", 18, -2},
                {"nobody", SERVERU_OWNER, -1},
                {"", SERVERU_OWNER, -1}};
  for (const auto& v : values)
    EXPECT_EQ(SERVERREADUSERVALUE(v.name, &global, v.index), v.value) << v.name << " " << v.index;

  // A user without a section reads as "no such user".
  SERVERUSER missing{};
  std::strcpy(missing.name, "nobody");
  ASSERT_EQ(SERVERREADUSER(&missing, &global), 0);
  EXPECT_EQ(missing.password[0], 1);
  // A section with only the marker is a user with an empty password and the
  // current directory as an unconfigured default.
  SERVERUSER empty{};
  std::strcpy(empty.name, "empty");
  ASSERT_EQ(SERVERREADUSER(&empty, &global), 0);
  EXPECT_EQ(empty.password[0], 0);
  auto entries = ftpcore::server::directoriesOf(empty);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].rights & 0x40);
  for (HGLOBAL block : {user.directories, missing.directories, empty.directories})
    if (block) GlobalFree(block);
}

// Only sections with the marker are users; the list of users is none even
// when a user named like the marker put that key into it, and no user
// operation can take the list's name and so overwrite or remove the list.
TEST_F(ServerStore, SectionsThatAreNoUsersReadAsNoSuchUser) {
  const std::string users =
      "[FTP Server Users]\nalice=1\nOndrel FTP=0\nplain=0\n\n[alice]\nOndrel FTP=\n\n"
      "[plain]\nPASSWORD=x\nOWNER=1\nDEFAULT-DIRECTORY=C:\\\n";
  files("", users);
  SERVERGLOBAL global{};
  SERVERREADGLOBAL(&global, 0);
  const struct {
    const char* name;
    bool user;
  } cases[] = {{"alice", true},
               {"ALICE", true},
               {"FTP Server Users", false},
               {"ftp server users", false},
               {"FTP SERVER USERS", false},
               {"plain", false},
               {"Ondrel FTP", false},
               {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SERVERUSER user{};
    std::strcpy(user.name, c.name);
    ASSERT_EQ(SERVERREADUSER(&user, &global), 0);
    EXPECT_EQ(user.password[0] == 1, !c.user);
    EXPECT_EQ(SERVERREADUSERVALUE(c.name, &global, SERVERU_OWNER), c.user ? 0 : -1);
    if (user.directories) GlobalFree(user.directories);
  }
  for (const char* name : {"FTP Server Users", "ftp server USERS"}) {
    SCOPED_TRACE(name);
    SERVERUSER user{};
    std::strcpy(user.name, name);
    user.values[SERVERU_OWNER] = 1;
    EXPECT_EQ(SERVERWRITEUSER(&user, &global, nullptr), -1);
    EXPECT_EQ(SERVERWRITEUSERVALUE(&user, &global, SERVERU_OWNER), -1);
    EXPECT_EQ(SERVERDELETEUSER(name), -1);
  }
  EXPECT_EQ(userText(), users);
}

TEST_F(ServerStore, StatisticsAddUpInTheUsersSection) {
  files("", "[FTP Server Users]\nalice=2\n");
  ftpcore::server::addStatistics("alice", 30, 400);
  ftpcore::server::addStatistics("alice", 12, 100);
  // Written by the worker; a reader right after a logout waits for it.
  ftpcore::server::drainStatistics();
  const struct {
    const char* key;
    const char* value;
  } expected[] = {{"alice", "4"}, {"alice-LOGGEDIN-SECONDS", "42"}, {"alice-CPU-MILLI-SECONDS", "500"}};
  for (const auto& e : expected) {
    char value[32] = "";
    GetPrivateProfileString("FTP Server Users", e.key, "", value, sizeof value, "QFTPUSER.INI");
    EXPECT_STREQ(value, e.value) << e.key;
  }
}

// Key lists far longer than one read of the profile service: nothing at the
// end is cut or lost. A client banned after thousands of others stays
// banned, and a user whose marker comes after many long keys is a user.
TEST_F(ServerStore, KeyListsOfAnyLengthAreReadWhole) {
  constexpr int kBanned = 1700;  // about 34,000 bytes of keys: past the old fixed read
  std::string invalid = "[FTP Server Invalid Clients]\n";
  for (int i = 0; i < kBanned; ++i)
    invalid += "DISALLOW-10-" + std::to_string(i / 250) + "-" + std::to_string(i % 250) + "-1=\n";
  invalid += "DISALLOW-192-168-77-5=\n";
  std::string users = "[FTP Server Users]\nalice=1\n\n[alice]\n";
  constexpr int kLongKeys = 400;  // about 50,000 bytes of keys
  for (int i = 0; i < kLongKeys; ++i) users += "NOTE-" + std::to_string(i) + "-" + std::string(120, 'n') + "=x\n";
  users += "Ondrel FTP=\nOWNER=1\n";
  files(invalid, users);

  struct AddressCase {
    BYTE address[4];
    bool allowed;
  };
  const AddressCase addresses[] = {{{192, 168, 77, 5}, false}, {{10, 0, 0, 1}, false}, {{192, 168, 77, 6}, true}};
  for (const AddressCase& c : addresses) {
    SCOPED_TRACE(int(c.address[3]));
    EXPECT_EQ(ftpcore::server::addressAllowed(c.address), c.allowed);
  }

  SERVERGLOBAL global{};
  SERVERREADGLOBAL(&global, 0);
  EXPECT_EQ(SERVERREADUSERVALUE("alice", &global, SERVERU_OWNER), 1) << "the marker after the long keys counts";
}

TEST_F(ServerStore, AddressRangesAreStoredWithDashesAndReadBackByKind) {
  files("", "");
  ASSERT_EQ(SERVERWRITETCPRANGE(1, "10.1.*.*", nullptr), 0);
  ASSERT_EQ(SERVERWRITETCPRANGE(1, "192.168.1.1", "192.168.1.20"), 0);
  ASSERT_EQ(SERVERWRITETCPRANGE(2, "10.1.2.3", nullptr), 0);
  EXPECT_EQ(SERVERWRITETCPRANGE(1, std::string(64, '1').c_str(), nullptr), -1);
  EXPECT_EQ(SERVERWRITETCPRANGE(1, "1.2.3.4", "12345678901234567"), -1);
  EXPECT_NE(globalText().find("ALLOW-192-168-1-1=192-168-1-20"), std::string::npos) << globalText();
  HGLOBAL list = SERVERREADTCPLISTS(1);
  ASSERT_NE(list, 0);
  const char* bytes = static_cast<const char*>(GlobalLock(list));
  const char expected[] =
      "\x01"
      "10.1.*.*\0"
      "\x02"
      "192.168.1.1\0"
      "192.168.1.20\0";
  EXPECT_EQ(std::string(bytes, sizeof expected), std::string(expected, sizeof expected));
  GlobalUnlock(list);
  GlobalFree(list);
  ASSERT_EQ(SERVERDELETETCPRANGE(2, "10.1.2.3"), 0);
  EXPECT_EQ(globalText().find("DISALLOW"), std::string::npos);
}

struct ListEntry {
  BYTE kind;
  std::string start;
  std::string end;
};

HGLOBAL blockOf(const std::vector<ListEntry>& entries) {
  if (entries.empty()) return 0;
  std::string bytes;
  for (const ListEntry& e : entries) {
    bytes += char(e.kind);
    bytes += e.start + '\0';
    if (e.kind != 1) bytes += e.end + '\0';
  }
  bytes += '\0';
  HGLOBAL block = GlobalAlloc(GHND, DWORD(bytes.size()));
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

struct CheckCase {
  const char* name;
  std::vector<ListEntry> valid, invalid, third;
  short result;
  WORD list, entry, field;
};

TEST_F(ServerStore, CheckingTheListsFindsTheFirstFault) {
  std::vector<ListEntry> many(99, ListEntry{1, "10.0.0.1", ""});
  const CheckCase cases[] = {
      {"patterns and ranges",
       {{1, "10.1.*.*", ""}, {2, "10.2.0.1", "10.2.0.9"}},
       {{1, "10.1.5.*", ""}},
       {},
       0,
       0,
       0,
       0},
      {"a host name's address", {{3, "gateway", "10.0.0.1"}}, {}, {}, 0, 0, 0, 0},
      {"letters in a field", {{1, "10.1.1.1", ""}, {1, "10.1.x.1", ""}}, {}, {}, 4, 1, 2, 3},
      {"a field above 255", {{1, "10.300.1.1", ""}}, {}, {}, 5, 1, 1, 2},
      {"an end below its start", {{2, "10.1.1.9", "10.1.1.5"}}, {}, {}, 7, 1, 1, 8},
      {"three fields", {}, {{1, "10.1.1", ""}}, {}, 13, 2, 1, 1},
      {"a bad end address", {}, {}, {{2, "10.1.1.1", "10.1.1.1.1"}}, 13, 3, 1, 5},
      {"too many entries", many, {}, {}, 8, 1, 99, 0},
      {"nothing valid left", {{1, "10.1.1.1", ""}}, {{1, "10.*.*.*", ""}}, {}, 9, 1, 0, 0},
      {"a range cut in two", {{2, "10.0.0.1", "10.0.0.9"}}, {{1, "10.0.0.5", ""}}, {}, 0, 0, 0, 0},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL blocks[3] = {blockOf(c.valid), blockOf(c.invalid), blockOf(c.third)};
    WORD list = 77, entry = 77, field = 77;
    EXPECT_EQ(SERVERCHECKTCPLISTS(blocks[0], blocks[1], blocks[2], &list, &entry, &field), c.result);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(entry, c.entry);
    EXPECT_EQ(field, c.field);
    for (HGLOBAL block : blocks)
      if (block) GlobalFree(block);
  }
}

}  // namespace

}  // namespace servertest

namespace servertest {

namespace {

WORD gCompletion = 0;

// The server program's part: the lookup's message sets the completion word.
LRESULT resolveWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == FTPSRVMSG_RESOLVE) {
    gCompletion = 1;
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

TEST(ServerResolve, HostNamesBecomeAddressesAndOtherTextsAreRefused) {
  ftptest::SessionFixture jsb(ftptest::Stack::Jsb);
  ftptest::SessionFixture winsock(ftptest::Stack::Winsock);
  WNDCLASS wc{};
  wc.lpfnWndProc = resolveWindowProc;
  wc.lpszClassName = "serverresolvetest";
  RegisterClass(&wc);
  HWND window = CreateWindow("serverresolvetest", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  const struct {
    const char* name;
    FTPHANDLE handle;
    short result;
    const char* address;
  } cases[] = {
      {"localhost", winsock.handle, 0, "127.0.0.1"},
      {"127.0.0.1", winsock.handle, 11, ""},
      {"*.example", winsock.handle, 11, ""},
      {".example", winsock.handle, 11, ""},
      {"localhost", jsb.handle, 10, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gCompletion = 0;
    char address[16] = "x", answer[1024];
    WORD lookup = 0;
    EXPECT_EQ(SERVERRESOLVEIPNAME(c.handle, c.name, address, window, &gCompletion, &lookup, answer), c.result);
    EXPECT_STREQ(address, c.address);
    EXPECT_EQ(lookup, 0) << "the lookup handle was left behind";
  }
  // Cancel from the status window ends the wait at once.
  EXPECT_EQ(CHECKCANCELCALLBACK(winsock.handle), 0);
  EXPECT_EQ(winsock.session->cancelRequested, 1);
  DestroyWindow(window);
}

}  // namespace

}  // namespace servertest
