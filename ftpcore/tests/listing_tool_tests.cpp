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

}  // namespace
