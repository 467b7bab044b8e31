// The stored forms: server profiles in qftp.ini and the scrambled
// password an Ondrel server reads back.
#include <gtest/gtest.h>

#include <platform/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "login/scrambled_password.h"
#include "login/server_profiles.h"
#include "support/login_peer.h"
#include "support/login_session.h"

namespace ftptest {
namespace {

using namespace ftpcore::login;

ServerProfile acmeProfile() {
  ServerProfile p;
  p.layout = {1, 40, 200, 20, 9, 30, 12, 1, 10};
  p.behaviour = {0x0849, 0x001F, 1, 0, 0x0205};
  p.wildcards = {'*', '?'};
  p.greetingAnywhere = true;
  p.strings[psKey] = "Acme";
  p.strings[psDisplayName] = "Acme Server";
  p.strings[psGreeting] = "Acme FTPD";
  p.strings[psSyst] = "";
  p.strings[psVersionPrefix] = "release ";
  p.strings[psDatePm] = "PM";
  return p;
}

void expectSameProfile(const ServerProfile& a, const ServerProfile& b) {
  auto columns = [](const ftpcore::listing::ListingLayout& l) {
    return std::vector<int>{l.family,     l.nameColumn, l.nameLength, l.sizeColumn, l.sizeLength,
                            l.dateColumn, l.dateLength, l.attrColumn, l.attrLength};
  };
  EXPECT_EQ(columns(a.layout), columns(b.layout));
  EXPECT_EQ(a.behaviour.traits, b.behaviour.traits);
  EXPECT_EQ(a.behaviour.columns, b.behaviour.columns);
  EXPECT_EQ(a.behaviour.directoryStyle, b.behaviour.directoryStyle);
  EXPECT_EQ(a.behaviour.dateStyle, b.behaviour.dateStyle);
  EXPECT_EQ(a.wildcards.many, b.wildcards.many);
  EXPECT_EQ(a.wildcards.one, b.wildcards.one);
  EXPECT_EQ(a.noVersion, b.noVersion);
  EXPECT_EQ(a.greetingAnywhere, b.greetingAnywhere);
  EXPECT_EQ(a.systAnywhere, b.systAnywhere);
  for (int i = 0; i < kProfileStrings; ++i) EXPECT_EQ(a.strings[i], b.strings[i]) << "string " << i;
}

TEST(ServerProfiles, EncodeAndDecodeGiveTheSameRecord) {
  ProfileRecord record;
  ASSERT_TRUE(buildProfileRecord(acmeProfile(), &record));
  EXPECT_EQ(record.size, 49 + 4 + 11 + 9 + 0 + 8 + 2 + 6 + 1);
  std::string stored = encodeProfile(record);
  EXPECT_EQ(stored.substr(0, 102).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(stored.substr(102), "Acme~Acme Server~Acme FTPD~~release ~PM~");
  auto decoded = decodeProfile(stored);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::memcmp(&*decoded, &record, record.size), 0);
  expectSameProfile(profileOf(*decoded), acmeProfile());
}

TEST(ServerProfiles, DamagedEntriesAreDropped) {
  ProfileRecord record;
  ASSERT_TRUE(buildProfileRecord(acmeProfile(), &record));
  std::string stored = encodeProfile(record);
  EXPECT_FALSE(decodeProfile(stored.substr(0, 101)).has_value()) << "too short";
  std::string badHex = stored;
  badHex[7] = 'Z';
  EXPECT_FALSE(decodeProfile(badHex).has_value());
  std::string badMarker = stored;
  badMarker[30] = badMarker[30] == '0' ? '1' : '0';
  EXPECT_FALSE(decodeProfile(badMarker).has_value()) << "the marker no longer reads 0xF623";
}

TEST(ServerProfiles, StringAreasOfTheWrongLengthStayInsideTheRecord) {
  ProfileRecord record;
  ASSERT_TRUE(buildProfileRecord(acmeProfile(), &record));
  std::string header = encodeProfile(record).substr(0, 102);
  auto cut = decodeProfile(header + "Acme~Ac");
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(profileString(*cut, psKey), "Acme");
  EXPECT_EQ(profileString(*cut, psDisplayName), "Ac");
  EXPECT_EQ(profileString(*cut, psDatePm), "") << "nothing was stored there";
  auto overlong = decodeProfile(header + "Acme~Acme" + std::string(300, 'x'));
  ASSERT_TRUE(overlong.has_value());
  EXPECT_EQ(profileString(*overlong, psDisplayName).size(), 35u) << "cut at the record's own size";
  EXPECT_EQ(profileString(*overlong, psDatePm), "xxx");
}

TEST(ServerProfiles, TooManyCharactersCannotBeStored) {
  ServerProfile p = acmeProfile();
  p.strings[psDisplayName] = std::string(120, 'n');
  ProfileRecord record;
  EXPECT_FALSE(buildProfileRecord(p, &record));
  EXPECT_FALSE(storeProfile(p));
}

TEST(ServerProfiles, MatchOnGreetingAndSystWithTheirOwnPlacement) {
  ServerProfile p = acmeProfile();
  ProfileRecord record;
  ASSERT_TRUE(buildProfileRecord(p, &record));
  EXPECT_TRUE(profileMatches(record, "220 host acme ftpd release 7", "500 no"));
  p.greetingAnywhere = false;
  ASSERT_TRUE(buildProfileRecord(p, &record));
  EXPECT_FALSE(profileMatches(record, "220 host Acme FTPD", ""));
  EXPECT_TRUE(profileMatches(record, "Acme FTPD at your service", ""));
  p.strings[psSyst] = "215 ACMEOS";
  ASSERT_TRUE(buildProfileRecord(p, &record));
  EXPECT_FALSE(profileMatches(record, "Acme FTPD", "215 UNIX"));
  EXPECT_TRUE(profileMatches(record, "Acme FTPD", "215 AcmeOS 3"));
  p.strings[psGreeting] = p.strings[psSyst] = "";
  ASSERT_TRUE(buildProfileRecord(p, &record));
  EXPECT_FALSE(profileMatches(record, "anything", "anything")) << "a profile needs a pattern";
}

TEST(ServerProfiles, AStoredProfileIdentifiesTheServerAtLogin) {
  LoginPeer peer("220 host Acme FTPD release 7.2 ready", plainLogin("500 SYST unknown", "257 \"ROOT\""));
  LoginSession login(peer.port());
  ASSERT_TRUE(storeProfile(acmeProfile()));
  char value[300] = "";
  GetPrivateProfileString("FTP Server Profiles", "Acme", "", value, sizeof value, "qftp.ini");
  EXPECT_EQ(std::string(value).find("Acme~Acme Server~"), 102u) << "texts only behind the 102 digits";
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  EXPECT_EQ(login.s().serverType, 30);
  EXPECT_EQ(login.hostName(), "Acme Server (version 7.2)");
  EXPECT_EQ(login.s().listingStyle, 1);
  EXPECT_EQ(login.s().wildcards[1], '?');
  using ftpcore::settings::Group;
  EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, Group::Number, FTPNUM_SERVER_NAME_COLUMN), 40);
  EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, Group::Number, FTPNUM_SERVER_DATE_LENGTH), 12);
  EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, Group::Enumeration, FTPE_SERVER_DATE_STYLE), 0x0005);
  EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, Group::Boolean, FTPB_SERVER_DATE_AM_PM), 1);
  EXPECT_EQ(ftpcore::settings::textValue(login.f.settings, FTPS_SERVER_DATE_PM), "PM");
}

