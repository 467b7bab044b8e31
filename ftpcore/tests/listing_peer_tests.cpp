// Directory retrieval over listings of other server types: the listing
// command each chooses, name lists, text lines, links checked with CWD and
// the type changes a listing reveals.
#include <gtest/gtest.h>
#include <platform/kernel.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/control_channel.h"
#include "listing/server_layout.h"
#include "listing/session_state.h"
#include "listing_peer.h"
#include "session/bracket.h"
#include "settings/record_access.h"
#include "support/session_fixture.h"
#include "transport/control_connection.h"

using namespace ftpcore;
using listing_test::ListingPeer;

namespace {

std::vector<std::string> delivered;
bool namesAsText = false;  // name lists for multiple-file commands come as text

void record(HWND, WORD code, WORD, void* data) {
  if ((code == 10 || code == 11) && data && namesAsText) {
    delivered.push_back(std::to_string(code) + ":" + static_cast<const char*>(data));
  } else if ((code == 10 || code == 11) && data) {
    const auto* item = static_cast<const FTPDIRITEM*>(data);
    delivered.push_back(std::to_string(code) + ":" + item->entry.name);
  }
  if (code == 1 && data) delivered.push_back(std::string("1:") + static_cast<const char*>(data));
}

// A session that a login left logged in to a server of the given type.
struct PeerListing {
  PeerListing(WORD type, std::string listing, std::string directory = "/pub", std::set<std::string> dirs = {})
      : peer(std::move(listing), std::move(directory), std::move(dirs)) {
    f.setPort(peer.port());
    Session& s = *f.session;
    beginBracket(s, &f.notify);
    EXPECT_EQ(openControlConnection(s, &f.settings, "127.0.0.1", &f.notify), 0);
    char line[132];
    int length = 0;
    EXPECT_EQ(readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr), 0);
    endBracket(s);
    s.state = WORD(kLiveMarker | kLoggedIn);
    f.settings.connected = f.settings.loggedIn = 1;
    settings::setWordValue(f.settings, settings::Group::Boolean, FTPB_AUTO_DETECT_SERVER, 1);
    s.today[0] = 126, s.today[1] = 6, s.today[2] = 15;
    s.serverType = type;
    s.defaultColumns = 1;
    s.dateFormat.listingWord = 25;
    listing::ListingSession state = listing::listingStateOf(s);
    listing::applyServerLayout(state, &f.settings, false, nullptr);
    listing::storeListingState(state, s);
    f.notify.callback = record;
    delivered.clear();
    namesAsText = false;
  }
  short list(WORD flags, const char* path = nullptr) {
    return FTPGETHOSTDIRECTORY(f.handle, &f.settings, flags, path, &f.notify);
  }
  std::string listingCommand() const {
    for (const std::string& c : peer.commands())
      if (c.rfind("LIST", 0) == 0 || c.rfind("NLST", 0) == 0) return c;
    return {};
  }

  ListingPeer peer;
  ftptest::SessionFixture f{ftptest::Stack::Winsock};
};

TEST(PeerListings, ShortUnixListingAsksForNamesAndMarksDirectories) {
  PeerListing p(1, "bin/\r\nREADME\r\nlib@\r\n", "/pub", {"lib"});
  settings::setWordValue(p.f.settings, settings::Group::Boolean, FTPB_SHORT_UNIX_LISTING, 1);
  for (int index : {FTPB_SHOW_SERVER_DATE, FTPB_SHOW_SERVER_SIZE, FTPB_SHOW_SERVER_ATTRIBUTES})
    settings::setWordValue(p.f.settings, settings::Group::Boolean, index, 0);
  ASSERT_EQ(p.list(0x0004), 0);
  EXPECT_EQ(p.listingCommand(), "NLST -p");
  // The path's components first; the link is held to the end and found to
  // be a directory.
  EXPECT_EQ(delivered, (std::vector<std::string>{"10:/", "10:pub", "10:bin", "11:README", "10:lib"}));
}

TEST(PeerListings, LinkThatIsNoDirectoryStaysAFile) {
  PeerListing p(1,
                "lrwxrwxrwx   1 root     wheel          7 Jun 14 08:00 docs -> /usr/doc\r\n"
                "lrwxrwxrwx   1 root     wheel          7 Jun 14 08:00 notes -> notes.txt\r\n",
                "/pub", {"docs"});
  ASSERT_EQ(p.list(0x0004), 0);
  const auto commands = p.peer.commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "CWD docs"), 1);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "CWD /pub"), 1);
  EXPECT_EQ(std::vector<std::string>(delivered.end() - 2, delivered.end()),
            (std::vector<std::string>{"10:docs", "11:notes"}));
}

TEST(PeerListings, VictoriaCollegeListingIsAnnouncedAndRepeated) {
  PeerListing p(1, "drwxr-xr-x   2 root   -x         512 Dec 31 12:01 bin\r\n");
  EXPECT_EQ(p.list(0x0004 | 0x1000), -990);
  EXPECT_EQ(p.f.session->serverType, 3);
  EXPECT_EQ(settings::wordValue(p.f.settings, settings::Group::Number, FTPNUM_SERVER_TYPE), 3);
  EXPECT_TRUE(settings::isOn(p.f.settings, FTPB_DURARERI_ROZARAR_OV));
  EXPECT_EQ(delivered, (std::vector<std::string>{"1:Assuming Unix Victoria College Server"}));
}

