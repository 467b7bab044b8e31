// The command families against real servers on 127.0.0.1: our own
// ftpserver and Debian's vsftpd, each logged in through open.
#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>

#include <platform/kernel.h>

#include "command_fixture.h"
#include "settings/record_access.h"

namespace ftptest {

namespace {

class CommandPeerTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    peer = makePeer(GetParam());
    ASSERT_TRUE(peer->running()) << GetParam() << " did not start";
    c.setNumber(FTPNUM_PORT_NUMBER, peer->port());
  }
  void TearDown() override {
    if (c.f.settings.connected) c.run("quit");
  }
  void logIn() {
    ASSERT_EQ(c.run("open 127.0.0.1 " + peer->user() + " " + peer->password()), 0) << c.errors();
    ASSERT_TRUE(c.f.settings.loggedIn);
  }
  std::string remote(const std::string& name) const { return peer->file(name); }

  std::unique_ptr<CommandPeer> peer;
  CommandSession c;
};

TEST_P(CommandPeerTest, OpenUserAndCloseWithQuestions) {
  c.setBoolean(FTPB_PROMPT_USER, true);
  std::string user = peer->user(), password = peer->password();
  // Cancelling the user name ends quietly, still connected.
  c.answer({nullptr});
  EXPECT_EQ(c.run("open 127.0.0.1"), 0);
  ASSERT_EQ(c.asked.size(), 1u);
  EXPECT_EQ(c.asked[0].prompt, "Username:");
  EXPECT_TRUE(c.f.settings.connected);
  EXPECT_FALSE(c.f.settings.loggedIn);
  EXPECT_EQ(c.run("open 127.0.0.1"), 32);
  // user asks for what is missing; a password is asked hidden, an e-mail address visibly.
  c.asked.clear();
  c.answer({password.c_str()});
  EXPECT_EQ(c.run("user " + user), 0) << c.errors();
  ASSERT_EQ(c.asked.size(), 1u);
  bool anonymous = user == "anonymous";
  EXPECT_EQ(c.asked[0].prompt, anonymous ? "Email Address:" : "Password:");
  EXPECT_EQ(c.asked[0].hidden, !anonymous);
  EXPECT_TRUE(c.f.settings.loggedIn);
  EXPECT_EQ(c.run("user x"), 42);
  EXPECT_EQ(c.run("close"), 0);
  EXPECT_FALSE(c.f.settings.connected);
  EXPECT_FALSE(c.f.settings.loggedIn);
  EXPECT_EQ(c.run("close"), 2);
  // Everything on the line: no question at all. A later cancel drops the connection.
  c.asked.clear();
  c.answer({nullptr});
  EXPECT_EQ(c.run("open 127.0.0.1 " + user), 0);
  EXPECT_EQ(c.asked.size(), 1u);
  EXPECT_FALSE(c.f.settings.connected);
  c.asked.clear();
  EXPECT_EQ(c.run("open 127.0.0.1 " + user + " " + password), 0) << c.errors();
  EXPECT_TRUE(c.asked.empty());
  EXPECT_TRUE(c.f.settings.loggedIn);
  EXPECT_EQ(c.run("disconnect"), 0);
  EXPECT_FALSE(c.f.settings.connected);
  // Without PROMPT-USER a missing password is not asked for.
  c.setBoolean(FTPB_PROMPT_USER, false);
  EXPECT_EQ(c.run("open 127.0.0.1 " + user), 0);
  EXPECT_TRUE(c.asked.empty());
  EXPECT_FALSE(c.f.settings.loggedIn);
}

TEST_P(CommandPeerTest, VerbCommandsChangeTheServerSide) {
  logIn();
  EXPECT_EQ(c.run("pwd"), 0);
  EXPECT_NE(c.texts(4).back().find("257"), std::string::npos);
  EXPECT_EQ(c.run("md newdir"), 0) << c.errors();
  EXPECT_EQ(c.flags(26), std::vector<uintptr_t>{1});
  EXPECT_TRUE(hostExists(remote("newdir")));
  EXPECT_EQ(c.run("cd newdir"), 0);
  EXPECT_EQ(c.flags(26), std::vector<uintptr_t>{0});
  EXPECT_STREQ(c.f.session->currentDirectory, "newdir");
  EXPECT_EQ(c.run("cd .."), 0);
  EXPECT_EQ(c.run("rd newdir"), 0);
  EXPECT_FALSE(hostExists(remote("newdir")));
  writeHostFile(remote("gone.txt"), "x");
  EXPECT_EQ(c.run("delete gone.txt"), 0);
  EXPECT_FALSE(hostExists(remote("gone.txt")));
  EXPECT_EQ(c.run("system"), 0);
  EXPECT_NE(c.texts(4).back().find("215"), std::string::npos);
  // A refusal is shown once as "Error from server." after the server's own text.
  EXPECT_EQ(c.run("cd no-such-directory"), 0x4000 | 38);
  EXPECT_EQ(c.errors().substr(c.errors().size() - 19), "Error from server.\n");
  EXPECT_FALSE(c.saw(26));
}

