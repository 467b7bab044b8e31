// The parser's state across lines: columns that follow the date, the
// year-position and date-order learning with their restarts, type changes
// a line reveals, and lines of any content.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "listing/date_scanners.h"
#include "listing/listing_session.h"
#include "listing/parse_listing_line.h"
#include "listing_test_support.h"
#include "settings/record_access.h"

using namespace ftpcore::listing;
using listing_test::Listing;
using listing_test::placed;

namespace {

const std::string kBin = "drwxr-xr-x   2 root     wheel        512 Dec 31 12:01 bin";
const std::string kLongOwner = "drwxr-xr-x   2 averylongowner wheel        512 Dec 31 12:01 bin";

TEST(ListingColumns, LongOwnerOnTheFirstLineMovesTheColumnsForTheSession) {
  Listing listing(1);
  const int shift = int(kLongOwner.find("Dec") - kBin.find("Dec"));
  EXPECT_EQ(listing.parse({kLongOwner}), std::vector<std::string>{"0\t1\t512\t2025-12-31 12:01\tbin\t\tdrwxr-xr-x"});
  EXPECT_EQ(listing.number(FTPNUM_SERVER_DATE_COLUMN), 42 + shift);
  EXPECT_EQ(listing.number(FTPNUM_SERVER_SIZE_COLUMN), 32 + shift);
  EXPECT_EQ(listing.number(FTPNUM_SERVER_NAME_COLUMN), 55 + shift);
  EXPECT_EQ(listing.number(FTPNUM_SERVER_ATTR_COLUMN), 1);
  EXPECT_FALSE(listing.session.defaultColumns);
  // Later lines that stand elsewhere shift only themselves.
  EXPECT_EQ(listing.parse({kBin, kLongOwner}),
            (std::vector<std::string>{"0\t1\t512\t2025-12-31 12:01\tbin\t\tdrwxr-xr-x",
                                      "0\t1\t512\t2025-12-31 12:01\tbin\t\tdrwxr-xr-x"}));
  EXPECT_EQ(listing.number(FTPNUM_SERVER_DATE_COLUMN), 42 + shift);
}

TEST(ListingColumns, LineWithoutADateRightAfterLoginIsNotUnix) {
  Listing listing(1);
  EXPECT_EQ(listing.parse({"drwxr-xr-x   2 root     wheel        512 bin"}),
            std::vector<std::string>{"-991\t\t\t\t\t\t"});
}

TEST(ListingColumns, DosDirectoryColumnIsFoundOnceAndKept) {
  Listing listing(19);
  ftpcore::settings::setWordValue(listing.settings, ftpcore::settings::Group::Number, FTPNUM_SERVER_DIRECTORY_COLUMN,
                                  0);
  listing.parse({"12-31-93  12:01PM       <DIR>          bin"});
  EXPECT_EQ(listing.number(FTPNUM_SERVER_DIRECTORY_COLUMN), 25);
  // A "<DIR>" elsewhere (in a name) no longer counts.
  EXPECT_EQ(listing.parse({"01-05-99  09:30AM                 1234 my<DIR>.txt"})[0],
            "0\t0\t1234\t1999-01-05 09:30\tmy<DIR>.txt\ttxt\t");
}

TEST(ListingColumns, OldWollongongAlignsItsDateWithTheSecondWord) {
  Listing listing(10, 500);
  const std::string line = placed({{1, "AVERYLONGFILENAME_XY.TXT;1"}, {28, "Dec 31 12:01 1993"}, {45, "        3"}});
  EXPECT_EQ(listing.parse({line})[0],
            "0\t0\t3\t1993-12-31 12:01\tAVERYLONGFILENAME_XY.TXT;1\tTXT\t                     ");
  EXPECT_EQ(listing.number(FTPNUM_SERVER_DATE_COLUMN), 28);
  EXPECT_EQ(listing.number(FTPNUM_SERVER_SIZE_COLUMN), 45);
}

TEST(ListingYears, YearOneColumnEarlyTakesTheNameAlong) {
  Listing listing(1);
  EXPECT_EQ(listing.parse({"-rw-r--r--   1 ftp      ftp         1234 Jan  5 2001 old.txt"})[0],
            "0\t0\t1234\t2001-01-05\told.txt\ttxt\t-rw-r--r--");
  EXPECT_EQ(listing.session.listingWord, 0);
}

TEST(ListingYears, YearPositionThatChangesInTheListingRestartsIt) {
  Listing listing(1);
  const auto rows = listing.parse({"-rw-r--r--   1 ftp      ftp         1234 Jan  5 2001  old.txt",
                                   "-rw-r--r--   1 ftp      ftp         1234 Jan  5 2001 new.txt"});
  EXPECT_EQ(rows[0], "0\t0\t1234\t2001-01-05\told.txt\ttxt\t-rw-r--r--");
  EXPECT_EQ(rows[1], "-994\t\t\t\t\t\t");
}

struct OrderCase {
  const char* text;
  WORD wordBefore;
  short result;
  WORD wordAfter;
  int year, month, day;
};

class NumericOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(NumericOrder, DetectsTheOrderFromTheNumbers) {
  const OrderCase& c = GetParam();
  ListingSession session;
  session.dateFormat.order = 3;
  session.listingWord = c.wordBefore;
  FILEDATE date{};
  EXPECT_EQ(scanNumericDate(session, 0x0039, false, c.text, "", date), c.result);
  EXPECT_EQ(session.listingWord, c.wordAfter);
  if (c.result == 0) {
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
  }
}

INSTANTIATE_TEST_SUITE_P(Style25, NumericOrder,
                         testing::Values(OrderCase{"12/31/93 12:01", 25, 0, 3, 93, 12, 31},
                                         OrderCase{"31/12/93 12:01", 25, 0, 2, 93, 12, 31},
                                         OrderCase{"93/12/31 12:01", 25, 0, 1, 93, 12, 31},
                                         OrderCase{"93/31/12 12:01", 25, 0, 4, 93, 12, 31},
                                         // Undecidable: the PC's order (month first) is used.
                                         OrderCase{"06/05/93 12:01", 25, 0, 26, 93, 6, 5},
                                         // The listing turns out day-first after a guess.
                                         OrderCase{"31/12/93 12:01", 26, kRestartListing, 2, 0, 0, 0},
                                         OrderCase{"12/31/93 12:01", 26, 0, 3, 93, 12, 31},
                                         // Once decided, the order stays.
                                         OrderCase{"06/05/93 12:01", 2, 0, 2, 93, 5, 6}));

TEST(ListingTypeChanges, UltrixSizeLineMeansModeB) {
  Listing listing(8);
  EXPECT_EQ(listing.parse({"Size: 12 blocks"})[0], "-992\t\t\t\t\t\t");
  EXPECT_EQ(listing.session.serverType, 9);
}

TEST(ListingTypeChanges, VictoriaCollegeShowsInColumn22) {
  Listing listing(1);
  const std::string line =
      placed({{1, "drwxr-xr-x"}, {14, "2 root"}, {22, " -x"}, {32, "      512"}, {42, "Dec 31 12:01"}, {55, "bin"}});
  EXPECT_EQ(listing.parse({line})[0], "-993\t\t\t\t\t\t");
}

TEST(ListingDates, DateLikeClientRewritesTheDateText) {
  Listing listing(1);
  ftpcore::settings::setWordValue(listing.settings, ftpcore::settings::Group::Boolean, FTPB_SERVER_DATE_LIKE_CLIENT, 1);
  listing.session.dateFormat.order = 2;
  listing.session.dateFormat.dateSeparator = '.';
  FTPDIRENTRY entry{};
  EXPECT_EQ(parseListingLine(0, 1, listing.session, listing.settings, kBin.c_str(), entry), kEntry);
  EXPECT_STREQ(entry.dateText, "31.12.25");
  EXPECT_STREQ(entry.timeText, "12:01");
  EXPECT_EQ(DWORD(entry.dateKey), ((((125u * 12 + 11) * 31 + 30) * 24 + 12) * 60 + 1));
}

// Lines of any length and content are parsed or skipped within the buffers
// (the sanitizers watch the reads and writes).
TEST(ListingBadInput, AnyLineOfAnyTypeStaysInBounds) {
  std::mt19937 random(7);
  const std::string alphabet = " \t:/-.;,<>()[]\"'0123456789dDlLJanDecFebSizeDIRtotal@=";
  for (WORD type = 0; type <= 30; ++type) {
    Listing listing(type);
    short previous = 0;
    FTPDIRENTRY entry{};
    for (int n = 0; n < 400; ++n) {
      std::string line(random() % 700, ' ');
      for (char& c : line) c = (random() % 4) ? alphabet[random() % alphabet.size()] : char(random() % 256 | 1);
      short r = parseListingLine(previous, type, listing.session, listing.settings, line.c_str(), entry);
      EXPECT_LT(std::strlen(entry.name), sizeof entry.name);
      EXPECT_LT(std::strlen(entry.attributes), sizeof entry.attributes);
      previous = r == kContinues || r == kSecondEntry ? r : 0;
      listing.session.serverType = type;
    }
  }
}

}  // namespace