TEST(PeerListings, VmsNameListDropsDirectoriesForMultipleFileCommands) {
  PeerListing p(7, "DISK$USER:[FTP]MAIL.DIR;1\r\nDISK$USER:[FTP]NOTES.TXT;3\r\n", "DISK$USER:[FTP]");
  namesAsText = true;
  ASSERT_EQ(p.list(0x0008), 0);
  EXPECT_EQ(p.listingCommand(), "NLST");
  EXPECT_EQ(delivered, std::vector<std::string>{"11:NOTES.TXT;3"});
}

TEST(PeerListings, TextLinesForTheDirCommand) {
  PeerListing p(1, "total 1\r\n-rw-r--r--   1 ftp      ftp         1234 Jan  5  2001 README\r\n");
  ASSERT_EQ(p.list(0x0001, "README"), 0);
  EXPECT_EQ(p.listingCommand(), "LIST README");
  EXPECT_EQ(delivered,
            (std::vector<std::string>{"1:total 1", "1:-rw-r--r--   1 ftp      ftp         1234 Jan  5  2001 README"}));
}

// Server messages in the server's character set arrive in the PC's.
TEST(PeerListings, NamesAreTranslatedFromTheServersCharacterSet) {
  PeerListing p(1, "caf\xC5.txt\r\n");
  settings::setWordValue(p.f.settings, settings::Group::Boolean, FTPB_TRANSLATE_SERVER_MESSAGES, 1);
  settings::setWordValue(p.f.settings, settings::Group::Enumeration, FTPE_ASCII_SERVER_TYPE, 'R');
  ASSERT_EQ(p.list(0x0000), 0);
  EXPECT_EQ(delivered, std::vector<std::string>{"1:caf\xE9.txt"});
}

TEST(PeerListings, VmsFileInformationAsksForANameWithAPeriod) {
  PeerListing p(7, "README.;1                   1  31-DEC-1993 12:01 [SYSTEM] (RWE,RWE,RE,E)\r\n", "DISK$USER:[FTP]");
  FTPDIRENTRY entry{};
  EXPECT_EQ(FTPHOSTFILEINFO(p.f.handle, &p.f.settings, 0, "README", nullptr, 0, &entry, &p.f.notify), 0);
  EXPECT_EQ(p.listingCommand(), "LIST README.");
  EXPECT_EQ(DWORD(entry.size), 512u);
}

// A z/OS catalogue of today, whose four-digit years move the name and the
// organisation: retrieval reads it by its words, so the names are whole
// and the partitioned data set and the pseudo directory are directories.
// With the session's switch off the columns alone read it.
TEST(PeerListings, TodaysZosCatalogueIsReadByItsWordsUnlessTheSwitchIsOff) {
  const std::string catalogue =
      "Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname\r\n"
      "WORK01 3390   2024/06/07  1   15  FB      80 27920  PO  SOURCE.CNTL\r\n"
      "WORK02 3390   2024/06/07  2  150  VB     255 27998  PS  USER.LOG\r\n"
      "Migrated                                                OLD.DATA\r\n"
      "Pseudo Directory                                        PROJECT\r\n";
  for (WORD on : {1, 0}) {
    PeerListing p(24, catalogue, "'USER.'");
    FTPSETVALUE(p.f.handle, &p.f.settings, FTPSV_TOKEN_LISTING, on);
    settings::setWordValue(p.f.settings, settings::Group::Boolean, FTPB_SHOW_SERVER_DATE, 1);
    ASSERT_EQ(p.list(0x0004), 0) << on;
    EXPECT_EQ(p.listingCommand(), "LIST");
    // After the current directory's components, the entries.
    ASSERT_GE(delivered.size(), 4u);
    const std::vector<std::string> entries(delivered.end() - 4, delivered.end());
    if (on)
      EXPECT_EQ(entries, (std::vector<std::string>{"10:SOURCE.CNTL", "11:USER.LOG", "11:OLD.DATA", "10:PROJECT"}));
    else
      EXPECT_EQ(entries,
                (std::vector<std::string>{"11:  SOURCE.CNTL", "11:  USER.LOG", "11:  OLD.DATA", "11:  PROJECT"}));
  }
}

}  // namespace

namespace {

// The export formats with the session's date conventions from [intl].
TEST(FillInDate, UsesTheSessionsDateFormat) {
  ftptest::SessionFixture f(ftptest::Stack::Winsock);
  const char* intl[][2] = {
      {"sShortDate", "dd.MM.yyyy"}, {"sDate", "."}, {"iTime", "0"}, {"s1159", "am"}, {"s2359", "pm"}, {"iTLZero", "0"}};
  for (const auto& [key, value] : intl) WriteProfileString("intl", key, value);
  FTPINITDATEFORMAT(f.handle);
  FILEDATE date{5, 1, 101, 0, 7, 13};
  char dateText[11], timeText[15];
  FTPFILLINDATE(f.handle, 0, &date, dateText, timeText);
  EXPECT_STREQ(dateText, "05.01.2001");
  EXPECT_STREQ(timeText, "1:07pm");
  FTPFILLINDATE(f.handle, 1, &date, dateText, timeText);
  EXPECT_STREQ(timeText, " 1:07pm");
  date.second = 0x01;  // no time of day
  FTPFILLINDATE(f.handle, 0, &date, dateText, timeText);
  EXPECT_STREQ(timeText, "");
}

}  // namespace
