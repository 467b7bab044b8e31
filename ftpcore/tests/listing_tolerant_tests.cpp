// The token reading behind the layout's rules: lines of today's servers
// that the columns misread, lines the columns read well and keep, and
// lines of any bytes through both readings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "listing/server_layout.h"
#include "listing/tolerant_reading.h"
#include "listing_test_support.h"

using listing_test::Listing;

namespace {

const std::string kNotEntry = "-1\t\t\t\t\t\t\t";

// The listed directory as a PWD reply leaves it.
enum class PathFlag { None, PartitionedDataSet, Library };

struct TolerantCase {
  const char* name;
  WORD serverType;
  std::vector<std::string> lines;
  std::vector<std::string> rows;  // result, dir, size, date, name, type, attributes, reading
  PathFlag flag = PathFlag::None;
};

// Each line as its server writes it; today is 2026-06-15.
const TolerantCase kCases[] = {
    // vsftpd and pure-ftpd columns fit the layout: the rules read them, and
    // only a size past the size column is taken from the words.
    {"VsftpdAndPureFtpdColumns",
     1,
     {"-rw-r--r--    1 1000     1000         4096 Jun 07 21:22 notes.txt",
      "-rw-r--r--    1 1000     1000   1234567890123 Jun 07 21:22 huge.img",
      "-rw-r--r--    1 1000       1000             12 Jun  7 21:22 pure.txt",
      "drwxr-xr-x    2 1000       1000           4096 Nov  5  2018 old dir"},
     {"0\t0\t4096\t2026-06-07 21:22\tnotes.txt\ttxt\t-rw-r--r--\trules",
      "0\t0\t1234567890123\t2026-06-07 21:22\thuge.img\timg\t-rw-r--r--\ttokens",
      "0\t0\t12\t2026-06-07 21:22\tpure.txt\ttxt\t-rw-r--r--\trules",
      "0\t1\t4096\t2018-11-05\told dir\t\tdrwxr-xr-x\trules"}},
    // ls-style narrow columns (inetutils ftpd, proftpd's own listing) and
    // the ACL and SELinux marks after the mode.
    {"NarrowColumnsAndAclMarks",
     1,
     {"total 12", "-rw-r--r-- 1 ann ann 2713 Jan 24 23:58 notes.h", "-rw-r--r--+ 1 ann ann 2713 Jan 24 23:58 acl.h",
      "-rw-r--r--. 1 ann ann 2713 Jan 24 23:58 selinux.h"},
     {kNotEntry, "0\t0\t2713\t2026-01-24 23:58\tnotes.h\th\t-rw-r--r--\ttokens",
      "0\t0\t2713\t2026-01-24 23:58\tacl.h\th\t-rw-r--r--+\ttokens",
      "0\t0\t2713\t2026-01-24 23:58\tselinux.h\th\t-rw-r--r--.\ttokens"}},
    // Dates in the shapes other servers write: ISO with seconds, day first,
    // month and day numbers; the name keeps its inner and trailing spaces.
    {"DateShapesAndSpacedNames",
     1,
     {"-rw-r--r--   1 ftp      ftp          512 2024-06-07 21:22:05 iso.txt",
      "-rw-r--r--   1 ftp      ftp          512 26 Jul 20:10 dayfirst.txt",
      "-rw-r--r--   1 ftp 4096 09-26 2000 numeric.txt",
      "-rw-r--r--+   1 John Smith  staff     2048 Nov 5 2018 my file  "},
     {"0\t0\t512\t2024-06-07 21:22\tiso.txt\ttxt\t-rw-r--r--\ttokens",
      "0\t0\t512\t2025-07-26 20:10\tdayfirst.txt\ttxt\t-rw-r--r--\ttokens",
      "0\t0\t4096\t2000-09-26\tnumeric.txt\ttxt\t-rw-r--r--\ttokens",
      "0\t0\t2048\t2018-11-05\tmy file  \t\t-rw-r--r--+\ttokens"}},
    // A long owner (pyftpdlib pads to eight) moves the rules' columns; a
    // device shows numbers where the size stands; a link keeps no target.
    {"OwnersDevicesAndLinks",
     1,
     {"-rw-r--r--   1 anna.smith anna.smith        2713 Jan 24 23:58 pyftp.h",
      "crw-rw-rw-    1 root     root       4, 65 Jun  7 21:22 ttyS1",
      "lrwxrwxrwx   1 ftp      ftp           11 Jun 07 21:22 lib -> /usr/lib"},
     {"0\t0\t2713\t2026-01-24 23:58\tpyftp.h\th\t-rw-r--r--\trules",
      "0\t0\t0\t2026-06-07 21:22\tttyS1\t\tcrw-rw-rw-\trules", "1\t1\t\t2026-06-07 21:22\tlib\t\tlrwxrwxrwx\trules"}},
    // No name, or a date of letters: neither reading makes up an entry or a date.
    {"NoNameAndNoDate",
     1,
     {"-rw-r--r--   1 ftp      ftp          512 Jun 07 21:22",
      "-rw-r--r--   1 ftp      ftp         4096 May  4  abcd x.txt", "-rw-r--r-- 1 ann ann 2713 Jan 24 23:58 "},
     {kNotEntry, "0\t0\t4096\t\tx.txt\ttxt\t-rw-r--r--\trules", kNotEntry}},
    // Our own server in both of its styles.
    {"OurServerBothStyles",
     15,
     {"-rw-------   1 owner    group      1234     Jun 07 21:22 ounix.txt",
      "d---------   1 owner    group      0        Dec 11  1911 odir",
      "a-------    06-07-24  21:22        1234    our.txt", "--------s   06-07-24  21:22 <DIR>    ourdir"},
     {"0\t0\t1234\t2026-06-07 21:22\tounix.txt\ttxt\t-rw-------\ttokens",
      "0\t1\t0\t1911-12-11\todir\t\td---------\ttokens", "0\t0\t1234\t2024-06-07 21:22\tour.txt\ttxt\ta-------\ttokens",
      "0\t1\t\t2024-06-07 21:22\tourdir\t\t--------s\ttokens"}},
    // IIS: four-digit years and ten-digit sizes shift the columns; ISO dates,
    // 24-hour times and sizes with separators.
    {"IisLines",
     19,
     {"06-07-2024  09:22PM       <DIR>          docs", "06-07-2024  09:22PM           1234567890 big file.iso",
      "06-07-24  09:22PM                 1234 short.txt", "2024-06-07  21:22                 1,234 iso.txt",
      "06-07-24  21:22       <DIR>          h24"},
     {"0\t1\t\t2024-06-07 21:22\tdocs\t\t\ttokens", "0\t0\t1234567890\t2024-06-07 21:22\tbig file.iso\tiso\t\ttokens",
      "0\t0\t1234\t2024-06-07 21:22\tshort.txt\ttxt\t\trules", "0\t0\t1234\t2024-06-07 21:22\tiso.txt\ttxt\t\ttokens",
      "0\t1\t\t2024-06-07 21:22\th24\t\t\ttokens"}},
    {"NetWareRights",
     4,
     {"d [RWCEAFMS] ann                    512 Jun 07 21:22 public",
      "- [R----F--] ann                 123456 Jun 07  2024 readme.txt"},
     {"0\t1\t512\t2026-06-07 21:22\tpublic\t\td [RWCEAFMS]\ttokens",
      "0\t0\t123456\t2024-06-07\treadme.txt\ttxt\t- [R----F--]\ttokens"}},
    // VMS with its date away from the layout's column, over one or two lines.
    {"VmsAnySpacing",
     13,
     {"NAME.EXT;1   12/24   7-JUL-2003 10:30:13 [OWNER] (RWED,RWED,RE,)",
      "SUB.DIR;1     1/3  24-JUN-2024 09:22:13.51  [GROUP,USER]  (RWE,RWE,RE,E)",
      "A_VERY_LONG_FILE_NAME_THAT_WRAPS.DATA;3", "        5/6     1-JAN-2024 00:00 [SYSTEM] (RWED,RWED,RE,)",
      "Total of 3 files, 18/33 blocks."},
     {"0\t0\t12\t2003-07-07 10:30\tNAME.EXT;1\tEXT\t(RWED,RWED,RE,)\ttokens",
      "0\t1\t1\t2024-06-24 09:22\tSUB\t\t(RWE,RWE,RE,E)\ttokens", "-3\t\t\t\t\t\t\t",
      "0\t0\t5\t2024-01-01 00:00\tA_VERY_LONG_FILE_NAME_THAT_WRAPS.DATA;3\tDATA\t(RWED,RWED,RE,)\ttokens", kNotEntry}},
    // OS/2 on the layout's columns stays with the rules; a ten-digit size,
    // four-digit years, other spacing and names with spaces go to the words.
    {"Os2Lines",
     20,
     {"             36611      A          05-23-97   08:43  README.TXT",
      "                 0           DIR   05-12-97   16:44  PSFONTS",
      "        1234567890      A          05-23-97   08:43  BIG.ISO",
      "       0      DIR  06-07-2024  21:22  Program Files", "   2048  A  R  06-07-24  21:22  read me.txt ",
      "                 0           DIR   05-12-97   16:44  .."},
     {"0\t0\t36611\t1997-05-23 08:43\tREADME.TXT\tTXT\tA   \trules",
      "0\t1\t0\t1997-05-12 16:44\tPSFONTS\t\t    \trules",
      "0\t0\t1234567890\t1997-05-23 08:43\tBIG.ISO\tISO\tA\ttokens",
      "0\t1\t0\t2024-06-07 21:22\tProgram Files\t\tDIR\ttokens",
      "0\t0\t2048\t2024-06-07 21:22\tread me.txt \ttxt \tA  R\ttokens", kNotEntry}},
    // IBM i on the layout's columns (the type after a one-word name) stays
    // with the rules; today's type-first lines, wide owners and sizes, and
    // four-digit years go to the words. Only *MEM is a member: a stream
    // file with a period in its name keeps its size.
    {"IbmiLines",
     26,
     {"QPGMR           36864  01/23/94 14:18:56 QGPL                  *LIB",
      "QSYS           77824 02/23/2000 15:09:55 *DIR       QOpenSys/",
      "JOHNSMITH01  1234567890 06/07/24 21:22:13 *STMF      my report.txt",
      "QPGMR                                   *MEM       QCLSRC.FILE/MYPGM.MBR",
      "QPGMR        4096 06/07/24 21:22:13 *FILE      QCLSRC"},
     {"0\t0\t36864\t1994-01-23 14:18\tQGPL\t*LIB      \t*LIB      \trules",
      "0\t0\t77824\t2000-02-23 15:09\tQOpenSys/\t*DIR\t*DIR\ttokens",
      "0\t0\t1234567890\t2024-06-07 21:22\tmy report.txt\t*STMF\t*STMF\ttokens",
      "0\t0\t\t\tQCLSRC.FILE/MYPGM.MBR\t*MEM\t*MEM\ttokens",
      "0\t0\t4096\t2024-06-07 21:22\tQCLSRC\t*FILE\t*FILE\ttokens"}},
    // In a library its libraries are directories, by either reading.
    {"IbmiLibrary",
     26,
     {"QPGMR           36864  01/23/94 14:18:56 QGPL                  *LIB",
      "QPGMR  36864 01/23/2024 14:18:56 *LIB QGPL"},
     {"0\t1\t36864\t1994-01-23 14:18\tQGPL\t*LIB      \t*LIB      \trules",
      "0\t1\t36864\t2024-01-23 14:18\tQGPL\t*LIB\t*LIB\ttokens"},
     PathFlag::Library},
    // z/OS data sets: the year comes first, so the rules' month-first
    // reading of the date is out of range; today's four-digit years move the
    // organisation and the name; migrated data sets and pseudo directories
    // have a name only. Sizes count tracks: none is claimed.
    {"MvsDataSets",
     24,
     {"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname",
      "WORK01 3390   97/05/21  1   15  FB      80  6160  PO  SOURCE.CNTL",
      "WORK01 3390   2024/06/07  1   15  FB      80 27920  PO  SOURCE.CNTL",
      "WORK02 3390   2024/06/07  2  150  VB     255 27998  PS  'USER.LOG.DATA'",
      "Migrated                                              OLD.DATA",
      "Migrated                                                NEW.DATA",
      "Pseudo Directory                                        PROJECT"},
     {kNotEntry, "0\t1\t\t1997-05-21\tSOURCE.CNTL\tCNTL\tFB      80  6160  PO\ttokens",
      "0\t1\t\t2024-06-07\tSOURCE.CNTL\tCNTL\tFB      80 27920  PO\ttokens",
      "0\t0\t\t2024-06-07\t'USER.LOG.DATA'\tLOG.DATA'\tVB     255 27998  PS\ttokens",
      "0\t0\t\t\tOLD.DATA\tDATA\tMigrated            \trules", "0\t0\t\t\tNEW.DATA\tDATA\tMigrated\ttokens",
      "0\t1\t\t\tPROJECT\t\t\ttokens"}},
    // The members of a partitioned data set, with two- and four-digit
    // years; a member without statistics is its name alone.
    {"MvsMembers",
     24,
     {" Name     VV.MM   Created       Changed      Size  Init   Mod   Id",
      "MEMBER1   01.03 97/05/12 97/05/21 12:01    15    10     0 JOE",
      "MEMBER2   01.03 2024/05/12 2024/06/07 21:22    15    10     0 JOE", "MEMBER3"},
     {kNotEntry, "0\t0\t\t1997-05-21 12:01\tMEMBER1\t\tJOE\ttokens", "0\t0\t\t2024-06-07 21:22\tMEMBER2\t\tJOE\ttokens",
      "0\t0\t\t\tMEMBER3\t\t        \trules"},
     PathFlag::PartitionedDataSet},
};

void PrintTo(const TolerantCase& c, std::ostream* os) { *os << c.name; }

class TolerantListing : public testing::TestWithParam<TolerantCase> {};

TEST_P(TolerantListing, LinesGiveTheEntriesTheyHold) {
  const TolerantCase& c = GetParam();
  Listing listing(c.serverType);
  listing.session.partitionedDataSet = c.flag == PathFlag::PartitionedDataSet;
  listing.session.library = c.flag == PathFlag::Library;
  ftpcore::listing::applyServerLayout(listing.session, &listing.settings, false, nullptr);
  EXPECT_EQ(listing.parseTolerantly(c.lines), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Lines, TolerantListing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TolerantCase>& row) { return row.param.name; });

// Servers that list in their own language: the short month names with and
// without a '.', in UTF-8 and in Latin-1, any case. Each on vsftpd's
// columns, where the rules find no month and leave the entry undated.
TEST(TolerantListingMonths, LocalisedMonthNamesGiveTheDate) {
  const struct {
    const char* word;
    int month;
  } kWords[] = {
      {"Jan.", 1},
      {"janv.", 1},
      {"ene", 1},
      {"gen", 1},
      {"f\xc3\xa9vr.", 2},
      {"f\xe9vr.", 2},
      {"fev", 2},
      {"M\xc3\xa4r", 3},
      {"M\xc3\x84R", 3},
      {"m\xe4r", 3},
      {"mrt", 3},
      {"Mrz", 3},
      {"avr.", 4},
      {"abr.", 4},
      {"Mai", 5},
      {"mei", 5},
      {"maj", 5},
      {"mag", 5},
      {"juin", 6},
      {"giu", 6},
      {"juil.", 7},
      {"lug", 7},
      {"ao\xc3\xbbt", 8},
      {"AO\xdbT", 8},
      {"ago", 8},
      {"sept.", 9},
      {"set", 9},
      {"Okt", 10},
      {"ott", 10},
      {"out", 10},
      {"d\xc3\xa9"
       "c.",
       12},
      {"d\xe9"
       "c",
       12},
      {"Dez", 12},
      {"des", 12},
      {"dic", 12},
  };
  for (const auto& w : kWords) {
    Listing listing(1);
    const std::string line = std::string("-rw-r--r--    1 1000     1000         4096 ") + w.word + " 07 21:22 f.txt";
    char date[32];
    std::snprintf(date, sizeof date, "%d-%02d-07 21:22", w.month > 6 ? 2025 : 2026, w.month);
    EXPECT_EQ(listing.parseTolerantly({line}),
              std::vector<std::string>{std::string("0\t0\t4096\t") + date + "\tf.txt\ttxt\t-rw-r--r--\ttokens"})
        << w.word;
  }
}

// The month names of other languages are looked for only where no English
// or numeric date stands: an owner called "mai" or "des" leaves the date
// where it is, the rules' good entries stay, and a word that only begins
// like a month is none.
TEST(TolerantListingMonths, LocalNamesNeverMoveADateThatWasRead) {
  Listing listing(1);
  EXPECT_EQ(listing.parseTolerantly({
                "-rw-r--r--    1 mai      10           4096 Jun 07 21:22 owner.txt",
                "-rw-r--r-- 1 des 12 2048 Jun 07 21:22 narrow.txt",
                "-rw-r--r-- 1 ann ann 2713 7 d\xc3\xa9"
                "c. 2024 dayfirst.h",
                "-rw-r--r-- 1 ann ann 2713 Maii 24 23:58 notmonth.h",
            }),
            (std::vector<std::string>{
                "0\t0\t4096\t2026-06-07 21:22\towner.txt\ttxt\t-rw-r--r--\trules",
                "0\t0\t2048\t2026-06-07 21:22\tnarrow.txt\ttxt\t-rw-r--r--\ttokens",
                "0\t0\t2713\t2024-12-07\tdayfirst.h\th\t-rw-r--r--\ttokens",
                kNotEntry,
            }));
}

// Without a known server type the rules' −991 stands, so that type
// detection sees it; with the reading off the rules' entry stands.
TEST(TolerantListingUse, OnlyForAKnownTypeAndWhenOn) {
  const std::string narrow = "-rw-r--r-- 1 ann ann 2713 Jan 24 23:58 notes.h";
  Listing unknown(0);
  FTPDIRENTRY entry{};
  const short r = ftpcore::listing::parseListingLineTolerantly(0, 0, unknown.session, unknown.settings, narrow.c_str(),
                                                               entry, true);
  Listing rulesOnly(0);
  FTPDIRENTRY plain{};
  EXPECT_EQ(r, ftpcore::listing::parseListingLineTolerantly(0, 0, rulesOnly.session, rulesOnly.settings, narrow.c_str(),
                                                            plain, false));
  EXPECT_FALSE(entry.flags2 & FTPDIR2_TOKENS);
  Listing off(1);
  EXPECT_EQ(off.parse({narrow}), std::vector<std::string>{"0\t0\t0\t2026-01-24 23:58\tnotes.h\th\t-rw-r--r--"});
}

// Lines of any bytes and length through both readings: nothing reads past
// the line (the sanitizers watch), and no entry has an empty name or one
// that is not a whole run of the line.
TEST(TolerantListingBadInput, AnyBytesGiveNoEntryWithoutAWholeName) {
  std::mt19937 random(26);
  const std::string pieces[] = {"-rw-r--r--",
                                " ",
                                "  ",
                                "1",
                                "Jun",
                                "07",
                                "21:22",
                                "2024-06-07",
                                "<DIR>",
                                "06-07-2024",
                                "09:22PM",
                                "A.B;1",
                                "12/24",
                                "7-JUL-2003",
                                "[X]",
                                "(RWED)",
                                "d",
                                "[RW]",
                                "4,",
                                "\t",
                                "DIR",
                                "A",
                                "05-23-97",
                                "*MEM",
                                "*LIB",
                                "QGPL",
                                "A.FILE/B.MBR",
                                "2024/06/07",
                                "97/05/21",
                                "PO",
                                "Migrated",
                                "Pseudo Directory",
                                "01.03",
                                "M\xc3\xa4r",
                                "f\xe9vr.",
                                "\xc3",
                                "d\xc3\xa9"
                                "c."};
  const struct {
    WORD type;
    PathFlag flag;
  } kSessions[] = {
      {1, PathFlag::None},  {4, PathFlag::None},    {13, PathFlag::None}, {15, PathFlag::None},
      {19, PathFlag::None}, {20, PathFlag::None},   {24, PathFlag::None}, {24, PathFlag::PartitionedDataSet},
      {26, PathFlag::None}, {26, PathFlag::Library}};
  for (const auto& [type, flag] : kSessions) {
    Listing listing(type);
    listing.session.partitionedDataSet = flag == PathFlag::PartitionedDataSet;
    listing.session.library = flag == PathFlag::Library;
    ftpcore::listing::applyServerLayout(listing.session, &listing.settings, false, nullptr);
    for (int round = 0; round < 4000; ++round) {
      std::string line;
      const int parts = int(random() % 14);
      for (int i = 0; i < parts; ++i) {
        if (random() % 4 == 0) line += char(1 + random() % 255);
        else line += pieces[random() % std::size(pieces)];
      }
      if (round % 500 == 0) line.append(size_t(300 + random() % 40000), char('a' + round % 26));
      FTPDIRENTRY entry{};
      const short r = ftpcore::listing::parseListingLineTolerantly(0, type, listing.session, listing.settings,
                                                                   line.c_str(), entry, true);
      if (r != 0 && r != 1) continue;
      ASSERT_NE(entry.name[0], '\0') << line;
      if (!(entry.flags2 & FTPDIR2_TOKENS)) continue;
      const std::string name = entry.name;
      ASSERT_NE(line.find(name), std::string::npos) << line;
      // A Unix, DOS or OS/2 name runs to the line's end: never cut to fit.
      if (type != 13 && type != 24 && type != 26 && r == 0) {
        ASSERT_EQ(line.substr(line.size() - std::min(line.size(), name.size())), name) << line;
      }
    }
  }
}

// Every line of the cases above cut short at each length, as a listing
// cut by a reset leaves its last line: no reader reads past the cut (the
// sanitizers watch the copy), and an entry the words give has a name that
// stands on what is left of the line.
TEST(TolerantListingBadInput, LinesCutAtEveryLengthGiveNoMadeUpName) {
  for (const TolerantCase& c : kCases) {
    for (const std::string& whole : c.lines) {
      for (size_t length = 0; length < whole.size(); ++length) {
        Listing listing(c.serverType);
        listing.session.partitionedDataSet = c.flag == PathFlag::PartitionedDataSet;
        listing.session.library = c.flag == PathFlag::Library;
        ftpcore::listing::applyServerLayout(listing.session, &listing.settings, false, nullptr);
        const std::string line = whole.substr(0, length);
        auto* cut = new char[line.size() + 1];  // no room after the terminator
        std::memcpy(cut, line.c_str(), line.size() + 1);
        FTPDIRENTRY entry{};
        const short r = ftpcore::listing::parseListingLineTolerantly(0, c.serverType, listing.session, listing.settings,
                                                                     cut, entry, true);
        delete[] cut;
        if ((r != 0 && r != 1) || !(entry.flags2 & FTPDIR2_TOKENS)) continue;
        ASSERT_NE(entry.name[0], '\0') << c.name << ": " << line;
        ASSERT_NE(line.find(entry.name), std::string::npos) << c.name << ": " << line;
      }
    }
  }
}

}  // namespace
