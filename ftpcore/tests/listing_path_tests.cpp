// The server's current directory split into directory-tree components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/login_state.h"
#include "listing/server_path.h"
#include "listing_test_support.h"

using namespace ftpcore::listing;
using listing_test::Listing;

namespace {

std::vector<std::string> reported;

void collect(HWND, WORD code, WORD, void* data) {
  const auto* item = static_cast<const FTPDIRITEM*>(data);
  reported.push_back(std::to_string(code) + ":" + std::to_string(item->level) + ":" + item->entry.name);
}

std::vector<std::string> split(Listing& listing, const char* reply, int length = -2) {
  reported.clear();
  FTPNOTIFY notify{};
  notify.callback = collect;
  listing.session.pathDepth = 0;
  const std::string text = reply;
  parseServerPath(&notify, reply, length == -2 ? int(text.size()) : length, listing.session.serverType,
                  &listing.settings, listing.session);
  return reported;
}

struct PathCase {
  const char* name;
  WORD type;
  const char* reply;
  std::vector<std::string> reports;
};

class ServerPaths : public testing::TestWithParam<PathCase> {};

TEST_P(ServerPaths, SplitIntoComponents) {
  Listing listing(GetParam().type);
  EXPECT_EQ(split(listing, GetParam().reply), GetParam().reports);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ServerPaths,
    testing::Values(PathCase{"Unix",
                             1,
                             "257 \"/usr/local/bin\" is current directory.",
                             {"10:0:/", "10:1:usr", "10:2:local", "10:3:bin", "9:3:/usr/local/bin"}},
                    PathCase{"UnixRoot", 1, "257 \"/\" is current directory.", {"10:0:/", "9:0:/"}},
                    PathCase{"Vms",
                             7,
                             "257 \"DISK$USER:[FTP.PUB]\" is current directory.",
                             {"10:0:FTP", "10:1:PUB", "9:1:DISK$USER:[FTP.PUB]"}},
                    PathCase{"UltrixBare", 8, "257 DISK$USER:[FTP] is current", {"10:0:FTP", "9:0:DISK$USER:[FTP]"}},
                    PathCase{"Dos",
                             16,
                             "257 \"C:\\TEMP\\SUB\" is current.",
                             {"10:0:C:\\", "10:1:TEMP", "10:2:SUB", "9:2:C:\\TEMP\\SUB"}},
                    PathCase{"NetWare",
                             5,
                             "257 \"SYS:PUBLIC/UTIL\" is current.",
                             {"10:0:sys:", "10:1:UBLIC", "10:2:UTIL", "9:2:SYS:PUBLIC/UTIL"}},
                    PathCase{"Mvs", 24, "257 \"'USER.'\" is working directory.", {"10:0:'USER'", "9:0:'USER.'"}},
                    PathCase{"NoQuotes", 1, "257 is current", {}}),
    [](const testing::TestParamInfo<PathCase>& param) { return std::string(param.param.name); });

TEST(ServerPathTypes, NtPathShowsWhichListingStyle) {
  Listing listing(6);
  split(listing, "257 \"C:\\FTP\" is current.");
  EXPECT_EQ(listing.session.serverType, 19);
  EXPECT_EQ(listing.session.listingStyle, kStyleDos);
  split(listing, "257 \"/ftp\" is current.");
  EXPECT_EQ(listing.session.serverType, 6);
  EXPECT_EQ(listing.session.listingStyle, kStyleUnix);
}

TEST(ServerPathTypes, MvsPartitionedDataSetListsItsMembers) {
  Listing listing(24);
  EXPECT_EQ(split(listing, "257 \"'USER.CLIST'\" partitioned data set is working directory."),
            (std::vector<std::string>{"10:0:'USER'", "10:1:CLIST", "9:1:'USER.CLIST'"}));
  EXPECT_TRUE(listing.session.partitionedDataSet);
  EXPECT_EQ(listing.session.listingStyle, 25);
  EXPECT_EQ(listing.number(FTPNUM_SERVER_NAME_COLUMN), 1);
}

TEST(ServerPathTypes, As400LibraryAfterQsys) {
  Listing listing(26);
  split(listing, "257 \"QSYS\" is current library.");
  EXPECT_FALSE(listing.session.library);
  EXPECT_EQ(split(listing, "257 \"QGPL\" is current library."), (std::vector<std::string>{"10:0:QGPL", "9:0:QGPL"}));
  EXPECT_TRUE(listing.session.library);
}

TEST(ServerPathTypes, LongPathIsReportedButNotKept) {
  Listing listing(1);
  const std::string path(70, 'a');
  split(listing, ("/" + path).c_str(), -1);
  EXPECT_STREQ(listing.session.currentDirectory, "");
  split(listing, "/short", -1);
  EXPECT_STREQ(listing.session.currentDirectory, "/short");
}

}  // namespace
