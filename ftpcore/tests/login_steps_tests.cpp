// The login steps against a scripted peer: the Ondrel clock and the
// scrambled password, prompts, single steps, accounts, passthrough
// servers in both styles, refusals and hostile replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "login/scrambled_password.h"
#include "session/engine_messages.h"
#include "support/login_peer.h"
#include "support/login_session.h"

namespace ftptest {
namespace {

using ftpcore::settings::Group;

const char kUnixSyst[] = "215 UNIX Type: L8";
const char kRootPwd[] = "257 \"/\" is current directory";

bool sent(const LoginPeer& peer, const std::string& command) {
  auto commands = peer.commands();
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

bool anyContains(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

TEST(OndrelGreeting, CarriesTheServerClockAndGetsTheScrambledPassword) {
  LoginPeer peer("220 Ondrel FTP Server version 2.1 ready at Tuesday 12/20/94 10:30:15",
                 plainLogin("215 Ondrel FTP Server", "257 \"C:\\\""));
  LoginSession login(peer.port());
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "letmein"), 0);
  EXPECT_EQ(login.s().bannerType, 15);
  EXPECT_EQ(login.s().serverClockValid, 1);
  const BYTE clock[6] = {12, 20, 94, 10, 30, 15};
  EXPECT_EQ(std::memcmp(login.s().serverClock, clock, 6), 0);

  std::string pass;
  for (const std::string& c : peer.commands())
    if (c.rfind("PASS ", 0) == 0) pass = c.substr(5);
  ASSERT_FALSE(pass.empty());
  EXPECT_EQ(pass.find("letmein"), std::string::npos);
  EXPECT_EQ(pass.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  ftpcore::login::ClearBlock block = ftpcore::login::readScrambledPassword(pass);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.bytes + 12), "letmein");
  EXPECT_EQ(std::memcmp(block.bytes + 4, clock, 6), 0);
  EXPECT_EQ(std::memcmp(block.bytes, login.s().localAddress, 4), 0);

