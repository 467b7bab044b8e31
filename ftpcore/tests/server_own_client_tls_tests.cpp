// Our client against our server program with TLS: the login with TLS
// required, PROT P, a file out and back in both data connection styles,
// compared byte for byte; the server's log keeps no password.
#include <gtest/gtest.h>

#include <platform/dos.h>
#include <platform/kernel.h>

#include <filesystem>
#include <string>

#include "server_process.h"
#include "settings/setting_access.h"
#include "support/login_session.h"
#include "test_certificates.h"

namespace servertest {
namespace {

const char* const kUsers =
    "[FTP Server Users]\nalice=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nTLS-REQUIRED=1\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n";

TEST(OwnClientTls, SendsAndFetchesWithTlsRequiredInBothDataStyles) {
  platform::testing::TempFolder keys;
  auto certificates = platform::testing::makeTestCertificates(keys.path());
  ServerProcess server(kUsers, "TLS-CERTIFICATE-FILE=" + certificates.server.certificate +
                                   "\nTLS-KEY-FILE=" + certificates.server.key + "\n");
  ASSERT_TRUE(server.started());
  std::filesystem::create_directories(server.rootFile("pub"));
  for (bool active : {false, true}) {
    SCOPED_TRACE(active ? "active" : "passive");
    ftptest::LoginSession login(WORD(server.port()));
    FTPSETVALUE(login.f.handle, nullptr, FTPSV_TLS_LEVEL, FTPTLS_REQUIRED);
    HGLOBAL block = GlobalAlloc(GHND, DWORD(certificates.authority.size() + 1));
    std::memcpy(GlobalLock(block), certificates.authority.c_str(), certificates.authority.size() + 1);
    GlobalUnlock(block);
    FTPSETVALUE(login.f.handle, nullptr, FTPSV_TLS_CERTIFICATE_FILE, WORD(block));
    GlobalFree(block);
    platform::testing::TempFolder local;
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(3, local.path().c_str()));
    ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
    ASSERT_EQ(login.login(FTPLOGIN_CONNECT | FTPLOGIN_USER | FTPLOGIN_PASS, "alice", "wonder"), 0);
    EXPECT_EQ(FTPGETVALUE(login.f.handle, nullptr, FTPGV_TLS_STATE), FTPTLS_STATE_DATA);
    FTPSETTINGS& settings = login.f.settings;
    login.f.settings.booleans[FTPB_ACTIVE_MODE] = active ? 1 : 0;
    ftpcore::setSettingEnum(settings, FTPE_TRANSFER_METHOD, WORD('I'));
    std::string content = randomBytes(1024 * 1024 + 11, active ? 5 : 6);
    platform::testing::writeFile(local.file("out.bin"), content);
    ASSERT_EQ(FTPSENDFILE(login.f.handle, &settings, "OUT.BIN", nullptr, "mine.bin", nullptr, 0, &login.f.notify), 0);
    EXPECT_TRUE(platform::testing::readFile(server.rootFile("pub/mine.bin")) == content);
    LONG size = -1;
    char remote[] = "mine.bin";
    ASSERT_EQ(FTPRECEIVEFILE(login.f.handle, &settings, "BACK.BIN", nullptr, remote, &size, &login.f.notify), 0)
        << login.s().replyLine;
    EXPECT_TRUE(platform::testing::readFile(local.file("back.bin")) == content);
  }
  EXPECT_EQ(server.logText().find("wonder"), std::string::npos) << "a password reached the log";
  EXPECT_TRUE(server.stop());
}

}  // namespace
}  // namespace servertest
