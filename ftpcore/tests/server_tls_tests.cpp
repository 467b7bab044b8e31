// The server program's TLS against real clients: curl with --ssl-reqd,
// lftp with ftp:ssl-force and python3's ftplib, files compared byte for
// byte; a user who must use TLS refused at USER on a clear connection; a
// private key that others may read refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "server_process.h"
#include "test_certificates.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

// alice must use TLS; bob may log in either way.
const char* const kUsers =
    "[FTP Server Users]\nalice=0\nbob=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nTLS-REQUIRED=1\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n\n"
    "[bob]\nOndrel FTP=\nPASSWORD=builder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n";

class ServerTls : public ::testing::Test {
 protected:
  void SetUp() override {
    certificates = platform::testing::makeTestCertificates(keys.path());
    start(certificates.server.key);
  }
  void start(const std::string& keyFile) {
    server = std::make_unique<ServerProcess>(kUsers, "TLS-CERTIFICATE-FILE=" + certificates.server.certificate +
                                                         "\nTLS-KEY-FILE=" + keyFile + "\n");
    ASSERT_TRUE(server->started()) << "ftpserver did not start";
    std::filesystem::create_directories(server->rootFile("pub"));
  }
  void TearDown() override {
    if (server) {
      EXPECT_TRUE(server->stop());
    }
  }
  std::string port() const { return std::to_string(server->port()); }

  platform::testing::TempFolder keys;
  platform::testing::TestCertificates certificates;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerTls, CurlWithSslRequiredSendsFetchesAndLists) {
  // Passive mode, and passive without EPSV: Debian's curl does not start
  // TLS on a data connection it accepts in active mode (-P), against any
  // server, so active mode is shown with lftp and our own client.
  const struct {
    const char* name;
    const char* options;
  } modes[] = {{"passive", ""}, {"passive without EPSV", "--disable-epsv"}};
  int n = 0;
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    std::string name = "f" + std::to_string(n++) + ".bin";
    std::string content = randomBytes(2 * 1024 * 1024 + size_t(n), unsigned(n));
    std::string src = server->root() + "/" + name + ".src";
    writeFile(src, content);
    std::string curl = "curl -sS --max-time 60 --ssl-reqd --cacert " + certificates.authority + " " + mode.options;
    CommandResult up = run(curl + " -T " + src + " '" + server->url("alice", "wonder", name) + "'");
    ASSERT_EQ(up.status, 0) << up.output;
    EXPECT_TRUE(readFile(server->rootFile("pub/" + name)) == content) << "uploaded file differs";
    std::string back = server->root() + "/" + name + ".back";
    CommandResult down = run(curl + " -o " + back + " '" + server->url("alice", "wonder", name) + "'");
    ASSERT_EQ(down.status, 0) << down.output;
    EXPECT_TRUE(readFile(back) == content) << "downloaded file differs";
    CommandResult list = run(curl + " '" + server->url("alice", "wonder", "") + "'");
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find(name), std::string::npos) << list.output;
  }
  EXPECT_EQ(server->logText().find("wonder"), std::string::npos) << "a password reached the log";
}

TEST_F(ServerTls, LftpWithSslForcedSendsAndFetches) {
  std::string content = randomBytes(1024 * 1024 + 3, 7);
  std::string src = server->root() + "/l.src";
  writeFile(src, content);
  std::string back = server->root() + "/l.back";
  std::string script =
      "set ftp:ssl-force true; set ftp:ssl-protect-data true; set ssl:verify-certificate no; "
      "set net:max-retries 1; set net:timeout 20; open -u alice,wonder 127.0.0.1:" +
      port() + "; put " + src + " -o l.bin; get l.bin -o " + back + "; ls; bye";
  CommandResult got = run("lftp -e '" + script + "'", 90);
  ASSERT_EQ(got.status, 0) << got.output;
  EXPECT_TRUE(readFile(server->rootFile("pub/l.bin")) == content);
  EXPECT_TRUE(readFile(back) == content);
  EXPECT_NE(got.output.find("l.bin"), std::string::npos) << got.output;
}

// A user who must use TLS is refused at USER on a clear connection, so the
// password is never asked for, and gets no data connection without PROT P;
// another user may still log in in clear; PBSZ and PROT are refused before
// AUTH; a data connection must resume the control connection's session.
TEST_F(ServerTls, UserWhoMustUseTlsIsRefusedBeforePass) {
  const char* script = R"PY(
import ftplib, sys
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10)
print('feat', f.sendcmd('FEAT').replace('\n', '|'))
for command in ('PBSZ 0', 'PROT P', 'USER alice'):
    try: print(command, f.sendcmd(command))
    except ftplib.Error as e: print(command, e)
print('bob', f.login('bob', 'builder'))
class Reusing(ftplib.FTP_TLS):
    # Data connections resume the control connection's session.
    def ntransfercmd(self, cmd, rest=None):
        conn, size = ftplib.FTP.ntransfercmd(self, cmd, rest)
        if self._prot_p:
            conn = self.context.wrap_socket(conn, server_hostname=self.host, session=self.sock.session)
        return conn, size
g = Reusing(); g.connect('127.0.0.1', int(sys.argv[1]), timeout=10)
g.auth(); print('alice', g.login('alice', 'wonder'))
g.prot_p(); print('list', g.nlst())
k = ftplib.FTP_TLS(); k.connect('127.0.0.1', int(sys.argv[1]), timeout=10)
k.auth(); k.login('alice', 'wonder')
try: k.nlst()
except ftplib.Error as e: print('clear data', e)
h = ftplib.FTP_TLS(); h.connect('127.0.0.1', int(sys.argv[1]), timeout=10)
h.auth(); h.login('alice', 'wonder'); h.prot_p()
try: print('fresh session', h.nlst())
except (ftplib.Error, OSError) as e: print('fresh session refused')
)PY";
  CommandResult got = runPython(script, server->port());
  ASSERT_EQ(got.status, 0) << got.output;
  EXPECT_NE(got.output.find("| AUTH TLS| PBSZ| PROT|"), std::string::npos) << got.output;
  EXPECT_NE(got.output.find("PBSZ 0 503"), std::string::npos) << got.output;
  EXPECT_NE(got.output.find("PROT P 503"), std::string::npos) << got.output;
  EXPECT_NE(got.output.find("USER alice 530 This user must log in over TLS"), std::string::npos) << got.output;
  EXPECT_NE(got.output.find("bob 230"), std::string::npos) << got.output;
  EXPECT_NE(got.output.find("alice 230"), std::string::npos) << got.output;
  EXPECT_NE(got.output.find("clear data 521"), std::string::npos) << got.output;
  EXPECT_NE(got.output.find("list []"), std::string::npos) << got.output;
  // A data connection that does not resume the control connection's
  // session (a stranger on the passive port) gets nothing.
  EXPECT_NE(got.output.find("fresh session refused"), std::string::npos) << got.output;
}

TEST_F(ServerTls, KeyReadableByOthersIsRefused) {
  server->stop();
  std::string exposed = keys.file("exposed.key");
  writeFile(exposed, readFile(certificates.server.key));
  ::chmod(exposed.c_str(), 0644);
  start(exposed);
  const char* script = R"PY(
import ftplib, sys
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10)
try: print('auth', f.sendcmd('AUTH TLS'))
except ftplib.Error as e: print('auth', e)
)PY";
  CommandResult got = runPython(script, server->port());
  EXPECT_NE(got.output.find("auth 502"), std::string::npos) << got.output;
  EXPECT_NE(server->logText().find("readable by others"), std::string::npos) << server->logText();
}

}  // namespace
}  // namespace servertest
