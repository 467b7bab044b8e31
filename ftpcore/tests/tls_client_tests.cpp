// The client's TLS through FTPLOGIN and the transfers: against vsftpd with
// ssl_enable (its default require_ssl_reuse holds the data connections to
// the control connection's session), the certificate checks with their
// messages, the levels against a server without TLS, and peers that break
// the handshake after accepting AUTH TLS.
#include <gtest/gtest.h>

#include <platform/dos.h>
#include <platform/kernel.h>
#include <platform/winsock_tls.h>

#include <random>
#include <string>

#include "settings/setting_access.h"
#include "support/login_session.h"
#include "support/scripted_peer.h"
#include "support/vsftpd_server.h"
#include "test_certificates.h"
#include "tls_capture_relay.h"
#include "transfer_fixture.h"

namespace ftptest {
namespace {

using platform::testing::CertificatePair;
using platform::testing::TestCertificates;

constexpr WORD kLoginFlags = FTPLOGIN_CONNECT | FTPLOGIN_USER | FTPLOGIN_PASS;

std::string vsftpdTlsLines(const CertificatePair& pair) {
  return "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\nforce_anon_data_ssl=YES\n"
         "ssl_ciphers=HIGH\nrsa_cert_file=" +
         pair.certificate + "\nrsa_private_key_file=" + pair.key + "\n";
}

// A text handed to FTPSETVALUE in a global block, as a caller hands it.
void setTextValue(FTPHANDLE handle, WORD id, const std::string& text) {
  HGLOBAL block = GlobalAlloc(GHND, DWORD(text.size() + 1));
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  FTPSETVALUE(handle, nullptr, id, WORD(block));
  GlobalFree(block);
}

std::string errorText(FTPHANDLE handle, short code) {
  char text[200] = "";
  FTPGETERRORSTRING(handle, code, text, sizeof text);
  return text;
}

short tlsCode(int wsaError) { return short(wsaError - FTPERR_WINSOCK_BIAS); }

class ClientTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new platform::testing::TempFolder;
    certificates = new TestCertificates(platform::testing::makeTestCertificates(folder->path()));
  }
  static void TearDownTestSuite() {
    delete certificates;
    delete folder;
  }

  // A session aimed at `port` with the TLS level and trust given.
  std::unique_ptr<LoginSession> sessionFor(unsigned short port, WORD level, const std::string& caFile = "",
                                           const std::string& fingerprint = "") {
    auto made = std::make_unique<LoginSession>(port);
    FTPSETVALUE(made->f.handle, nullptr, FTPSV_TLS_LEVEL, level);
    if (!caFile.empty()) setTextValue(made->f.handle, FTPSV_TLS_CERTIFICATE_FILE, caFile);
    if (!fingerprint.empty()) setTextValue(made->f.handle, FTPSV_TLS_FINGERPRINT, fingerprint);
    made->setBoolean(FTPB_DISPLAY_SERVER_TEXT, 0);
    return made;
  }

  static platform::testing::TempFolder* folder;
  static TestCertificates* certificates;
};

platform::testing::TempFolder* ClientTls::folder = nullptr;
TestCertificates* ClientTls::certificates = nullptr;

TEST_F(ClientTls, LogsInListsSendsAndFetchesThroughVsftpdWithTls) {
  WritableVsftpd server(0, vsftpdTlsLines(certificates->server));
  ASSERT_TRUE(server.running());
  auto session = sessionFor(server.port(), FTPTLS_REQUIRED, certificates->authority);
  platform::testing::TempFolder local;
  PlatformDosReset();
  ASSERT_TRUE(PlatformDosMapDrive(3, local.path().c_str()));
  ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
  ASSERT_EQ(session->login(kLoginFlags, "anonymous", "guest@example.invalid"), 0);
  EXPECT_EQ(FTPGETVALUE(session->f.handle, nullptr, FTPGV_TLS_STATE), FTPTLS_STATE_DATA);

  EXPECT_EQ(std::string(FTPGETSTRING(session->f.handle, nullptr, FTPGS_TLS_PEER_FINGERPRINT)),
            certificates->server.fingerprint);

  FTPSETTINGS& settings = session->f.settings;
  ftpcore::setSettingEnum(settings, FTPE_TRANSFER_METHOD, WORD('I'));
  ftpcore::setSettingEnum(settings, FTPE_TRANSFER_DISPOSITION, WORD('D'));
  std::mt19937 generator(28);
  for (size_t size : {size_t(0), size_t(1), size_t(3) << 20}) {
    SCOPED_TRACE(size);
    std::string bytes(size, 0);
    for (char& c : bytes) c = char(generator());
    writeHostFile(local.file("out.bin"), bytes);
    ASSERT_EQ(FTPSENDFILE(session->f.handle, &settings, "OUT.BIN", nullptr, "copy.bin", nullptr, 0, &session->f.notify),
              0)
        << session->s().replyLine;
    EXPECT_TRUE(hostFileText(server.rootFile("copy.bin")) == bytes);
    LONG expected = -1;
    char remoteName[] = "copy.bin";
    ASSERT_EQ(
        FTPRECEIVEFILE(session->f.handle, &settings, "BACK.BIN", nullptr, remoteName, &expected, &session->f.notify), 0)
        << session->s().replyLine;
    EXPECT_TRUE(hostFileText(local.file("back.bin")) == bytes);
  }
  session->f.notices.clear();
  EXPECT_GE(FTPGETHOSTDIRECTORY(session->f.handle, &settings, 0, nullptr, &session->f.notify), 0);
  bool listed = false;
  for (const Notice& n : session->f.notices) listed = listed || n.text.find("copy.bin") != std::string::npos;
  EXPECT_TRUE(listed);
}