TEST_P(CommandPeerTest, TransferTypesSetTheServersType) {
  logIn();
  struct TypeCase {
    const char* line;
    WORD method;
    const char* reply;
  };
  for (TypeCase t : {TypeCase{"binary", 'I', "200"}, TypeCase{"ascii", 'A', "200"}, TypeCase{"tenex", 'L', "200"}}) {
    EXPECT_EQ(c.run(t.line), 0) << t.line;
    EXPECT_EQ(c.enumeration(FTPE_TRANSFER_METHOD), t.method) << t.line;
    EXPECT_TRUE(c.saw(30));
    EXPECT_EQ(c.texts(4).back().substr(0, 3), t.reply) << t.line;
  }
}

TEST_P(CommandPeerTest, GetPutAndAppendWithDispositions) {
  logIn();
  ASSERT_EQ(c.run("binary"), 0);
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + 3);
  writeHostFile(c.clientFile("data.bin"), bytes);
  EXPECT_EQ(c.run("put data.bin"), 0) << c.errors();
  EXPECT_EQ(c.flags(26), std::vector<uintptr_t>{0});
  EXPECT_TRUE(c.saw(34));
  EXPECT_TRUE(c.saw(35));
  EXPECT_TRUE(readHostFile(remote("data.bin")) == bytes);
  EXPECT_EQ(c.run("put data.bin to copy.bin"), 0);
  EXPECT_TRUE(readHostFile(remote("copy.bin")) == bytes);
  // Our server's APPE does not open an existing file yet, so append is
  // checked against vsftpd only.
  std::string appended = bytes;
  if (std::string(GetParam()) == "vsftpd") {
    EXPECT_EQ(c.run("append data.bin copy.bin"), 0) << c.errors();
    appended = bytes + bytes;
  }
  EXPECT_TRUE(readHostFile(remote("copy.bin")) == appended);
  EXPECT_EQ(c.run("get copy.bin back.bin"), 0) << c.errors();
  EXPECT_TRUE(c.saw(25));
  EXPECT_TRUE(readHostFile(c.clientFile("back.bin")) == appended);
  EXPECT_EQ(c.run("get data.bin to back.bin OVERWRITE"), 0);
  EXPECT_TRUE(readHostFile(c.clientFile("back.bin")) == bytes);
  EXPECT_EQ(c.run("get data.bin back.bin append"), 0);
  EXPECT_TRUE(readHostFile(c.clientFile("back.bin")) == bytes + bytes);
  EXPECT_EQ(c.enumeration(FTPE_TRANSFER_DISPOSITION), 'D');
  EXPECT_EQ(c.run("get data.bin into back.bin"), 35);
  EXPECT_EQ(c.run("get a b c d e"), 35);
  EXPECT_EQ(c.run("get no-such-file.bin x.bin"), c.run("get no-such-file.bin x.bin"));
  EXPECT_NE(c.run("get no-such-file.bin x.bin"), 0);
  EXPECT_EQ(c.run("put no-such-file.bin"), 0x2004);
}

TEST_P(CommandPeerTest, MultipleFilesWithWildcardsAndTheContinueMode) {
  logIn();
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.dat"}) writeHostFile(c.clientFile(name), name);
  EXPECT_EQ(c.run("mput *.txt"), 0) << c.errors();
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_EQ(readHostFile(remote(name)), name);
  EXPECT_FALSE(hostExists(remote("d.dat")));
  EXPECT_EQ(c.run("mput *.none"), 4);
  EXPECT_EQ(c.errors(), "Client file does not exist.\n");
  EXPECT_EQ(c.run("mput a b"), 35);
  // With cancel as the disposition an existing server file is a failure:
  // without continue the first one stops the command.
  std::remove(remote("a.txt").c_str());
  std::remove(remote("c.txt").c_str());
  EXPECT_NE(c.run("mput *.txt cancel"), 0);
  EXPECT_TRUE(hostExists(remote("a.txt")));
  EXPECT_FALSE(hostExists(remote("c.txt")));
  EXPECT_EQ(c.run("continue"), 0);
  std::remove(remote("a.txt").c_str());
  c.run("mput *.txt cancel");
  EXPECT_TRUE(hostExists(remote("a.txt")));
  EXPECT_TRUE(hostExists(remote("c.txt")));
  // mget brings every matching name back.
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::remove(c.clientFile(name).c_str());
  EXPECT_EQ(c.run("mget *.txt"), 0) << c.errors();
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_EQ(readHostFile(c.clientFile(name)), name);
  EXPECT_TRUE(c.saw(25));
  EXPECT_NE(c.run("mget *.nothing-matches"), 0x2004);
}

