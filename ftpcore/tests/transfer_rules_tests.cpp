// The transfers' rules that need no server: rates, results from replies,
// server paths, MacBinary headers, the HP 3000 option, local names and the
// ASCII layer values.
#include <gtest/gtest.h>

#include <string>

#include "settings/setting_access.h"
#include "transfer/ascii_layers.h"
#include "transfer/final_reply.h"
#include "transfer/local_names.h"
#include "transfer/server_path.h"
#include "transfer/transfer_rate.h"

namespace {

using namespace ftpcore;

TEST(TransferRules, RatesStayWithin32BitArithmetic) {
  struct Case {
    DWORD total, ms, rate;
  } cases[] = {
      {1000, 0, 0},
      {1000, 1000, 1000},
      {1999999, 1000, 1999999},
      {2000000, 1000, 2000000},
      {19999999, 30, 666666630},
      {20000000, 1000, 20000000},
      {4000000000u, 2000, 2000000000u},
      {1073741824u, 1500, 715827880u},
  };
  for (const Case& c : cases) EXPECT_EQ(transferRate(c.total, c.ms), c.rate) << c.total << "/" << c.ms;
  // A large total in under 100 ms divides by at least one tenth of a second.
  EXPECT_EQ(transferRate(30000000, 50), 300000000u);
}

TEST(TransferRules, RepliesBecomeResults) {
  struct Case {
    short error, reply;
    const char* line;
    short receive, send;
  } cases[] = {
      {0, 0, "226 Transfer complete.", 0, 0},
      {0, 0, "426 Failure writing network stream.", 38 | 0x4000, 38 | 0x4000},
      {0, -1, "", 3, 3},
      {0, 22, "", 22, 22},
      {26, 0, "226 ok", 26, 26},
      {26, 15, "", 15, 15},
      {5, 0, "226 ok", 5, 5},
      {0, 3, "451 local error", 3, 38 | 0x4000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(receiveOutcome(c.error, c.reply, c.line), c.receive) << c.line;
    EXPECT_EQ(sendOutcome(c.error, c.reply, c.line), c.send) << c.line;
  }
  EXPECT_EQ(refusedReceiveResult("550 Failed to open file."), 7 | 0x4000);
  EXPECT_EQ(refusedReceiveResult("450 busy"), 8 | 0x4000);
  EXPECT_EQ(refusedReceiveResult("425 no data"), 3 | 0x4000);
  EXPECT_EQ(refusedReceiveResult("x"), 3);
}

TEST(TransferRules, ServerPathsFollowTheServersSpelling) {
  struct Case {
    WORD type, style;
    int depth;
    short level;
    const char* path;  // null: refused with 24
  } cases[] = {
      {1, 1, 2, 0, "../f"},   {1, 1, 2, 1, "f"},     {1, 1, 2, 2, "d/f"},     {21, 0, 3, 0, "../../f"},
      {22, 0, 1, 1, "d/f"},   {5, 7, 2, 0, "[-]f"},  {5, 7, 2, 2, "[.d]f"},   {5, 7, 2, 1, "[]f"},
      {6, 16, 2, 0, "..\\f"}, {6, 16, 1, 1, "d\\f"}, {27, 0, 2, 1, "<cur>f"}, {27, 0, 2, 0, nullptr},
      {27, 0, 2, 2, nullptr}, {9, 3, 2, 0, nullptr},
  };
  for (const Case& c : cases) {
    Session s{};
    s.pathDepth = BYTE(c.depth);
    std::snprintf(s.currentDirectory, sizeof s.currentDirectory, "<cur>");
    TransferOptions o{'I', 'D', c.type, c.style};
    std::string path;
    short r = buildServerPath(s, o, "f", "d", c.level, &path);
    if (c.path) {
      EXPECT_EQ(r, 0) << c.type << "/" << c.style << "/" << c.level;
      EXPECT_EQ(path, c.path) << c.type << "/" << c.style << "/" << c.level;
    } else {
      EXPECT_EQ(r, 24) << c.type << "/" << c.style << "/" << c.level;
    }
  }
  Session s{};
  std::string path;
  EXPECT_EQ(buildServerPath(s, TransferOptions{'I', 'D', 9, 3}, "plain", nullptr, 0, &path), 0);
  EXPECT_EQ(path, "plain");
}

TEST(TransferRules, MacBinaryHeadersAndHp3000Records) {
  BYTE header[128] = {};
  header[1] = 63;
  EXPECT_TRUE(isMacBinaryHeader(header, 128));
  EXPECT_FALSE(isMacBinaryHeader(header, 127));
  for (int at : {0, 74, 101, 125}) {
    BYTE bad[128] = {};
    bad[at] = 1;
    EXPECT_FALSE(isMacBinaryHeader(bad, 128)) << at;
  }
  header[1] = 64;
  EXPECT_FALSE(isMacBinaryHeader(header, 128));
  EXPECT_EQ(hp3000Records('A', 3000000), 300000u);
  EXPECT_EQ(hp3000Records('A', 1048000), 0u);
  EXPECT_EQ(hp3000Records('I', 3000000), 0u);
  EXPECT_EQ(hp3000Records('I', 25152240), 104801u);
}

TEST(TransferRules, LocalNamesFromServerNamesAreSingleComponents) {
  struct Case {
    const char* server;
    const char* part;
    bool plain;
  } cases[] = {
      {"dir/file.txt", "file.txt", true},
      {"DISK$USER:[A.B]F.TXT;3", "F.TXT;3", true},
      {"<A.B>F", "F", true},
      {"c:\\x\\y.z", "y.z", true},
      {"..", "..", false},
      {"dir/", "", false},
      {"a/.", ".", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(serverNamePart(c.server), c.part) << c.server;
    EXPECT_EQ(isPlainLocalName(serverNamePart(c.server)), c.plain) << c.server;
  }
}

TEST(TransferRules, AsciiSettingsChooseTheLayers) {
  FTPSETTINGS settings{};
  settings.booleans[FTPB_SPACES_TO_TABS] = 1;
  settings.booleans[FTPB_WRITE_CTRLZ] = 1;
  settings.booleans[FTPB_DELETE_TRAILING_SPACES] = 1;
  settings.booleans[FTPB_TABS_TO_SPACES] = 1;
  settings.booleans[FTPB_CTRL_Z_EOF] = 1;
  EXPECT_EQ(receiveLineValue(settings), 0x0601);
  EXPECT_EQ(sendLineValue(settings), 0x0102);
  EXPECT_EQ(receiveCharset(settings).flags, 0);  // TRANSLATE-FILES off
  settings.booleans[FTPB_TRANSLATE_FILES] = 1;
  setSettingEnum(settings, FTPE_ASCII_SERVER_TYPE, 'e');
  settings.booleans[FTPB_FULL_TO_HALF_FROM_SERVER] = 1;
  CharsetChoice euc = receiveCharset(settings);
  EXPECT_EQ(euc.flags, 0x8000);
  EXPECT_EQ(euc.set, 0x2A);
  EXPECT_EQ(euc.mode, 0);  // EUC without detection keeps full-width
  settings.booleans[FTPB_KANJI_AUTO_DETECT] = 1;
  EXPECT_EQ(receiveCharset(settings).mode, 5);
  setSettingEnum(settings, FTPE_ASCII_SERVER_TYPE, 'I');
  setSettingEnum(settings, FTPE_ASCII_CLIENT_TYPE, 'W');
  settings.booleans[FTPB_NRC_TO_MCS] = 1;
  settings.booleans[FTPB_MCS_TO_NRC] = 1;
  for (WORD set : {3, 5, 12, 9}) {
    setSettingEnum(settings, FTPE_NATIONAL_REPLACEMENT_SET, set);
    WORD expected = set == 3 || set == 5 ? 0 : set == 12 ? 15 : set;
    EXPECT_EQ(receiveCharset(settings).set, expected) << set;
    EXPECT_EQ(sendCharset(settings).set, expected) << set;
  }
}

}  // namespace