// What crosses the wire with PROT P: the control connection and each data
// connection go through relays that keep every byte. vsftpd announces the
// data relay's address (127.0.0.2) and its one passive port; the client
// trusts its certificate by fingerprint, since it names 127.0.0.1.
TEST_F(ClientTls, NoPasswordOrFileContentCrossesInClear) {
  unsigned short passivePort = freeLoopbackPort();
  WritableVsftpd server(0, vsftpdTlsLines(certificates->server) +
                               "port_enable=NO\npasv_enable=YES\npasv_address=127.0.0.2\npasv_min_port=" +
                               std::to_string(passivePort) + "\npasv_max_port=" + std::to_string(passivePort) + "\n");
  ASSERT_TRUE(server.running());
  CaptureRelay control("127.0.0.2", 0, server.port());
  CaptureRelay data("127.0.0.2", passivePort, passivePort);
  ASSERT_NE(control.port(), 0);
  ASSERT_NE(data.port(), 0);
  auto session = sessionFor(control.port(), FTPTLS_REQUIRED, "", certificates->server.fingerprint);
  ftpcore::settings::setText(session->f.settings, FTPS_SERVERNAME, "127.0.0.2", 63);
  platform::testing::TempFolder local;
  PlatformDosReset();
  ASSERT_TRUE(PlatformDosMapDrive(3, local.path().c_str()));
  ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
  const std::string password = "Secret-Word-4711@example.invalid";
  ASSERT_EQ(session->login(kLoginFlags, "anonymous", password.c_str()), 0);
  FTPSETTINGS& settings = session->f.settings;
  ftpcore::setSettingEnum(settings, FTPE_TRANSFER_METHOD, WORD('I'));
  std::string content;
  while (content.size() < 200000) content += "FILE-CONTENT-IN-CLEAR-WOULD-SHOW-HERE ";
  writeHostFile(local.file("out.txt"), content);
  ASSERT_EQ(FTPSENDFILE(session->f.handle, &settings, "OUT.TXT", nullptr, "seen.txt", nullptr, 0, &session->f.notify),
            0);
  LONG size = -1;
  char remoteName[] = "seen.txt";
  ASSERT_EQ(FTPRECEIVEFILE(session->f.handle, &settings, "BACK.TXT", nullptr, remoteName, &size, &session->f.notify),
            0);
  EXPECT_TRUE(hostFileText(local.file("back.txt")) == content);
  FTPLOGOUT(session->f.handle, &settings, &session->f.notify);
  std::string wire = control.captured() + data.captured();
  // The capture works: the one command before TLS is there in clear, and
  // the data relay carried at least the file twice.
  EXPECT_NE(control.captured().find("AUTH TLS"), std::string::npos);
  EXPECT_GE(data.captured().size(), 2 * content.size());
  EXPECT_EQ(wire.find("Secret-Word-4711"), std::string::npos) << "the password crossed in clear";
  EXPECT_EQ(wire.find("FILE-CONTENT-IN-CLEAR"), std::string::npos) << "file content crossed in clear";
  EXPECT_EQ(wire.find("anonymous"), std::string::npos) << "the user name crossed in clear";
}

