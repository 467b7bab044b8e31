// What the window is told to do after each option dialog, from the
// settings before and after it.
#include <gtest/gtest.h>

#include <cstring>

#include "settings/option_effects.h"
#include "settings/settings_record.h"

namespace ftpwin::settings {
namespace {

void setNumber(FTPSETTINGS& s, int index, WORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * 2, &value, 2);
}
WORD numberOf(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * 2, 2);
  return value;
}
FTPSETTINGS withServer(const char* name) {
  FTPSETTINGS s{};
  std::snprintf(s.texts[FTPS_SERVERNAME], sizeof s.texts[0], "%s", name);
  return s;
}

TEST(OptionEffects, ANewServerNameForgetsTheOldServersColumnsWhileNotLoggedIn) {
  struct Case {
    const char* before;
    const char* after;
    bool loggedIn, changed, columnsKept;
  };
  const Case cases[] = {
      {"ftp.a.example", "FTP.A.EXAMPLE", false, false, true},  // case alone is no change
      {"ftp.a.example", "ftp.b.example", false, true, false},
      {"ftp.a.example", "ftp.b.example", true, true, true},
  };
  for (const Case& c : cases) {
    FTPSETTINGS before = withServer(c.before), after = withServer(c.after);
    after.booleans[FTPB_DURARERI_ROZARAR_OV] = 1;
    setNumber(after, FTPNUM_SERVER_NAME_COLUMN, 40);
    setNumber(after, FTPNUM_SERVER_NAME_LENGTH, 20);
    EXPECT_EQ(afterConnectionSettings(before, after, c.loggedIn).serverNameChanged, c.changed) << c.after;
    EXPECT_EQ(switchOf(after, FTPB_DURARERI_ROZARAR_OV), !c.changed);
    EXPECT_EQ(numberOf(after, FTPNUM_SERVER_NAME_COLUMN), c.columnsKept ? 40 : 0);
    EXPECT_EQ(numberOf(after, FTPNUM_SERVER_NAME_LENGTH), c.columnsKept ? 20 : 0);
  }
}

TEST(OptionEffects, DisplayOptionsListAgainOnlyWhenTheListWouldLookDifferent) {
  FTPSETTINGS before{}, after{};
  EXPECT_FALSE(afterDisplayOptions(before, after, true, true, true).listAgain);
  EXPECT_EQ(afterDisplayOptions(before, after, true, true, true).serverDateKind, 2);
  EXPECT_EQ(afterDisplayOptions(before, after, false, true, true).serverDateKind, 0);
  after.booleans[FTPB_AUTO_SERVER_UPDATE] = 1;
  EXPECT_TRUE(afterDisplayOptions(before, after, true, false, false).listAgain) << "switched on, nothing shown";
  EXPECT_FALSE(afterDisplayOptions(before, after, true, true, false).listAgain) << "switched on, a list shown";
  after = before;
  after.booleans[FTPB_SERVER_DATE_LIKE_CLIENT] = 1;
  EXPECT_TRUE(afterDisplayOptions(before, after, true, true, false).listAgain);
  after.booleans[FTPB_FILENAMES_ONLY] = 1;
  EXPECT_FALSE(afterDisplayOptions(before, after, true, true, false).listAgain) << "names alone show no dates";
  setNumber(after, FTPNUM_SCROLL_SPEED, 5);
  EXPECT_TRUE(afterDisplayOptions(before, after, true, true, false).scrollSpeedChanged);
}

TEST(OptionEffects, ServerFormatSortsNamesAloneByNameAndListsAgainWhenItUpdatesItself) {
  FTPSETTINGS before{}, after{};
  setChoice(after, FTPE_SERVER_SORT_ORDER, 1);  // by date
  after.booleans[FTPB_FILENAMES_ONLY] = 1;
  ServerFormatEffects e = afterServerFormat(before, after);
  EXPECT_EQ(choiceOf(after, FTPE_SERVER_SORT_ORDER), 0) << "by name";
  EXPECT_TRUE(e.markNotShown);
  setChoice(after, FTPE_SERVER_SORT_ORDER, 3);
  afterServerFormat(before, after);
  EXPECT_EQ(choiceOf(after, FTPE_SERVER_SORT_ORDER), 3) << "by type stays";
  after.booleans[FTPB_AUTO_SERVER_UPDATE] = 1;
  EXPECT_TRUE(afterServerFormat(before, after).listAgain);
  before = after;
  EXPECT_FALSE(afterServerFormat(before, after).listAgain) << "nothing kept changed";
}

}  // namespace
}  // namespace ftpwin::settings
