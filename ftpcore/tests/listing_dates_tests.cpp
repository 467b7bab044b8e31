// The month-name scanners and the dates and local entries written the way
// the PC shows them.
#include <gtest/gtest.h>

#include <cstring>

#include "listing/date_scanners.h"
#include "listing/date_text.h"
#include "listing/local_entry.h"

using namespace ftpcore::listing;

namespace {

FILEDATE dateOf(int year, int month, int day, int hour, int minute, BYTE flags = 0) {
  FILEDATE d{};
  d.year = BYTE(year - 1900);
  d.month = BYTE(month);
  d.day = BYTE(day);
  d.hour = BYTE(hour);
  d.minute = BYTE(minute);
  d.second = flags;
  return d;
}

struct MonthCase {
  WORD style;
  const char* text;
  int year, month, day, hour, minute;
  BYTE flags;
};

class MonthDates : public testing::TestWithParam<MonthCase> {};

TEST_P(MonthDates, ReadTheirOrders) {
  const MonthCase& c = GetParam();
  ListingSession session;
  FILEDATE date{};
  ASSERT_EQ(scanMonthDate(session, c.style, c.text, date), 0);
  const FILEDATE want = dateOf(c.year, c.month, c.day, c.hour, c.minute, c.flags);
  EXPECT_EQ(std::memcmp(&date, &want, sizeof date), 0) << c.text;
  EXPECT_EQ((session.detectedColumns & kColumnsDayFirst) != 0, !(c.style & kDateMonthFirst));
}

INSTANTIATE_TEST_SUITE_P(Styles, MonthDates,
                         testing::Values(MonthCase{0x0006, "31-DEC-1993 12:01", 1993, 12, 31, 12, 1, 0},
                                         MonthCase{0x0086, " 1-jan-2001", 2001, 1, 1, 0, 0, kDateNoTime},
                                         MonthCase{0x2806, "Dec 31 93 12:01", 1993, 12, 31, 12, 1, 0},
                                         MonthCase{0x1806, "Dec 31 12:01 1993", 1993, 12, 31, 12, 1, 0},
                                         MonthCase{0x5806, "Dec 31 12:01:02 1993", 1993, 12, 31, 12, 1, 0},
                                         MonthCase{0x2006, "31-Dec-93 12:01", 1993, 12, 31, 12, 1, 0}));

TEST(MonthDates, UnknownMonthIsNoDate) {
  ListingSession session;
  FILEDATE date{};
  EXPECT_EQ(scanMonthDate(session, 0x0006, "31-XYZ-1993 12:01", date), kUnknownFormat);
  EXPECT_EQ(scanMonthDate(session, 0x0006, "", date), kUnknownFormat);
}

TEST(UnixDates, YearOfADateWithoutOneIsThisYearOrTheLast) {
  ListingSession session;
  session.today[0] = 126, session.today[1] = 6, session.today[2] = 15;
  const struct {
    const char* line;
    int year;
  } cases[] = {
      {"x Jun 15 23:59 a", 126}, {"x Jun 16 00:00 a", 125}, {"x Jan  1 00:00 a", 126}, {"x Dec 31 12:01 a", 125}};
  for (const auto& c : cases) {
    FILEDATE date{};
    int shift = 0;
    EXPECT_EQ(scanUnixDate(session, 5, c.line, int(std::strlen(c.line)), 2, date, shift), 2);
    EXPECT_EQ(date.year, c.year) << c.line;
  }
}

TEST(UnixDates, DayMayStandBeforeTheMonth) {
  ListingSession session;
  const char line[] = "-rw-r--r-- 1 u g 12 31 Dec 12:01 name";
  FILEDATE date{};
  int shift = 0;
  const int start = scanUnixDate(session, 0x0045, line, int(sizeof line - 1), 0, date, shift);
  EXPECT_EQ(start, 20);
  EXPECT_EQ(date.day, 31);
  EXPECT_EQ(date.hour, 12);
  EXPECT_TRUE(session.detectedColumns & kColumnsDayFirst);
}

struct FormatCase {
  WORD order;
  bool fourDigits, leadingZeros, clock24, pad;
  FILEDATE date;
  const char* dateText;
  const char* timeText;
};

class PcDates : public testing::TestWithParam<FormatCase> {};

TEST_P(PcDates, FollowThePcsFormat) {
  const FormatCase& c = GetParam();
  PcDateFormat f;
  f.order = c.order;
  f.fourDigitYear = c.fourDigits;
  f.twoDigitMonth = f.twoDigitDay = f.hourLeadingZero = c.leadingZeros;
  f.clock24 = c.clock24;
  std::strcpy(f.morning, "am");
  std::strcpy(f.afternoon, "pm");
  char dateText[kDateTextRoom], timeText[kTimeTextRoom];
  fillInDate(f, c.pad, c.date, dateText, timeText);
  EXPECT_STREQ(dateText, c.dateText);
  EXPECT_STREQ(timeText, c.timeText);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PcDates,
    testing::Values(FormatCase{3, true, false, false, false, dateOf(2001, 1, 5, 0, 7), "1/5/2001", "12:07am"},
                    FormatCase{3, false, false, false, true, dateOf(2001, 1, 5, 9, 7), "1/5/01  ", " 9:07am"},
                    FormatCase{1, true, true, true, false, dateOf(1993, 12, 31, 23, 59), "1993/12/31", "23:59pm"},
                    FormatCase{2, false, true, false, false, dateOf(1993, 7, 4, 12, 0), "04/07/93", "12:00pm"},
                    FormatCase{2, false, false, false, false, dateOf(1993, 7, 4, 13, 30), "4/7/93", "1:30pm"},
                    FormatCase{3, true, false, true, false, dateOf(2026, 6, 15, 8, 0, kDateNoTime), "6/15/2026", ""}));

TEST(LocalEntries, ShowSizeDateAndAttributesLikeServerEntries) {
  FILEMATCHINFO match{};
  match.size = 1234;
  match.date = dateOf(1993, 12, 31, 12, 1, 30);
  match.flags = QFILE_MATCH_ARCHIVE | QFILE_MATCH_READONLY;
  PcDateFormat f;
  FTPDIRENTRY e{};
  fillLocalEntry(f, false, "C:\\DOCS\\README.TXT", match, e);
  EXPECT_STREQ(e.name, "readme.txt");
  EXPECT_STREQ(e.typeText, "txt");
  EXPECT_STREQ(e.sizeText, "    1234");
  EXPECT_STREQ(e.dateText, "12/31/93");
  EXPECT_STREQ(e.timeText, "12:01");
  EXPECT_STREQ(e.attributes, "ArcRo");
  EXPECT_EQ(e.flags, FTPDIR_DATE_VALID | FTPDIR_SIZE_VALID | FTPDIR_ATTRIBUTES_VALID);
  EXPECT_EQ(DWORD(e.dateKey), dateKey(match.date));
  match.flags = QFILE_MATCH_DIRECTORY | QFILE_MATCH_HIDDEN | QFILE_MATCH_SYSTEM;
  match.size = 123456789;
  fillLocalEntry(f, false, "C:\\SUB", match, e);
  EXPECT_TRUE(e.flags & FTPDIR_DIRECTORY);
  EXPECT_STREQ(e.sizeText, "123456789");
  EXPECT_STREQ(e.attributes, "HidSys");
}

}  // namespace