  auto echoes = login.texts(FTPN_COMMAND_ECHO);
  EXPECT_TRUE(anyContains(echoes, "PASS *******"));
  EXPECT_FALSE(anyContains(echoes, "letmein"));
  EXPECT_FALSE(anyContains(echoes, pass));
}

TEST(OndrelGreeting, AnonymousPasswordsAndLongPasswordsGoInClear) {
  const char* greeting = "220 Ondrel FTP Server ready Tuesday 12/20/94 10:30:15";
  {
    LoginPeer peer(greeting, plainLogin("215 Ondrel FTP Server", kRootPwd));
    LoginSession login(peer.port());
    login.setText(FTPS_EMAIL_ADDRESS, "me@example.invalid");
    ASSERT_EQ(login.login(FTPLOGIN_ALL, "anonymous", nullptr), 0);
    EXPECT_TRUE(sent(peer, "PASS me@example.invalid"));
  }
  {
    std::string longPassword(32, 'p');
    LoginPeer peer(greeting, plainLogin("215 Ondrel FTP Server", kRootPwd));
    LoginSession login(peer.port());
    ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", longPassword.c_str()), 0);
    EXPECT_TRUE(sent(peer, "PASS " + longPassword));
    EXPECT_FALSE(anyContains(login.texts(FTPN_COMMAND_ECHO), longPassword));
  }
}

TEST(Prompts, AnonymousWithoutEmailAsksAndSendsAnEmptyAnswer) {
  LoginPeer peer("220 host ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  login.setText(FTPS_USERNAME, "anonymous");
  login.answer({""});
  ASSERT_EQ(login.login(FTPLOGIN_ALL, nullptr, nullptr), 0);
  ASSERT_EQ(login.questions.size(), 1u);
  EXPECT_EQ(login.questions[0].prompt, "Email Address:");
  EXPECT_EQ(login.questions[0].caption, "Ondrel FTP");
  EXPECT_FALSE(login.questions[0].hidden);
  EXPECT_TRUE(sent(peer, "USER anonymous"));
  EXPECT_TRUE(sent(peer, "PASS "));
}

TEST(Prompts, MissingNamesAndPasswordsAreAskedForAndPasswordsAreHidden) {
  LoginPeer peer("220 host ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  login.setText(FTPS_SERVERNAME, "");
  login.answer({"127.0.0.1", "joe", "hush"});
  ASSERT_EQ(login.login(FTPLOGIN_ALL, nullptr, nullptr), 0);
  ASSERT_EQ(login.questions.size(), 3u);
  EXPECT_EQ(login.questions[0].prompt, "Server Name:");
  EXPECT_EQ(login.questions[1].prompt, "Username:");
  EXPECT_EQ(login.questions[2].prompt, "Password:");
  EXPECT_FALSE(login.questions[1].hidden);
  EXPECT_TRUE(login.questions[2].hidden);
  EXPECT_TRUE(sent(peer, "USER joe"));
  EXPECT_TRUE(sent(peer, "PASS hush"));
  EXPECT_STREQ(login.f.settings.hostName, "127.0.0.1");
  EXPECT_STREQ(login.f.settings.userName, "joe");
}

TEST(Prompts, ACancelledQuestionEndsTheLoginAndCloses) {
  LoginPeer peer("220 host ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  login.answer({nullptr});
  EXPECT_EQ(login.login(FTPLOGIN_ALL, "joe", nullptr), 26);
  EXPECT_EQ(LOBYTE(login.s().state), 1);
  EXPECT_EQ(login.f.settings.connected, 0);
  EXPECT_EQ(login.texts(FTPN_STATUS_FINAL).back(), "Login cancelled");
  EXPECT_FALSE(login.f.session->busy);
}

TEST(Prompts, NoQuestionsWithoutFlags127) {
  LoginSession login(1);
  login.setText(FTPS_SERVERNAME, "");
  EXPECT_EQ(login.login(FTPLOGIN_CONNECT | FTPLOGIN_USER | FTPLOGIN_PASS, nullptr, nullptr), 16);
  EXPECT_TRUE(login.questions.empty());
}

TEST(SingleSteps, PassAloneIsSentInAnyState) {
  LoginPeer peer("220 host ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  ASSERT_EQ(login.login(FTPLOGIN_CONNECT, nullptr, nullptr), 0);
  EXPECT_EQ(LOBYTE(login.s().state), 2);
  EXPECT_EQ(login.login(FTPLOGIN_PASS, nullptr, "early"), 0);
  EXPECT_TRUE(sent(peer, "PASS early"));
  EXPECT_EQ(LOBYTE(login.s().state), 9);
}

TEST(SingleSteps, StepsInTheWrongStateAreRefused) {
  LoginPeer peer("220 host ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  EXPECT_EQ(login.login(FTPLOGIN_USER, "joe", nullptr), 28) << "not connected yet";
  ASSERT_EQ(login.login(FTPLOGIN_CONNECT, nullptr, nullptr), 0);
  EXPECT_EQ(login.login(FTPLOGIN_CONNECT, nullptr, nullptr), 1) << "already connected";
  EXPECT_EQ(login.login(FTPLOGIN_USER, "joe", nullptr), 0) << "331: waits for the password";
  EXPECT_EQ(LOBYTE(login.s().state), 7);
  EXPECT_EQ(login.login(FTPLOGIN_USER, "joe", nullptr), 28);
  EXPECT_EQ(login.login(FTPLOGIN_PASS | FTPLOGIN_ACCOUNT, nullptr, "pw"), 0);
  EXPECT_EQ(LOBYTE(login.s().state), 9);
}

TEST(Accounts, AnAccountRequestIsAnswered) {
  auto replies = plainLogin(kUnixSyst, kRootPwd);
  replies[1].lines = "332 Need account for login";
  replies.push_back({"ACCT", "230 Logged in with account"});
  LoginPeer peer("220 host ready", replies);
  LoginSession login(peer.port());
  login.setText(FTPS_ACCOUNT, "dept7");
  ASSERT_EQ(login.login(FTPLOGIN_CONNECT | FTPLOGIN_USER | FTPLOGIN_PASS | FTPLOGIN_ACCOUNT, "joe", "pw"), 0);
  EXPECT_TRUE(sent(peer, "ACCT dept7"));
}

TEST(Accounts, AnAccountTheServerDidNotAskForIsShownAndTheLoginStands) {
  auto replies = plainLogin(kUnixSyst, kRootPwd);
  replies.push_back({"ACCT", "503 Account not needed"});
  LoginPeer peer("220 host ready", replies);
  LoginSession login(peer.port());
  login.setText(FTPS_ACCOUNT, "dept7");
  std::vector<ftpcore::EngineMessage> shown;
  ftpcore::setEngineMessageHandler([&](const ftpcore::EngineMessage& m) { shown.push_back(m); });
  EXPECT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  ftpcore::setEngineMessageHandler(nullptr);
  EXPECT_TRUE(sent(peer, "ACCT dept7"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Ondrel FTP");
  EXPECT_NE(shown[0].text.find("503 Account not needed"), std::string::npos);
  EXPECT_EQ(LOBYTE(login.s().state), 9);
}

TEST(Passthrough, SiteStyleLogsInAtTheFirewallThenAtTheTarget) {
  auto replies = plainLogin("500 SYST not understood", "257 \"C:\\\"");
  replies.push_back({"SITE", "220 Wollongong FTP relayed greeting"});
  LoginPeer peer("220 firewall ready", replies);
  LoginSession login(peer.port());
  login.setBoolean(FTPB_USE_PASSTHROUGH_SERVER, 1);
  login.setText(FTPS_PASSTHROUGH_SERVERNAME, "127.0.0.1");
  login.setText(FTPS_PASSTHROUGH_USERNAME, "guard");
  login.setText(FTPS_PASSTHROUGH_PASSWORD, "gate");
  login.setText(FTPS_SERVERNAME, "target.example");
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  std::vector<std::string> expected = {"USER guard", "PASS gate", "SITE target.example", "USER joe", "PASS pw"};
  auto commands = peer.commands();
  ASSERT_GE(commands.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 5), expected);
  EXPECT_STREQ(login.f.session->workArea, "220 Wollongong FTP relayed greeting");
  EXPECT_EQ(login.s().serverType, 16) << "the relayed greeting identifies the target";
  EXPECT_STREQ(login.f.settings.userName, "joe");
}

TEST(Passthrough, UserAtServerStyleSendsOneUserCommand) {
  LoginPeer peer("220 firewall ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  login.setBoolean(FTPB_USE_PASSTHROUGH_SERVER, 1);
  ftpcore::settings::setWordValue(login.f.settings, Group::Enumeration, FTPE_PASSTHROUGH_SERVER_STYLE, 1);
  login.setText(FTPS_PASSTHROUGH_SERVERNAME, "127.0.0.1");
  login.setText(FTPS_SERVERNAME, "target.example");
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  auto commands = peer.commands();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0], "USER joe@target.example");
  EXPECT_EQ(commands[1], "PASS pw");
  EXPECT_FALSE(sent(peer, "SITE target.example"));
}

TEST(Refusals, AGreetingThatIsNotReadyGives16400) {
  LoginPeer peer("421 Too many users", {});
  LoginSession login(peer.port());
  EXPECT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 16400);
  EXPECT_EQ(LOBYTE(login.s().state), 1);
  EXPECT_EQ(login.f.settings.connected, 0);
  EXPECT_EQ(login.texts(FTPN_STATUS_FINAL).back(), "Connect failed");
}

TEST(Refusals, ARejectedPasswordGives16401AndCloses) {
  auto replies = plainLogin(kUnixSyst, kRootPwd);
  replies[1].lines = "530 Login incorrect.";
  LoginPeer peer("220 host ready", replies);
  LoginSession login(peer.port());
  char collection[256];
  EXPECT_EQ(FTPLOGIN(login.f.handle, &login.f.settings, FTPLOGIN_ALL, nullptr, nullptr, nullptr, nullptr, "joe", "bad",
                     nullptr, collection, sizeof collection, &login.f.notify),
            16401);
  EXPECT_EQ(LOBYTE(login.s().state), 1);
  EXPECT_TRUE(login.f.saw(FTPN_DROPPED));
  EXPECT_EQ(login.texts(FTPN_STATUS_FINAL).back(), "Login failed");
  WORD used;
  std::memcpy(&used, collection, 2);
  EXPECT_EQ(std::string(collection + 2, used - 2), "530 Login incorrect.\r\n");
}

TEST(Collection, KeepsTheLinesOfTheLastStepThatFit) {
  auto replies = plainLogin(kUnixSyst, kRootPwd);
  replies[1].lines = "230-Welcome\n230-to the host\n230 Logged in";
  LoginPeer peer("220 host ready", replies);
  LoginSession login(peer.port());
  char collection[40];
  ASSERT_EQ(FTPLOGIN(login.f.handle, &login.f.settings, FTPLOGIN_CONNECT | FTPLOGIN_USER | FTPLOGIN_PASS, nullptr,
                     nullptr, nullptr, nullptr, "joe", "pw", nullptr, collection, sizeof collection, &login.f.notify),
            0);
  WORD used;
  std::memcpy(&used, collection, 2);
  EXPECT_EQ(std::string(collection + 2, used - 2), "230-Welcome\r\n230-to the host\r\n");
}

TEST(HostileReplies, OverlongGreetingsAndPathsStayInsideTheSession) {
  std::string greeting = "220 " + std::string(400, 'G');
  std::string pwd = "257 \"/" + std::string(300, 'd') + "\"";
  LoginPeer peer(greeting, plainLogin("215 UNIX " + std::string(300, 'x') + "BSD-44", pwd));
  LoginSession login(peer.port());
  EXPECT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  EXPECT_EQ(std::strlen(login.f.session->workArea), 131u);
  EXPECT_STREQ(login.s().currentDirectory, "") << "too long to keep";
  EXPECT_LE(std::strlen(login.s().serverVersionText), 20u);
}

TEST(HostileReplies, OndrelGreetingWithADamagedDate) {
  LoginPeer peer("220 Ondrel FTP Server version (((((((((((((((((((((((((( Monday xx/ 2/9x ab:cd:ef  ",
                 plainLogin("215 Ondrel FTP Server", "257 \"C:\\\""));
  LoginSession login(peer.port());
  EXPECT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  EXPECT_EQ(login.s().serverClockValid, 1);
  const BYTE clock[6] = {0, 2, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(login.s().serverClock, clock, 6), 0);
}

TEST(Logout, QuitsClosesAndRefusesWhatNoLongerApplies) {
  LoginPeer peer("220 host ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  EXPECT_EQ(FTPLOGOUT(login.f.handle, &login.f.settings, &login.f.notify), 0);
  EXPECT_TRUE(sent(peer, "QUIT"));
  EXPECT_EQ(LOBYTE(login.s().state), 1);
  EXPECT_EQ(login.s().serverType, 0);
  EXPECT_EQ(login.f.settings.connected, 0);
  EXPECT_EQ(login.f.settings.loggedIn, 0);
  EXPECT_EQ(login.texts(FTPN_STATUS_FINAL).back(), "Disconnected");
  EXPECT_EQ(FTPLOGOUT(login.f.handle, &login.f.settings, &login.f.notify), 2);
  EXPECT_EQ(FTPDISCONNECT(login.f.handle, &login.f.settings, &login.f.notify), 28);
  EXPECT_EQ(FTPLOGOUT(0x1234, &login.f.settings, &login.f.notify), 19);
  EXPECT_EQ(FTPDISCONNECT(0x1234, &login.f.settings, &login.f.notify), 19);
}

TEST(Logout, DisconnectDropsAConnectedSession) {
  LoginPeer peer("220 host ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  ASSERT_EQ(login.login(FTPLOGIN_CONNECT, nullptr, nullptr), 0);
  EXPECT_EQ(FTPDISCONNECT(login.f.handle, &login.f.settings, &login.f.notify), 0);
  EXPECT_EQ(LOBYTE(login.s().state), 1);
  EXPECT_TRUE(login.f.saw(FTPN_DROPPED));
  EXPECT_FALSE(sent(peer, "QUIT"));
}

}  // namespace
}  // namespace ftptest

namespace ftptest {
namespace {

TEST(QuietProbes, WithoutCommandDisplaySystAndAborAreNotShown) {
  LoginPeer peer("220 host ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  login.setBoolean(FTPB_DISPLAY_USER_COMMANDS, 0);
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  auto replies = login.texts(FTPN_SERVER_REPLY);
  EXPECT_FALSE(anyContains(replies, "215 UNIX"));
  EXPECT_FALSE(anyContains(replies, "225 ABOR"));
  EXPECT_TRUE(anyContains(replies, "257 \"/\""));
  EXPECT_TRUE(login.texts(FTPN_COMMAND_ECHO).empty());
}

TEST(Logout, AfterATimeoutDisconnectsWithoutQuit) {
  LoginPeer peer("220 host ready", plainLogin(kUnixSyst, kRootPwd));
  LoginSession login(peer.port());
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  login.s().timedOut = 1;
  EXPECT_EQ(FTPLOGOUT(login.f.handle, &login.f.settings, &login.f.notify), 0);
  EXPECT_EQ(LOBYTE(login.s().state), 1);
  EXPECT_FALSE(sent(peer, "QUIT"));
}

}  // namespace
}  // namespace ftptest
