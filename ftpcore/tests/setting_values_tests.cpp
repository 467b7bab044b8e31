// SET's parser, the value texts and the scramblers, inside the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <platform/kernel.h>
#include <platform/testing.h>

#include "settings/record_access.h"
#include "settings/scramblers.h"
#include "settings/setting_values.h"
#include "test_home.h"

using namespace ftpcore::settings;

// The record is packed: its fields are compared by value (unary +), never
// bound to references.
namespace {

class SettingValues : public ::testing::Test {
 protected:
  void SetUp() override { applyDefaults(settings); }
  platform::testing::ScopedPlatformHome home;
  FTPSETTINGS settings{};
};

TEST_F(SettingValues, SetFollowsFlagsRangesAndAutoDetection) {
  struct Case {
    const char* keyword;
    const char* value;
    SetResult result;
  } cases[] = {
      {"spaces-per-tab", "4", SetResult::Stored},
      {"SPACES-PER-TAB", "0", SetResult::Stored},
      {"SPACES-PER-TAB", "21", SetResult::Stored},
      {"SPACES-PER-TAB", "x", SetResult::Stored},
      {"SERVER-NAME-COLUMN", "10", SetResult::AutoDetected},
      {"TRANSFER-METHOD", "tenex", SetResult::Stored},
      {"TRANSFER-METHOD", "Morse", SetResult::Refused},
      {"CONFIRM-DELETE", "no", SetResult::Stored},
      {"CONFIRM-DELETE", "maybe", SetResult::Refused},
      {"SHOW-PASSWORD", "YES", SetResult::Refused},  // not changeable from text
      {"NO-SUCH-KEYWORD", "1", SetResult::Refused},
      {"SERVERNAME", "a.example", SetResult::Stored},
  };
  for (const Case& c : cases)
    EXPECT_EQ(setSettingFromText(settings, c.keyword, c.value), c.result) << c.keyword << "=" << c.value;
  EXPECT_EQ(+settings.numbers[FTPNUM_SPACES_PER_TAB], 4);  // 0, 21 and x left it alone
  EXPECT_EQ(+settings.enums[FTPE_TRANSFER_METHOD], 'L');
  EXPECT_EQ(+settings.booleans[FTPB_CONFIRM_DELETE], 0);
  EXPECT_EQ(+settings.booleans[FTPB_SHOW_PASSWORD], 0);
  EXPECT_STREQ(settings.texts[FTPS_SERVERNAME], "a.example");

  settings.booleans[FTPB_AUTO_DETECT_SERVER] = 0;
  EXPECT_EQ(setSettingFromText(settings, "SERVER-NAME-COLUMN", "10"), SetResult::Stored);
  EXPECT_EQ(+settings.numbers[FTPNUM_SERVER_NAME_COLUMN], 10);
  std::string longText(100, 'n');
  setSettingFromText(settings, "ACCOUNT", longText);
  EXPECT_EQ(std::strlen(settings.texts[FTPS_ACCOUNT]), 64u);
}

TEST_F(SettingValues, StatusValuesFollowTheInternationalSettings) {
  setStatus(settings, FTPV_TRANSFER_ELAPSED_TIME, 3723450);  // 1 h 2 min 3.45 s
  setStatus(settings, FTPV_TRANSFER_SPEED, 12345);
  setStatus(settings, FTPV_TIME_LOGGED_IN, (13 * 3600 + 5 * 60 + 9) * 1000);
  setStatus(settings, FTPV_ERROR_CODE, DWORD(-26));
  EXPECT_EQ(valueText(settings, Group::Status, FTPV_TRANSFER_ELAPSED_TIME), "1:02:03.45");
  EXPECT_EQ(valueText(settings, Group::Status, FTPV_TRANSFER_SPEED), "12.34 Kb/sec");
  EXPECT_EQ(valueText(settings, Group::Status, FTPV_TIME_LOGGED_IN), "1:05:09 PM");
  EXPECT_EQ(valueText(settings, Group::Status, FTPV_ERROR_CODE), "-26");
  WriteProfileString("intl", "iTime", "1");
  WriteProfileString("intl", "sDecimal", ",");
  WriteProfileString("intl", "iDigits", "3");
  EXPECT_EQ(valueText(settings, Group::Status, FTPV_TIME_LOGGED_IN), "13:05:09");
  EXPECT_EQ(valueText(settings, Group::Status, FTPV_TRANSFER_SPEED), "12,345 Kb/sec");
}

TEST_F(SettingValues, SettingLinesPutTheValueInItsColumn) {
  std::string line = settingLine("verify", "TIMEOUT-CONNECT", "120");
  EXPECT_EQ(line, "verify    TIMEOUT-CONNECT                 120");
  EXPECT_EQ(line.find("120"), 42u);
  EXPECT_EQ(settingLine("a-very-long-prefix", "X", "v").substr(0, 11), "a-very-lo X");  // nine characters of prefix
}

TEST(Scramblers, ByteScramblingIsReversibleForEveryKey) {
  BYTE original[40];
  for (int i = 0; i < 40; ++i) original[i] = BYTE(i * 37 + 11);
  for (int key = 0; key < 256; ++key) {
    BYTE data[40];
    std::memcpy(data, original, sizeof data);
    ftpcore::scrambleBytes(data, sizeof data, BYTE(key));
    ftpcore::unscrambleBytes(data, sizeof data, BYTE(key));
    ASSERT_EQ(std::memcmp(data, original, sizeof data), 0) << key;
  }
}

TEST(Scramblers, StoredPasswordsRoundTripAndRejectDamage) {
  platform::testing::ScopedPlatformHome home;
  for (size_t split : {size_t(12), size_t(7)}) {
    for (size_t length = 0; length <= 64; ++length) {
      std::string password;
      for (size_t i = 0; i < length; ++i) password += char(0x21 + (i * 7) % 90);
      PlatformAdvanceClock(13);  // a new key each time
      std::string stored = ftpcore::encodeStoredPassword(password, split);
      EXPECT_EQ(stored.size(), 2 * (std::max<size_t>(length, 32) + 2));
      EXPECT_EQ(ftpcore::decodeStoredPassword(stored, split), password) << length;
    }
  }
  EXPECT_EQ(ftpcore::decodeStoredPassword("0123", 12), "");                // too short
  EXPECT_EQ(ftpcore::decodeStoredPassword(std::string(68, 'Z'), 12), "");  // not the alphabet
}

}  // namespace
