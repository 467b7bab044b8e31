// FEAT after login: the reply's lines into the session's feature record,
// what vsftpd lists, and servers that do not know FEAT, or answer it with
// something other than a feature list, served with the basic commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session/server_features.h"
#include "support/login_session.h"
#include "support/scripted_peer.h"
#include "transfer_peer.h"

namespace ftptest {
namespace {

using ftpcore::ServerFeatures;

struct FeatureCase {
  const char* line;
  WORD offers;
  WORD facts;
  WORD factsOn;
};

TEST(FeatureLines, EachLineNamesItsFeatureAndNothingElse) {
  using namespace ftpcore;
  const FeatureCase cases[] = {
      {" EPSV", kFeatureEpsv, 0, 0},
      {" EPRT", kFeatureEprt, 0, 0},
      {" SIZE", kFeatureSize, 0, 0},
      {" mdtm", kFeatureMdtm, 0, 0},  // names are not case-sensitive
      {"SIZE", kFeatureSize, 0, 0},   // a server that leaves out the space
      {" UTF8", kFeatureUtf8, 0, 0},
      {" REST STREAM", kFeatureRestStream, 0, 0},
      {" REST", 0, 0, 0},  // restarts of another mode than the stream
      {" REST BLOCK", 0, 0, 0},
      {" AUTH TLS", kFeatureAuthTls, 0, 0},
      {" AUTH SSL;TLS-C;TLS", kFeatureAuthTls, 0, 0},
      {" AUTH SSL", 0, 0, 0},
      {" AUTH TLS-C", 0, 0, 0},
      {" PBSZ", kFeaturePbsz, 0, 0},
      {" PROT", kFeatureProt, 0, 0},
      {" MLST type*;size*;modify*;perm;unique;", kFeatureMlst,
       kFactType | kFactSize | kFactModify | kFactPerm | kFactUnique, kFactType | kFactSize | kFactModify},
      {" MLST Type*;UNIX.mode;Size", kFeatureMlst, kFactType | kFactSize, kFactType},  // last fact without ';'
      {" MLST", kFeatureMlst, 0, 0},
      {" MLST ;;*;sizes*;typ;", kFeatureMlst, 0, 0},  // empty and unknown facts
      {" EPSVX", 0, 0, 0},                            // a longer name is another feature
      {" TVFS", 0, 0, 0},
      {"211-Features:", 0, 0, 0},  // the reply's first and last lines
      {"211 End", 0, 0, 0},
      {"211", 0, 0, 0},
      {"", 0, 0, 0},
      {"    ", 0, 0, 0},
  };
  for (const FeatureCase& c : cases) {
    SCOPED_TRACE(c.line);
    ServerFeatures features{};
    readFeatureLine(features, c.line);
    EXPECT_EQ(features.offers, c.offers);
    EXPECT_EQ(features.mlstFacts, c.facts);
    EXPECT_EQ(features.mlstFactsOn, c.factsOn);
  }
  ServerFeatures features{};
  readFeatureLine(features, nullptr);
  EXPECT_EQ(features.offers, 0);
}

using Peer = ScriptedPeer;

// A whole login whose FEAT is answered with `answer`.
std::vector<Peer::Step> loginWith(std::vector<Peer::Step> feat) {
  std::vector<Peer::Step> script{
      Peer::send("220 hi\r\n"), Peer::expect("USER"), Peer::send("331 pw\r\n"),           Peer::expect("PASS"),
      Peer::send("230 in\r\n"), Peer::expect("SYST"), Peer::send("215 UNIX Type: L8\r\n")};
  script.insert(script.end(), feat.begin(), feat.end());
  std::vector<Peer::Step> rest{Peer::expect("PWD"), Peer::send("257 \"/\"\r\n"), Peer::expect("ABOR"),
                               Peer::send("225 none\r\n")};
  script.insert(script.end(), rest.begin(), rest.end());
  return script;
}

struct ScriptedAnswer {
  const char* name;
  std::vector<Peer::Step> feat;
  WORD offers;
  bool listed;
};

// Whatever the server answers, the login goes on to PWD and succeeds; only
// a 211 feature list offers anything.
TEST(FeatureRequest, OnlyAFeatureListOffersAnythingAndTheLoginGoesOn) {
  using namespace ftpcore;
  const ScriptedAnswer answers[] = {
      {"feature list",
       {Peer::expect("FEAT"),
        Peer::send("211-Features:\r\n EPSV\r\n SIZE\r\n MLST type*;size;\r\n UTF8\r\n211 End\r\n")},
       kFeatureEpsv | kFeatureSize | kFeatureMlst | kFeatureUtf8,
       true},
      {"an empty list", {Peer::expect("FEAT"), Peer::send("211 No features\r\n")}, 0, true},
      {"not understood", {Peer::expect("FEAT"), Peer::send("500 FEAT not understood\r\n")}, 0, false},
      // A refusal whose text looks like feature lines offers nothing.
      {"a refusal with lines", {Peer::expect("FEAT"), Peer::send("502-No.\r\n EPSV\r\n SIZE\r\n502 No\r\n")}, 0, false},
      {"the scripted peer's own 502", {}, 0, false},
  };
  for (const ScriptedAnswer& a : answers) {
    SCOPED_TRACE(a.name);
    Peer peer(loginWith(a.feat));
    LoginSession login(peer.port());
    ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
    EXPECT_EQ(FTPGETVALUE(login.f.handle, &login.f.settings, FTPGV_SERVER_FEATURES), a.offers);
    EXPECT_TRUE(serverFeatures(login.s()).asked);
    EXPECT_EQ(serverFeatures(login.s()).listed, a.listed);
    EXPECT_STREQ(login.s().currentDirectory, "/");
    EXPECT_TRUE(peer.followedScript());
  }
}

// FTPSV_ASK_FEATURES 0: a script that expects FEAT sees PWD instead.
TEST(FeatureRequest, TurnedOffSendsNoFeat) {
  for (WORD ask : {WORD(1), WORD(0)}) {
    SCOPED_TRACE(ask);
    Peer peer(loginWith({Peer::expect("FEAT"), Peer::send("211-Features:\r\n EPSV\r\n211 End\r\n")}));
    LoginSession login(peer.port());
    EXPECT_EQ(FTPGETVALUE(login.f.handle, &login.f.settings, FTPGV_ASK_FEATURES), 1);
    FTPSETVALUE(login.f.handle, &login.f.settings, FTPSV_ASK_FEATURES, ask);
    EXPECT_EQ(FTPGETVALUE(login.f.handle, &login.f.settings, FTPGV_ASK_FEATURES), ask);
    login.login(FTPLOGIN_ALL, "joe", "pw");
    EXPECT_EQ(peer.followedScript(), ask == 1);
    EXPECT_EQ(FTPGETVALUE(login.f.handle, &login.f.settings, FTPGV_SERVER_FEATURES), ask ? FTPFEAT_EPSV : 0);
  }
}

// vsftpd lists EPSV only where it allows passive mode.
constexpr char kPassiveAllowed[] = "pasv_enable=YES\npasv_address=127.0.0.1\n";

// The probe is shown like SYST: with the commands when the user asked
// to see them, else not at all.
TEST(FeatureRequest, VsftpdListsItsExtensionsAndNoMachineListing) {
  WritableVsftpd server(0, kPassiveAllowed);
  ASSERT_TRUE(server.running());
  for (WORD shown : {WORD(1), WORD(0)}) {
    SCOPED_TRACE(shown);
    LoginSession login(server.port());
    login.setBoolean(FTPB_DISPLAY_USER_COMMANDS, shown);
    login.setText(FTPS_EMAIL_ADDRESS, "guest@example.invalid");
    ASSERT_EQ(login.login(FTPLOGIN_ALL, "anonymous", nullptr), 0);
    const WORD offers = FTPGETVALUE(login.f.handle, &login.f.settings, FTPGV_SERVER_FEATURES);
    for (WORD offered : {FTPFEAT_EPSV, FTPFEAT_EPRT, FTPFEAT_SIZE, FTPFEAT_MDTM, FTPFEAT_REST_STREAM})
      EXPECT_TRUE(offers & offered) << offered;
    for (WORD missing : {FTPFEAT_MLST, FTPFEAT_AUTH_TLS}) EXPECT_FALSE(offers & missing) << missing;
    bool sawFeatureLine = false;
    for (const std::string& reply : login.texts(FTPN_SERVER_REPLY)) sawFeatureLine = sawFeatureLine || reply == " EPSV";
    EXPECT_EQ(sawFeatureLine, shown == 1);
    const std::vector<std::string> echoes = login.texts(FTPN_COMMAND_ECHO);
    EXPECT_EQ(std::count(echoes.begin(), echoes.end(), "FEAT"), shown);
    // What a server offered ends with its connection.
    ASSERT_EQ(FTPLOGOUT(login.f.handle, &login.f.settings, nullptr), 0);
    EXPECT_EQ(FTPGETVALUE(login.f.handle, &login.f.settings, FTPGV_SERVER_FEATURES), 0);
  }
}

}  // namespace
}  // namespace ftptest
