// ftptool's listing subcommand on a listing described by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_home.h"

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(ListingTool, UserColumnsPrintOneRowPerLine) {
  const std::string fixtures = std::string(std::getenv("ONDREL_TEST_SOURCE_DIR")) + "/fixtures/listing/";
  const std::string out =
      run(std::string(FTPTOOL_PATH) +
          " listing --type 0 --user-columns 1,20,22,8,31,14,0,0 --date-style 0x21 --dir-style 3 < " + fixtures +
          "user_columns.txt");
  EXPECT_EQ(out, platform::testing::readFile(fixtures + "user_columns.expected"));
}

TEST(ListingTool, RefusesAnIncompleteDescription) {
  EXPECT_EQ(run(std::string(FTPTOOL_PATH) + " listing --type 0 --user-columns 1,20 </dev/null 2>&1").rfind("usage:", 0),
            0u);
  EXPECT_EQ(run(std::string(FTPTOOL_PATH) + " listing --type 31 </dev/null 2>&1").rfind("usage:", 0), 0u);
}

// With --tokens each row says which reading gave it; the path flags and
// the server version are taken as a login would leave them.
TEST(ListingTool, TokensShowWhichReadingGaveEachEntry) {
  const std::string tool = std::string(FTPTOOL_PATH) + " listing --today 2026-06-15";
  const std::string lines =
      "printf '%s\\n' 'total 2' '-rw-r--r-- 1 ann ann 2713 Jan 24 23:58 notes.h' "
      "'-rw-r--r--    1 1000     1000         4096 Jun 07 21:22 notes.txt' | ";
  EXPECT_EQ(run(lines + tool + " --type 1 --tokens"),
            "result\tdir\tsize\tdate\tname\ttype\tattributes\treading\n"
            "-1\t\t\t\t\t\t\t\n"
            "0\t0\t2713\t2026-01-24 23:58\tnotes.h\th\t-rw-r--r--\ttokens\n"
            "0\t0\t4096\t2026-06-07 21:22\tnotes.txt\ttxt\t-rw-r--r--\trules\n");
  // Without --tokens the rows are the rules' alone, in the old format.
  EXPECT_EQ(run(lines + tool + " --type 1"),
            "result\tdir\tsize\tdate\tname\ttype\tattributes\n"
            "-1\t\t\t\t\t\t\n"
            "0\t0\t0\t2026-01-24 23:58\tnotes.h\th\t-rw-r--r--\n"
            "0\t0\t4096\t2026-06-07 21:22\tnotes.txt\ttxt\t-rw-r--r--\n");
  for (const char* flags : {" --type 24 --pds", " --type 26 --library", " --type 10 --version 510"})
    EXPECT_EQ(run(tool + flags + " </dev/null").rfind("result\t", 0), 0u) << flags;
  EXPECT_EQ(run(tool + " --type 10 --version </dev/null 2>&1").rfind("usage:", 0), 0u);
}

// Each flag chooses what a row reads, as a login and a PWD reply would:
// the old-version row of a Wollongong server, the members' row inside a
// partitioned data set, the libraries that are directories in an IBM i
// library. Each line is read with and without its flag.
TEST(ListingTool, PathFlagsAndVersionChangeWhatARowReads) {
  const struct {
    const char* type;
    const char* flag;
    const char* line;
    const char* without;
    const char* with;
  } kCases[] = {
      {"10", "--version 510", "NOTES.TXT;1               Jul 07 10:30 2003       12", "-991\t\t\t\t\t\t",
       "0\t0\t12\t2003-07-07 10:30\tNOTES.TXT;1\tTXT\t                     "},
      {"24", "--pds", "MEMBER1   01.03 97/05/12 97/05/21 12:01    15    10     0 JOE",
       "0\t0\t\t2005-03-97\t  0 JOE\t\t1 12:01    15    10 ", "0\t0\t\t\tMEMBER1\t\tJOE     "},
      {"26", "--library", "QPGMR           36864  01/23/94 14:18:56 QGPL                  *LIB",
       "0\t0\t36864\t1994-01-23 14:18\tQGPL\t*LIB      \t*LIB      ",
       "0\t1\t36864\t1994-01-23 14:18\tQGPL\t*LIB      \t*LIB      "},
  };
  const std::string tool = std::string(FTPTOOL_PATH) + " listing --today 2026-06-15 --type ";
  const std::string header = "result\tdir\tsize\tdate\tname\ttype\tattributes\n";
  for (const auto& c : kCases) {
    const std::string feed = std::string("printf '%s\\n' '") + c.line + "' | ";
    EXPECT_EQ(run(feed + tool + c.type), header + c.without + "\n") << c.flag;
    EXPECT_EQ(run(feed + tool + c.type + " " + c.flag), header + c.with + "\n") << c.flag;
  }
  // The flags reach the word reading too: a member line of today's z/OS.
  EXPECT_EQ(run("printf '%s\\n' 'MEMBER2   01.03 2024/05/12 2024/06/07 21:22    15    10     0 JOE' | " + tool +
                "24 --pds --tokens"),
            "result\tdir\tsize\tdate\tname\ttype\tattributes\treading\n"
            "0\t0\t\t2024-06-07 21:22\tMEMBER2\t\tJOE\ttokens\n");
}

}  // namespace