TEST(ScrambledPassword, ReadsBackAsTheClearBlock) {
  const BYTE address[4] = {10, 0, 0xDC, 0xFF};
  const BYTE clock[6] = {12, 20, 94, 0, 30, 15};
  std::string text = scramblePassword(address, clock, "open sesame");
  EXPECT_EQ(text.size() % 2, 0u);
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  ClearBlock block = readScrambledPassword(text);
  EXPECT_EQ(std::memcmp(block.bytes, address, 4), 0);
  EXPECT_EQ(std::memcmp(block.bytes + 4, clock, 6), 0);
  EXPECT_EQ(block.bytes[10], 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.bytes + 12), "open sesame");
  EXPECT_EQ(block.bytes[44], 0);
}

TEST(ScrambledPassword, PaddingIsPrintableAndAnUnknownAddressIsMarked) {
  const BYTE none[4] = {0, 0, 0, 0};
  const BYTE clock[6] = {1, 2, 3, 4, 5, 6};
  ClearBlock block = buildClearBlock(none, clock, "pw", 0x5A);
  for (int i = 14; i < 44; ++i) EXPECT_TRUE(block.bytes[i] >= 32 && block.bytes[i] < 127) << i;
  EXPECT_EQ(block.bytes[44], 1);
  ClearBlock back = readScrambledPassword(scramblePassword(none, clock, std::string(31, 'w')));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.bytes + 12), 31), std::string(31, 'w'));
  EXPECT_EQ(back.bytes[43], 0) << "terminated behind a 31-character password";
}

