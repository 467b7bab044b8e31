// FTPLOGIN, the server paths and FTPLOGOUT against Debian's vsftpd on
// 127.0.0.1. vsftpd serves anonymous users here; "ftp" is its second
// anonymous name, which this client treats as a named user (password from
// PASSWORD, shown as stars). Logins of real accounts run against the
// scripted peer instead, since a test cannot make system accounts.
#include <gtest/gtest.h>

#include <string>

#include "support/login_session.h"
#include "support/login_vsftpd.h"

namespace ftptest {
namespace {

using ftpcore::settings::Group;

class VsftpdLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << "vsftpd did not start";
    ASSERT_NE(login.f.handle, 0);
  }
  LoginVsftpd server;
  LoginSession login{server.port()};
};

TEST_F(VsftpdLogin, AnonymousIsAUnixServerAtItsRoot) {
  login.setText(FTPS_EMAIL_ADDRESS, "guest@example.invalid");
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "anonymous", nullptr), 0);
  EXPECT_EQ(LOBYTE(login.s().state), 9);
  EXPECT_EQ(login.s().serverType, 1);
  EXPECT_EQ(login.s().listingStyle, 1);
  // Run as the launching user, vsftpd does not change its root.
  std::string directory = login.s().currentDirectory;
  EXPECT_EQ(directory.substr(0, 5), "/tmp/");
  EXPECT_EQ(directory.substr(directory.size() - 5), "/root");
  EXPECT_TRUE(login.s().serverTraits & 0x0020) << "vsftpd answers ABOR with 225";
  EXPECT_EQ(login.hostName(), "Unix Server");
  EXPECT_EQ(login.f.settings.connected, 1);
  EXPECT_EQ(login.f.settings.loggedIn, 1);
  EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, Group::Number, FTPNUM_SERVER_TYPE), 1);
  EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, Group::Number, FTPNUM_SERVER_NAME_COLUMN), 55);
  EXPECT_EQ(login.s().defaultColumns, 1);
  EXPECT_TRUE(login.f.saw(FTPN_LOGGED_IN));
  EXPECT_TRUE(login.f.saw(FTPN_CONNECTED));
  EXPECT_NE(ftpcore::settings::statusValue(login.f.settings, FTPV_TIME_SINCE_LOGIN), 0u);
  EXPECT_EQ(login.texts(FTPN_OUTPUT).back(), "Assuming Unix Server");
  EXPECT_EQ(login.texts(FTPN_STATUS_FINAL).back(), "Logged in to server");
  EXPECT_FALSE(login.s().busy);
}

TEST_F(VsftpdLogin, ANamedUsersPasswordIsEchoedAsStars) {
  login.setText(FTPS_PASSWORD, "guest@example.invalid");
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "ftp", nullptr), 0);
  bool stars = false;
  for (const std::string& echo : login.texts(FTPN_COMMAND_ECHO)) {
    EXPECT_EQ(echo.find("guest@example.invalid"), std::string::npos) << echo;
    stars = stars || echo == "PASS " + std::string(21, '*');
  }
  EXPECT_TRUE(stars);
  EXPECT_STREQ(login.f.settings.userName, "ftp");
}

TEST_F(VsftpdLogin, ARefusedPasswordFailsTheLoginAndCloses) {
  EXPECT_EQ(login.login(FTPLOGIN_ALL, "anonymous", kRefusedAddress), 16401);
  EXPECT_EQ(LOBYTE(login.s().state), 1);
  EXPECT_EQ(std::string(login.s().replyLine, 3), "530");
  EXPECT_EQ(login.f.settings.connected, 0);
  EXPECT_EQ(login.texts(FTPN_STATUS_FINAL).back(), "Login failed");
}

TEST_F(VsftpdLogin, MovesDownAndUpAndIsRefusedAMissingDirectory) {
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "anonymous", "guest@example.invalid"), 0);
  std::string root = login.s().currentDirectory;
  login.s().pathDepth = 1;  // as the directory retrieval would have counted it
  EXPECT_EQ(FTPSETHOSTPATH(login.f.handle, &login.f.settings, 1, "sub", &login.f.notify), 0);
  EXPECT_EQ(login.s().currentDirectory, root + "/sub");
  login.s().pathDepth = 2;
  EXPECT_EQ(FTPSETHOSTPATH(login.f.handle, &login.f.settings, -1, "", &login.f.notify), 0);
  EXPECT_EQ(std::string(login.s().replyLine, 3), "250");
  login.s().pathDepth = 1;
  EXPECT_EQ(FTPSETHOSTPATH(login.f.handle, &login.f.settings, 1, "missing", &login.f.notify), 16402);
  EXPECT_EQ(std::string(login.s().replyLine, 3), "550");
  EXPECT_EQ(FTPSETHOSTPATH(login.f.handle, &login.f.settings, 255, (root + "/sub").c_str(), &login.f.notify), 0);
  EXPECT_EQ(login.s().currentDirectory, root + "/sub");
}

TEST_F(VsftpdLogin, LogoutQuitsAndLoginStartsAgain) {
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "anonymous", "guest@example.invalid"), 0);
  EXPECT_EQ(FTPLOGOUT(login.f.handle, &login.f.settings, &login.f.notify), 0);
  EXPECT_EQ(std::string(login.s().replyLine, 3), "221");
  EXPECT_EQ(LOBYTE(login.s().state), 1);
  EXPECT_EQ(login.f.settings.loggedIn, 0);
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "anonymous", "guest@example.invalid"), 0);
  EXPECT_EQ(FTPDISCONNECT(login.f.handle, &login.f.settings, &login.f.notify), 0);
  EXPECT_EQ(LOBYTE(login.s().state), 1);
}

}  // namespace
}  // namespace ftptest
