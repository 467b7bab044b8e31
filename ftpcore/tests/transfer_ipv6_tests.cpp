// Files out and back through vsftpd listening on ::1: EPSV against a
// server that allows only passive mode (it refuses EPRT), EPRT after a
// server that allows only active mode refused EPSV, and by ACTIVE-MODE, with the host typed as an address, in brackets
// and as "localhost" (which must reach ::1 first). Files compared byte for byte. Skipped with a message where the
// machine has no ::1.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/session_fixture.h"
#include "support/vsftpd_server.h"
#include "transfer_fixture.h"
#include "transport/control_connection.h"

namespace ftptest {
namespace {

const std::string kPassiveOnly6 = std::string(kVsftpdOnIpv6) + "port_enable=NO\npasv_enable=YES\n";
const std::string kActiveOnly6 = std::string(kVsftpdOnIpv6) + "port_enable=YES\npasv_enable=NO\n";

struct Style6 {
  const char* name;
  const std::string* serverLines;
  bool activeMode;
  const char* host;
};

const Style6 kStyles6[] = {
    {"EpsvAgainstPassiveOnly", &kPassiveOnly6, false, "::1"}, {"EpsvBracketed", &kPassiveOnly6, false, "[::1]"},
    {"EpsvByLocalhost", &kPassiveOnly6, false, "localhost"},  {"EprtAfterEpsvIsRefused", &kActiveOnly6, false, "::1"},
    {"EprtByActiveMode", &kActiveOnly6, true, "::1"},
};

class DataStyle6 : public TransferTest, public ::testing::WithParamInterface<Style6> {
 protected:
  DataStyle6() : TransferTest(0, Stack::Winsock, *GetParam().serverLines) {}
  void SetUp() override {
    if (!freeLoopbackPort6()) GTEST_SKIP() << "this machine has no IPv6 loopback ([::1])";
    TransferTest::SetUp();
  }
  const char* host() const override { return GetParam().host; }
};

TEST_P(DataStyle6, FilesGoOutAndComeBackUnchanged) {
  ASSERT_EQ(s().controlV6, 1) << "the control connection is not IPv6";
  setBool(FTPB_ACTIVE_MODE, GetParam().activeMode);
  std::mt19937 generator(6);
  for (size_t size : {size_t(0), size_t(1), size_t(2) << 20}) {
    std::string bytes(size, 0);
    for (char& c : bytes) c = char(generator());
    writeHostFile(local("out.bin"), bytes);
    ASSERT_EQ(send("OUT.BIN", "copy.bin"), 0) << size;
    EXPECT_TRUE(hostFileText(remote("copy.bin")) == bytes) << size;
    ASSERT_EQ(receive("copy.bin", "BACK.BIN"), 0) << size;
    EXPECT_TRUE(hostFileText(local("back.bin")) == bytes) << size;
  }
  expectSessionUsable();
}

INSTANTIATE_TEST_SUITE_P(Vsftpd6, DataStyle6, ::testing::ValuesIn(kStyles6),
                         [](const ::testing::TestParamInfo<Style6>& style) { return std::string(style.param.name); });

// "localhost" is tried IPv6 first, then IPv4: a server on 127.0.0.1 alone
// is still reached, over IPv4.
class Localhost4 : public TransferTest {
 protected:
  const char* host() const override { return "localhost"; }
};

TEST_F(Localhost4, ReachesAnIpv4OnlyServerAfterIpv6IsRefused) {
  EXPECT_EQ(s().controlV6, 0);
  writeHostFile(local("out.bin"), "four\n");
  ASSERT_EQ(send("OUT.BIN", "four.txt"), 0);
  EXPECT_EQ(hostFileText(remote("four.txt")), "four\n");
}

// JSB's calls carry IPv4 only: an IPv6 host is refused with the library's
// "address family not supported", and no socket is left open.
TEST(JsbIpv6, AnIpv6HostIsRefusedAsAFamilyTheLibraryCannotCarry) {
  SessionFixture f(Stack::Jsb);
  f.session->notify = &f.notify;
  for (const char* host : {"::1", "[::1]:2121"}) {
    SCOPED_TRACE(host);
    short result = ftpcore::openControlConnection(*f.session, &f.settings, host, &f.notify);
    EXPECT_EQ(result, JSB_EAFNOSUPPORT + FTPERR_JSB_BIAS);
    EXPECT_EQ(f.session->controlSocket, -1);
    char text[256] = "";
    FTPGETERRORSTRING(f.handle, result, text, sizeof text);
    EXPECT_NE(std::string(text).find("family not supported"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace ftptest