// The server reads what a peer sent: digits end at the first pair that is
// not hexadecimal, so trailing noise changes nothing of the block.
TEST(ScrambledPassword, ReadingEndsAtThePairThatIsNotHex) {
  const BYTE address[4] = {192, 168, 1, 20};
  const BYTE clock[6] = {3, 4, 95, 11, 59, 58};
  std::string text = scramblePassword(address, clock, "tiger");
  ClearBlock clean = readScrambledPassword(text);
  for (const char* noise : {"QQ", "0Z", " 1234", "G0FF"}) {
    ClearBlock noisy = readScrambledPassword(text + noise + std::string(40, 'F'));
    EXPECT_EQ(std::memcmp(noisy.bytes, clean.bytes, sizeof clean.bytes), 0) << noise;
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(clean.bytes + 12), "tiger");
}

TEST(ScrambledPassword, ShortOrDamagedTextGivesZerosOrStaysInside) {
  ClearBlock zero = readScrambledPassword("ABCD");
  for (BYTE b : zero.bytes) EXPECT_EQ(b, 0);
  ClearBlock noise = readScrambledPassword(std::string(1000, 'F'));
  (void)noise;
  ClearBlock odd = readScrambledPassword(std::string(40, 'q'));
  (void)odd;
}

}  // namespace
}  // namespace ftptest

namespace ftptest {
namespace {

using ftpcore::settings::Group;

struct HostFieldsCase {
  WORD type;
  WORD version;
  BYTE partitioned;
  WORD style;
  WORD nameColumn;
  WORD dateColumn;
};

TEST(DefaultHostFields, LoadTheRowOfTheTypeIntoSessionAndSettings) {
  const HostFieldsCase cases[] = {
      {1, 0, 0, 1, 55, 42},   {10, 520, 0, 7, 1, 22}, {10, 510, 0, 7, 1, 27},
      {24, 0, 0, 24, 55, 15}, {24, 0, 1, 25, 1, 26},  {27, 0, 0, 27, 33, 14},
  };
  LoginSession login(1);
  for (const HostFieldsCase& c : cases) {
    login.s().serverType = c.type;
    login.s().serverVersionNumber = c.version;
    login.s().pathFlags[0] = c.partitioned;
    login.s().serverTraits = 0x0620;  // learned at login; kept
    FTPDEFAULTHOSTFIELDS(login.f.handle, &login.f.settings);
    EXPECT_EQ(login.s().listingStyle, c.style) << c.type;
    EXPECT_EQ(login.s().serverTraits & 0x0620, 0x0620) << c.type;
    EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, Group::Number, FTPNUM_SERVER_NAME_COLUMN), c.nameColumn);
    EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, Group::Number, FTPNUM_SERVER_DATE_COLUMN), c.dateColumn);
  }
  ftpcore::settings::setWordValue(login.f.settings, Group::Number, FTPNUM_SERVER_NAME_COLUMN, 77);
  login.s().serverType = 256;
  FTPDEFAULTHOSTFIELDS(login.f.handle, &login.f.settings);
  EXPECT_EQ(login.s().listingStyle, 0) << "row 0 while login sets up";
  EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, Group::Number, FTPNUM_SERVER_NAME_COLUMN), 77);
  FTPDEFAULTHOSTFIELDS(0x4321, &login.f.settings);
}

TEST(HostName, CutsToTheBufferAndIgnoresTheTypeWhenDetectionIsOff) {
  LoginSession login(1);
  login.s().serverType = 23;
  std::strcpy(login.s().serverVersionText, "3.1");
  char name[80];
  EXPECT_EQ(FTPHOSTNAME(login.f.handle, &login.f.settings, name, sizeof name), 1);
  EXPECT_STREQ(name, "IBM/VM Server (version 3.1)");
  EXPECT_EQ(FTPHOSTNAME(login.f.handle, &login.f.settings, name, 18), 1);
  EXPECT_STREQ(name, "IBM/VM Server (ve");
  EXPECT_EQ(FTPHOSTNAME(login.f.handle, &login.f.settings, name, 5), 1);
  EXPECT_STREQ(name, "IBM/");
  login.setBoolean(FTPB_AUTO_DETECT_SERVER, 0);
  EXPECT_EQ(FTPHOSTNAME(login.f.handle, &login.f.settings, name, sizeof name), 0);
  EXPECT_STREQ(name, "FTP Server (version 3.1)");
  EXPECT_EQ(FTPHOSTNAME(0x4321, &login.f.settings, name, sizeof name), 0);
}

}  // namespace
}  // namespace ftptest
