// Lines the listing rules used to turn into wrong entries: the first line
// read again after a column shift, entries without a name, dates made up
// from characters that are no digits, and sizes past 32 bits.
#include <gtest/gtest.h>

#include "listing_test_support.h"

using listing_test::Listing;
using listing_test::placed;

namespace {

const std::string kNotEntry = "-1\t\t\t\t\t\t";

struct FaultCase {
  const char* name;
  WORD serverType;
  std::vector<std::string> lines;
  std::vector<std::string> rows;
};

const FaultCase kFaults[] = {
    // Narrower columns than the layout: the first reading shifts them and
    // clears the default-columns flag, so the second reading does not hold
    // the size field to the layout's rule any more and the line is an
    // entry. Its size field, nine columns before the date, holds part of
    // the group name, which these rules read as no number.
    {"FirstLineReadAgainAfterAShift",
     1,
     {"-rw-r--r-- 1 ann ann 2713 Jan 24 23:58 notes.h"},
     {"0\t0\t0\t2026-01-24 23:58\tnotes.h\th\t-rw-r--r--"}},
    {"UnixLineWithoutAName",
     1,
     {"-rw-r--r--   1 ftp      ftp         4096 Jun 15 23:59 a.txt",
      "-rw-r--r--   1 ftp      ftp         4096 Jun 15 23:59"},
     {"0\t0\t4096\t2026-06-15 23:59\ta.txt\ttxt\t-rw-r--r--", kNotEntry}},
    {"DosLineWithoutAName",
     19,
     {"12-31-93  12:01PM       <DIR>          bin", "12-31-93  12:01PM       <DIR>          ",
      "01-05-99  09:30AM                 1234"},
     {"0\t1\t0\t1993-12-31 12:01\tbin\t\t", kNotEntry, kNotEntry}},
    // A year or time of letters is no date; the entry keeps its name and size.
    {"YearOfLetters",
     1,
     {"-rw-r--r--   1 ftp      ftp         4096 Jun 15 23:59 a.txt",
      "-rw-r--r--   1 ftp      ftp         4096 May  4  abcd x.txt",
      "-rw-r--r--   1 ftp      ftp         4096 May  4 1x:30 y.txt"},
     {"0\t0\t4096\t2026-06-15 23:59\ta.txt\ttxt\t-rw-r--r--", "0\t0\t4096\t\tx.txt\ttxt\t-rw-r--r--",
      "0\t0\t4096\t\ty.txt\ttxt\t-rw-r--r--"}},
    // A size run wider than 32 bits is read whole and shown from its text.
    {"SizePast32Bits",
     3,
     {placed({{1, "big.iso"}, {13, "12345678901"}, {25, "Dec 31 12:01"}})},
     {"0\t0\t12345678901\t2025-12-31 12:01\tbig.iso\tiso\t"}},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ListingFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ListingFaults, LinesGiveTheEntriesTheyHold) {
  const FaultCase& c = GetParam();
  Listing listing(c.serverType);
  EXPECT_EQ(listing.parse(c.lines), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Lines, ListingFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& row) { return row.param.name; });

// The record's 32-bit size saturates and says so; it never wraps.
TEST(ListingRecordSizes, SaturateAndAreMarkedPast32Bits) {
  Listing big(3);
  big.parse({placed({{1, "big.iso"}, {13, "12345678901"}, {25, "Dec 31 12:01"}})});
  EXPECT_EQ(DWORD(big.lastEntry.size), 0xFFFFFFFFu);
  EXPECT_TRUE(big.lastEntry.flags2 & FTPDIR2_LARGE);
  // VMS blocks: 9,999,999 of 512 bytes are 5,119,999,488 bytes.
  Listing vms(8);
  vms.parse({"HUGE.DAT;1\t9999999/9999999\t31-DEC-1993 12:01:02\t[SYSTEM]"});
  EXPECT_EQ(DWORD(vms.lastEntry.size), 0xFFFFFFFFu);
  EXPECT_TRUE(vms.lastEntry.flags2 & FTPDIR2_LARGE);
  Listing small(3);
  small.parse({placed({{1, "a.dat"}, {15, "123456789"}, {25, "Jan  5  2001"}})});
  EXPECT_EQ(DWORD(small.lastEntry.size), 123456789u);
  EXPECT_FALSE(small.lastEntry.flags2 & FTPDIR2_LARGE);
}

}  // namespace