// What the client makes of vsftpd's certificate: refused with the reason
// named, or taken once trusted.
TEST_F(ClientTls, RefusesBadCertificatesWithTheirReasonAndTakesAPinnedOne) {
  struct Case {
    const char* name;
    const CertificatePair TestCertificates::*served;
    bool trustAuthority;
    bool pin;
    short expected;
    const char* says;
  };
  const Case cases[] = {
      {"another host's", &TestCertificates::otherHost, true, false, tlsCode(WSATLS_EHOSTNAME), "another host name"},
      {"expired", &TestCertificates::expired, true, false, tlsCode(WSATLS_EEXPIRED), "expired"},
      {"self-signed", &TestCertificates::selfSigned, false, false, tlsCode(WSATLS_ESELFSIGNED), "self-signed"},
      {"self-signed, pinned by fingerprint", &TestCertificates::selfSigned, false, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CertificatePair& served = (*certificates).*c.served;
    WritableVsftpd server(0, vsftpdTlsLines(served));
    ASSERT_TRUE(server.running());
    auto session = sessionFor(server.port(), FTPTLS_WHEN_OFFERED, c.trustAuthority ? certificates->authority : "",
                              c.pin ? served.fingerprint : "");
    short result = session->login(kLoginFlags, "anonymous", "guest@example.invalid");
    EXPECT_EQ(result, c.expected) << errorText(session->f.handle, result);
    if (c.expected) {
      EXPECT_NE(errorText(session->f.handle, result).find(c.says), std::string::npos);
      // No fallback to clear text: the connection is gone.
      EXPECT_EQ(session->f.settings.connected, 0);
    }
  }
}

TEST_F(ClientTls, LevelsAgainstAServerWithoutTls) {
  WritableVsftpd server;  // no TLS: it answers AUTH with 530
  ASSERT_TRUE(server.running());
  auto required = sessionFor(server.port(), FTPTLS_REQUIRED, certificates->authority);
  short refused = required->login(kLoginFlags, "anonymous", "guest@example.invalid");
  EXPECT_EQ(refused, FTPERR_TLS_REQUIRED);
  EXPECT_NE(errorText(required->f.handle, refused).find("does not offer TLS"), std::string::npos);
  EXPECT_EQ(required->f.settings.connected, 0);

  auto offered = sessionFor(server.port(), FTPTLS_WHEN_OFFERED, certificates->authority);
  ASSERT_EQ(offered->login(kLoginFlags, "anonymous", "guest@example.invalid"), 0);
  EXPECT_EQ(FTPGETVALUE(offered->f.handle, nullptr, FTPGV_TLS_STATE), FTPTLS_STATE_CLEAR);
  bool noted = false;
  for (const std::string& line : offered->texts(FTPN_OUTPUT))
    noted = noted || line.find("does not offer TLS") != std::string::npos;
  EXPECT_TRUE(noted) << "the fall-back to clear text is shown";
}

// A server that refuses AUTH TLS under "required" never sees the login, and
// a peer that accepts AUTH TLS and then breaks the handshake never gets
// clear text, at any level that asks for TLS.
TEST_F(ClientTls, NothingOfTheLoginGoesOutWithoutTls) {
  using Step = ScriptedPeer::Step;
  using P = ScriptedPeer;
  struct Case {
    const char* name;
    WORD level;
    std::vector<Step> script;
    short expected;
  };
  std::vector<Case> cases;
  cases.push_back({"AUTH refused, required",
                   FTPTLS_REQUIRED,
                   {P::send("220 ready\r\n"), P::expect("AUTH TLS"), P::send("502 no TLS here\r\n"), P::awaitRelease()},
                   FTPERR_TLS_REQUIRED});
  cases.push_back({"garbage after 234, when offered",
                   FTPTLS_WHEN_OFFERED,
                   {P::send("220 ready\r\n"), P::expect("AUTH TLS"), P::send("234 go ahead\r\n"),
                    P::send("200 this is not a TLS record at all\r\n"), P::awaitRelease()},
                   tlsCode(WSATLS_ENOTTLS)});
  cases.push_back({"dropped during the handshake, when offered",
                   FTPTLS_WHEN_OFFERED,
                   {P::send("220 ready\r\n"), P::expect("AUTH TLS"), P::send("234 go ahead\r\n"), P::close()},
                   tlsCode(WSATLS_EDROPPED)});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer(std::move(c.script));
    auto session = sessionFor(peer.port(), c.level, certificates->authority);
    ftpcore::setSettingNumber(session->f.settings, FTPNUM_TIMEOUT_CONNECT, 5);
    DWORD start = GetTickCount();
    short result = session->login(kLoginFlags, "anna", "secret-password");
    EXPECT_LT(GetTickCount() - start, 5000u) << "no wait past the timeouts";
    EXPECT_EQ(result, c.expected) << errorText(session->f.handle, result);
    peer.release();
    for (const std::string& line : peer.received()) {
      EXPECT_EQ(line.find("USER"), std::string::npos) << line;
      EXPECT_EQ(line.find("secret-password"), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace ftptest
