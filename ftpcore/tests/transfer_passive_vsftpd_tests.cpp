// Files out and back through vsftpd in each data connection style: the
// default passive mode against a server that allows only passive mode,
// the fallback to PORT against one that refuses it, and ACTIVE-MODE; EPSV
// where vsftpd lists it in its answer to FEAT.
// Either stack; the files are compared byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "control/feature_request.h"
#include "transfer_fixture.h"

namespace ftptest {
namespace {

constexpr char kPassiveOnly[] = "port_enable=NO\npasv_enable=YES\npasv_address=127.0.0.1\n";
constexpr char kActiveOnly[] = "port_enable=YES\npasv_enable=NO\n";

struct Style {
  const char* name;
  const char* serverLines;
  bool activeMode;
  Stack stack;
  bool askFeatures = false;           // FEAT first, as login does: EPSV where vsftpd lists it
  const char* dataCommand = nullptr;  // the command that set up each data connection
};

const Style kStyles[] = {
    {"PassiveAgainstPassiveOnly", kPassiveOnly, false, Stack::Winsock},
    {"PassiveAgainstPassiveOnlyJsb", kPassiveOnly, false, Stack::Jsb},
    {"PassiveFallsBackToPort", kActiveOnly, false, Stack::Winsock},
    {"PassiveFallsBackToPortJsb", kActiveOnly, false, Stack::Jsb},
    {"ActiveModeSetting", kActiveOnly, true, Stack::Winsock},
    {"ExtendedPassiveAgainstPassiveOnly", kPassiveOnly, false, Stack::Winsock, true, "EPSV"},
    {"ExtendedPassiveAgainstPassiveOnlyJsb", kPassiveOnly, false, Stack::Jsb, true, "EPSV"},
    // vsftpd lists no EPSV where it allows no passive mode.
    {"ExtendedPassiveNotListedFallsBackToPort", kActiveOnly, false, Stack::Winsock, true, "PORT"},
};

class DataStyle : public TransferTest, public ::testing::WithParamInterface<Style> {
 protected:
  DataStyle() : TransferTest(0, GetParam().stack, GetParam().serverLines) {}
};

TEST_P(DataStyle, FilesGoOutAndComeBackUnchanged) {
  setBool(FTPB_ACTIVE_MODE, GetParam().activeMode);
  if (GetParam().askFeatures) {
    ASSERT_EQ(ftpcore::askServerFeatures(s(), &f.settings, nullptr), 0);
  }
  setBool(FTPB_DISPLAY_USER_COMMANDS, true);
  std::mt19937 generator(27);
  for (size_t size : {size_t(0), size_t(1), size_t(3) << 20}) {
    std::string bytes(size, 0);
    for (char& c : bytes) c = char(generator());
    writeHostFile(local("out.bin"), bytes);
    ASSERT_EQ(send("OUT.BIN", "copy.bin"), 0) << size;
    EXPECT_TRUE(hostFileText(remote("copy.bin")) == bytes) << size;
    ASSERT_EQ(receive("copy.bin", "BACK.BIN"), 0) << size;
    EXPECT_TRUE(hostFileText(local("back.bin")) == bytes) << size;
  }
  if (const char* command = GetParam().dataCommand) {
    int used = 0;
    for (const Notice& n : f.notices) used += n.code == FTPN_COMMAND_ECHO && n.text.rfind(command, 0) == 0;
    EXPECT_EQ(used, 6) << command;  // three files out and back
  }
  expectSessionUsable();
}

INSTANTIATE_TEST_SUITE_P(Vsftpd, DataStyle, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<Style>& style) { return std::string(style.param.name); });

}  // namespace
}  // namespace ftptest
