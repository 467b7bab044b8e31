// Real listing lines of each server family and the entries they give.
// Rows: result, directory, size, date, name, type text, attributes.
#include <gtest/gtest.h>

#include <cctype>

#include "listing/listing_session.h"
#include "listing_test_support.h"

using listing_test::Listing;
using listing_test::placed;

namespace {

struct FamilyCase {
  const char* family;
  WORD serverType;
  std::vector<std::string> lines;
  std::vector<std::string> rows;
};

const std::string kSkip = "-1\t\t\t\t\t\t";
const std::string kUnknown = "-991\t\t\t\t\t\t";
// Two-digit years in listings: 80..99 are 19xx, 00..79 are 20xx ("26" is 2026).

std::vector<FamilyCase> familyCases() {
  return {
      {"Unix",
       1,
       {"total 12", "drwxr-xr-x   2 root     wheel        512 Dec 31 12:01 bin",
        "drwxr-xr-x   5 root     wheel        512 Jun  1 09:30 .",
        "drwxr-xr-x   9 root     wheel        512 Jun  1 09:30 ..",
        "-rw-r--r--   1 ftp      ftp       123456 Jan  5  2001 README.txt",
        "-rw-r--r--   1 ftp      ftp         4096 Jun 15 23:59 today.log",
        "-rw-r--r--   1 ftp      ftp         4096 Jun 16 00:00 tomorrow.log",
        "lrwxrwxrwx   1 root     wheel          7 Jun 14 08:00 lib -> usr/lib",
        "lrwxrwxrwx   1 root     wheel          7 Jun 14 08:00 sys@", "/pub/hidden: Permission denied",
        "-rw-r--r--   1 ftp      ftp     12x4 Jun 14 08:00 odd"},
       {kSkip, "0\t1\t512\t2025-12-31 12:01\tbin\t\tdrwxr-xr-x", kSkip, kSkip,
        "0\t0\t123456\t2001-01-05\tREADME.txt\ttxt\t-rw-r--r--",
        "0\t0\t4096\t2026-06-15 23:59\ttoday.log\tlog\t-rw-r--r--",
        "0\t0\t4096\t2025-06-16 00:00\ttomorrow.log\tlog\t-rw-r--r--", "1\t1\t\t2026-06-14 08:00\tlib\t\tlrwxrwxrwx",
        "1\t0\t7\t2026-06-14 08:00\tsys\t\tlrwxrwxrwx", kSkip, "0\t0\t0\t2026-06-14 08:00\todd\t\t-rw-r--r--"}},
      {"Victoria College",
       3,
       {placed({{1, "notes.txt"}, {16, "    1234"}, {25, "Dec 31 12:01"}}),
        placed({{1, "a.dat"}, {15, "123456789"}, {25, "Jan  5  2001"}}),
        placed({{1, "src/"}, {16, "     512"}, {25, "Jun  1 09:30"}}), "a_name_far_too_long_for_its_column.tar.gz",
        placed({{16, "   65536"}, {25, "Jun  2 10:00"}})},
       {"0\t0\t1234\t2025-12-31 12:01\tnotes.txt\ttxt\t", "0\t0\t123456789\t2001-01-05\ta.dat\tdat\t",
        "0\t1\t0\t2026-06-01 09:30\tsrc\t\t", "-3\t\t\t\t\t\t",
        "0\t0\t65536\t2026-06-02 10:00\ta_name_far_too_long_for_its_column.tar.gz\ttar.gz\t"}},
      {"MultiNet VMS",
       7,
       {"Directory DISK$USER:[FTP]", "",
        placed({{1, "MAIL.DIR;1"}, {23, "      1"}, {32, "31-DEC-1993 12:01"}, {50, "[SYSTEM] (RWE,RWE,RE,E)"}}),
        "A_VERY_LONG_FILE_NAME_FOR_VMS.TXT;12",
        placed({{23, "      3"}, {32, " 1-JAN-1994 08:15"}, {50, "[SYSTEM] (RWED,RWED,RE,)"}}),
        placed({{1, "SECRET.DAT;1"}, {21, "%RMS-E-PRV, insufficient privilege"}}),
        placed({{1, "ODD.DAT;1"}, {23, "      2"}, {32, "31-XYZ-1993 12:01"}}), "Total of 3 files, 5 blocks."},
       {kSkip, kSkip, "0\t1\t512\t1993-12-31 12:01\tMAIL\t\t(RWE,RWE,RE,E)       ", "-3\t\t\t\t\t\t",
        "0\t0\t1536\t1994-01-01 08:15\tA_VERY_LONG_FILE_NAME_FOR_VMS.TXT;12\tTXT\t(RWED,RWED,RE,)      ",
        "0\t0\t\t\tSECRET.DAT;1\tDAT\t%RMS-E-PRV, insuffici", kUnknown, kSkip}},
      {"VMS Ultrix Connection",
       8,
       {"FOO.TXT;1\t12/24\t31-DEC-1993 12:01:02\t[SYSTEM]", "BAR.TXT;1:\t No privilege for attempted operation"},
       {"0\t0\t6144\t1993-12-31\tFOO.TXT;1\tTXT\t                     ",
        "0\t0\t\t\tBAR.TXT;1:\tTXT\tNo privilege for atte"}},
      {"Windows NT, DOS style",
       19,
       {"12-31-93  12:01PM       <DIR>          bin", "01-05-99  09:30AM                 1234 readme.txt",
        "12-01-93  12:15AM                  512 night.bat"},
       {"0\t1\t0\t1993-12-31 12:01\tbin\t\t", "0\t0\t1234\t1999-01-05 09:30\treadme.txt\ttxt\t",
        "0\t0\t512\t1993-12-01 00:15\tnight.bat\tbat\t"}},
      {"KA9Q",
       18,
       {placed({{1, "bin/"}, {25, "12:01 12/31/93"}, {42, "readme.txt"}, {55, "     1,234"}, {66, "09:30  1/05/99"}}),
        placed({{1, "last.zip"}, {14, "  123,456"}, {25, "17:45  6/14/26"}}),
        "    12 Files. 345678 bytes free. Disk size 1440000"},
       {"-2\t1\t0\t1993-12-31 12:01\tbin\t\t", "0\t0\t1234\t1999-01-05 09:30\treadme.txt\ttxt\t",
        "-2\t0\t123456\t2026-06-14 17:45\tlast.zip\tzip\t", kSkip, kSkip}},
      {"OS/2",
       20,
       {placed({{18, "0"}, {30, "DIR"}, {36, "12-18-93   10:31"}, {54, "bin"}}),
        placed({{15, "1234"}, {25, "A"}, {36, "12-18-93   10:31"}, {54, "file.txt"}}),
        placed({{18, "0"}, {30, "DIR"}, {36, "12-18-93   10:31"}, {54, "."}})},
       {"0\t1\t0\t1993-12-18 10:31\tbin\t\t    ", "0\t0\t1234\t1993-12-18 10:31\tfile.txt\ttxt\tA   ", kSkip}},
      {"Mac Telnet, type B",
       22,
       {placed({{1, "-rw-"}, {9, "    1234"}, {19, "Dec 31 12:01"}, {33, "APP"}, {38, "report"}}),
        placed({{1, "drw-"}, {9, "       0"}, {19, "Jun  1  1999"}, {33, "   "}, {38, "Folder"}}),
        placed({{1, "v---"}, {9, "       0"}, {19, "Jun  1  1999"}, {38, "Volume"}})},
       {"0\t0\t1234\t2025-12-31 12:01\treport\tAPP  -rw-\t-rw-  APP",
        "0\t1\t0\t1999-06-01\tFolder\t     drw-\tdrw-     ", kSkip}},
      {"IBM/VM",
       23,
       {placed({{1, "PROFILE  EXEC"},
                {19, "A1"},
                {23, "V"},
                {26, "   80"},
                {32, "       100"},
                {45, "       1"},
                {54, "12/31/93 12:01"}}),
        placed({{1, "BIGDATA  FILE"},
                {19, "A1"},
                {23, "F"},
                {26, "   80"},
                {32, "      1000"},
                {45, "      40"},
                {54, "06/14/26 08:00"}})},
       {"0\t0\t4096\t1993-12-31 12:01\tPROFILE.EXEC\tEXEC\tA1 ",
        "0\t0\t80000\t2026-06-14 08:00\tBIGDATA.FILE\tFILE\tA1 "}},
      {"IBM/MVS",
       24,
       {"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname",
        placed({{1, "WYL002 3380"},
                {15, "12/31/93"},
                {27, "   1"},
                {33, "FB      80  3120"},
                {51, "PO"},
                {55, "USER.CLIST"}}),
        placed({{1, "WYL003 3380"},
                {15, "06/14/26"},
                {27, "  12"},
                {33, "VB     255  3120"},
                {51, "PS"},
                {55, "USER.LOG"}}),
        placed({{1, "Migrated"}, {55, "USER.OLD.DATA"}})},
       {kSkip, "0\t1\t\t1993-12-31\tUSER.CLIST\tCLIST\tFB      80  3120  PO",
        "0\t0\t\t2026-06-14\tUSER.LOG\tLOG\tVB     255  3120  PS",
        "0\t0\t\t\tUSER.OLD.DATA\tOLD.DATA\tMigrated            "}},
      {"IBM AS/400",
       26,
       {placed({{1, "QPGMR"}, {13, "    12345"}, {24, "12/31/93 12:01:00"}, {42, "QCLSRC"}, {64, "*FILE"}}),
        placed({{1, "QPGMR"}, {42, "QCLSRC.HELLO"}, {64, "*MEM"}}), ""},
       {"0\t0\t12345\t1993-12-31 12:01\tQCLSRC\t*FILE     \t*FILE     ",
        "0\t0\t\t\tQCLSRC.HELLO\t*MEM      \t*MEM      ", kSkip}},
      {"TOPS-20",
       27,
       {placed({{1, "      12"}, {14, "31-Dec-93 12:01"}, {33, "SUBDIR.DIRECTORY.1"}}),
        placed({{1, "       3"}, {14, "14-Jun-26 08:00"}, {33, "REPORT.TXT.3"}})},
       {"0\t1\t12\t1993-12-31 12:01\tSUBDIR\t\t", "0\t0\t3\t2026-06-14 08:00\tREPORT.TXT.3\tTXT\t"}},
      {"MTS",
       28,
       {placed({{1, "-rw-"}, {8, "    2048"}, {19, "Dec 31 12:01"}, {32, "MTS:NOTES"}}),
        placed({{1, "-rw-"}, {19, "Jun 14 08:00"}, {32, "MTS:EMPTY"}}), placed({{1, "-rw-"}, {32, "MTS:NODATE"}})},
       {"0\t0\t2048\t2025-12-31 12:01\tMTS:NOTES\t\t-rw-", "0\t0\t\t2026-06-14 08:00\tMTS:EMPTY\t\t-rw-", kUnknown}},
      {"HP 3000",
       29,
       {"FILENAME  CODE  ------------LOGICAL RECORD-----------  ----SPACE----",
        placed({{1, "DATAFILE"}, {17, "   80"}, {22, "B"}, {25, "FA"}, {29, "       100"}, {55, "      40"}}),
        placed({{1, "VARFILE"}, {17, "   80"}, {22, "W"}, {25, "VA"}, {29, "       100"}, {55, "      16"}})},
       {kSkip, "0\t0\t8000\t\tDATAFILE\t\tFA", "0\t0\t4096\t\tVARFILE\t\tVA"}},
  };
}

class ListingFamilies : public testing::TestWithParam<FamilyCase> {};

TEST_P(ListingFamilies, LinesGiveTheirEntries) {
  const FamilyCase& c = GetParam();
  Listing listing(c.serverType);
  EXPECT_EQ(listing.parse(c.lines), c.rows);
}

INSTANTIATE_TEST_SUITE_P(ServerTypes, ListingFamilies, testing::ValuesIn(familyCases()),
                         [](const testing::TestParamInfo<FamilyCase>& param) {
                           std::string name;
                           for (const char* c = param.param.family; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