TEST_P(CommandPeerTest, ListingsOfBothSides) {
  logIn();
  writeHostFile(remote("listed.txt"), "12345");
  EXPECT_EQ(c.run("dir"), 0) << c.errors();
  EXPECT_NE(c.output().find("listed.txt"), std::string::npos);
  EXPECT_TRUE(c.saw(34));
  EXPECT_TRUE(c.saw(35));
  EXPECT_EQ(c.run("ls"), 0) << c.errors();
  EXPECT_NE(c.output().find("listed.txt"), std::string::npos);
  writeHostFile(c.clientFile("local.txt"), "x");
  EXPECT_EQ(c.run("ldir"), 0);
  EXPECT_NE(c.output().find("local.txt"), std::string::npos);
  EXPECT_EQ(c.output().find("listed.txt"), std::string::npos);
}

TEST_P(CommandPeerTest, QuoteAndItsRefusals) {
  logIn();
  EXPECT_EQ(c.run("quote NOOP"), 0);
  EXPECT_EQ(c.texts(4).back().substr(0, 3), "200");
  for (const char* verb : {"retr", "LIST", "nlst", "STOR", "stou", "Appe"}) {
    EXPECT_EQ(c.run(std::string("quote ") + verb + " x"), 34);
    EXPECT_EQ(c.errors(), std::string("You cannot quote command '") + verb + "'.\n");
  }
  EXPECT_EQ(c.run("quote BOGUSVERB"), 0x4000 | 38);
  // A line end inside the text would send a second command.
  EXPECT_EQ(c.run("quote NOOP\r\nDELE x"), 35);
}

TEST_P(CommandPeerTest, TypeReceivesIntoATemporaryFile) {
  logIn();
  writeHostFile(remote("shown.txt"), "first\nsecond\n");
  EXPECT_EQ(c.run("type shown.txt"), 0) << c.errors();
  EXPECT_EQ(c.output(), "first\nsecond\n");
  EXPECT_EQ(c.run("type a b"), 35);
  // The temporary file is gone and the settings are back.
  EXPECT_EQ(c.enumeration(FTPE_TRANSFER_METHOD), 'A');
  EXPECT_EQ(c.run("ldir ftp*.tmp"), 0);
  EXPECT_EQ(c.output().find(".tmp"), std::string::npos);
  // The name came from the platform's temporary folder, which is empty again.
  std::filesystem::path temp = std::filesystem::path(PlatformHomeDirectory()) / "temp";
  ASSERT_TRUE(std::filesystem::is_directory(temp));
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

TEST_P(CommandPeerTest, PreviewReceivesAPartOfTheServerFile) {
  logIn();
  writeHostFile(remote("peek.txt"), "seen\n");
  EXPECT_EQ(c.run("preview peek.txt"), 0) << c.errors();
  ASSERT_EQ(c.previews.size(), 1u);
  EXPECT_EQ(c.previews[0].title, "Preview Server File - peek.txt");
  EXPECT_EQ(c.previews[0].text, "seen\r\n");
  EXPECT_EQ(ftpcore::settings::statusValue(c.f.settings, FTPV_RECEIVE_BYTE_LIMIT), 0u);
  std::filesystem::path temp = std::filesystem::path(PlatformHomeDirectory()) / "temp";
  ASSERT_TRUE(std::filesystem::is_directory(temp));
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

// Long names fill mget's name list; the rest does not fit and the command
// fails before anything is received, saying which limit it met.
TEST(CommandMget, NamesThatOverflowTheListEndWithNoMemory) {
  std::unique_ptr<CommandPeer> peer = makePeer("vsftpd");
  ASSERT_TRUE(peer->running());
  CommandSession c;
  c.setNumber(FTPNUM_PORT_NUMBER, peer->port());
  ASSERT_EQ(c.run("open 127.0.0.1 " + peer->user() + " " + peer->password()), 0) << c.errors();
  for (int i = 0; i < 50; ++i) writeHostFile(peer->file(std::to_string(100 + i) + std::string(200, 'n') + ".txt"), "x");
  EXPECT_EQ(c.run("mget *.txt"), 10);
  EXPECT_EQ(c.errors(),
            "The names of the files to fetch do not fit mget's list of 8176 bytes; fetch them in smaller groups.\n"
            "Cannot allocate memory.\n");
  EXPECT_FALSE(c.saw(25));
  EXPECT_EQ(c.run("quit"), 0);
}

INSTANTIATE_TEST_SUITE_P(Peers, CommandPeerTest, ::testing::Values("ftpserver", "vsftpd"));

}  // namespace

}  // namespace ftptest
