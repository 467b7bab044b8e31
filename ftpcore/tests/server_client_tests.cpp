// The server program against real clients from Debian (curl and python3's
// ftplib), on 127.0.0.1 and a free port, with files checked byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

const char* const kUsers =
    "[FTP Server Users]\nalice=0\nreader=0\nnolist=0\nwriter=0\nanonymous=0\nboss=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n\n"
    "[reader]\nOndrel FTP=\nPASSWORD=books\nDEFAULT-DIRECTORY=C:\\pub [rl]\n\n"
    "[nolist]\nOndrel FTP=\nPASSWORD=blind\nDEFAULT-DIRECTORY=C:\\pub [r]\n\n"
    "[writer]\nOndrel FTP=\nPASSWORD=pens\nDEFAULT-DIRECTORY=C:\\pub [wl]\n\n"
    "[anonymous]\nOndrel FTP=\nANONYMOUS=1\nDEFAULT-DIRECTORY=C:\\pub [rl]\n\n"
    "[boss]\nOndrel FTP=\nPASSWORD=chief\nOWNER=1\nDEFAULT-DIRECTORY=C:\\pub\n";

class ServerClients : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<ServerProcess>(kUsers, extraGlobal());
    ASSERT_TRUE(server->started()) << "ftpserver did not start";
    std::filesystem::create_directories(server->rootFile("pub"));
    std::filesystem::create_directories(server->rootFile("secret"));
    writeFile(server->rootFile("secret/s.txt"), "top secret\n");
  }
  void TearDown() override { EXPECT_TRUE(server->stop()) << "ftpserver did not stop cleanly on SIGTERM"; }
  virtual std::string extraGlobal() const { return ""; }

  std::unique_ptr<ServerProcess> server;
};

struct CurlMode {
  const char* name;
  const char* options;
  bool ascii;
};

// Text with LF line ends, and the same with the DOS line ends that an
// ASCII transfer leaves on this server's disks.
std::string unixText(size_t lines) {
  std::string text;
  for (size_t i = 0; i < lines; ++i) text += "line " + std::to_string(i) + " of the text\n";
  return text;
}

std::string dosText(const std::string& unix) {
  std::string text;
  for (char c : unix) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return text;
}

TEST_F(ServerClients, CurlUploadsDownloadsAndListsInEveryMode) {
  const CurlMode modes[] = {{"passive binary", "", false},
                            {"passive ascii", "-B", true},
                            {"active binary", "-P 127.0.0.1", false},
                            {"active ascii", "-B -P 127.0.0.1", true}};
  int n = 0;
  for (const CurlMode& mode : modes) {
    SCOPED_TRACE(mode.name);
    std::string name = "f" + std::to_string(n++) + ".bin";
    std::string content = mode.ascii ? unixText(20000) : randomBytes(300000 + size_t(n) * 7, unsigned(n));
    writeFile(server->root() + "/" + name + ".src", content);
    std::string src = server->root() + "/" + name + ".src";
    CommandResult up = run("curl -sS " + std::string(mode.options) + " -T " + src + " '" +
                           server->url("alice", "wonder", name) + "'");
    ASSERT_EQ(up.status, 0) << up.output;
    EXPECT_TRUE(readFile(server->rootFile("pub/" + name)) == (mode.ascii ? dosText(content) : content))
        << "uploaded file differs";
    std::string back = server->root() + "/" + name + ".back";
    CommandResult down = run("curl -sS " + std::string(mode.options) + " -o " + back + " '" +
                             server->url("alice", "wonder", name) + "'");
    ASSERT_EQ(down.status, 0) << down.output;
    EXPECT_TRUE(readFile(back) == content) << "downloaded file differs";
    CommandResult list = run("curl -sS " + std::string(mode.options) + " '" + server->url("alice", "wonder", "") + "'");
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find(name), std::string::npos) << list.output;
  }
}

TEST_F(ServerClients, FtplibRunsEveryCommandItOffers) {
  const char* script = R"PY(
import ftplib, io, sys
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10); f.login('alice', 'wonder')
print('pwd', f.pwd())
f.mkd('sub'); f.cwd('sub'); print('pwd', f.pwd()); f.cwd('..')
data = bytes(range(256)) * 4000
f.storbinary('STOR data.bin', io.BytesIO(data))
f.rename('data.bin', 'moved.bin')
got = io.BytesIO(); f.retrbinary('RETR moved.bin', got.write); print('same', got.getvalue() == data)
try: print('size', f.size('moved.bin'))
except ftplib.error_perm as e: print('size unsupported', str(e)[:3])
lines = []; f.retrlines('LIST', lines.append); print('list', any('moved.bin' in l for l in lines), any('sub' in l for l in lines))
print('nlst', f.nlst())
f.storbinary('STOR gone.bin', io.BytesIO(b'x')); f.delete('gone.bin')
f.storbinary('STOR log.txt', io.BytesIO(b'first ')); f.storbinary('APPE log.txt', io.BytesIO(b'second'))
f.rmd('sub')
conn = f.transfercmd('RETR moved.bin'); conn.recv(10); print('abort', f.abort()[:3]); conn.close()
print('noop', f.voidcmd('NOOP')[:3])
f.quit()
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("pwd c:\\pub\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("pwd c:\\pub\\sub"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("same True"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("list True True"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("nlst ['moved.bin']"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("noop 200"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(server->rootFile("pub/sub")));
  EXPECT_FALSE(std::filesystem::exists(server->rootFile("pub/gone.bin")));
  EXPECT_EQ(readFile(server->rootFile("pub/moved.bin")).size(), 256u * 4000u);
  EXPECT_EQ(readFile(server->rootFile("pub/log.txt")), "first second");  // APPE onto an existing file
}

// Every way out of the served directory is refused and leaves the files
// outside as they were.
TEST_F(ServerClients, NothingOutsideTheConfiguredDirectoryIsReachable) {
  platform::testing::TempFolder outside;
  writeFile(outside.file("o.txt"), "outside\n");
  std::filesystem::create_directory_symlink(outside.path(), server->rootFile("pub/link"));
  const char* script = R"PY(
import ftplib, io, sys
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10); f.login('alice', 'wonder')
paths = ['..', '../secret', 'C:\\secret', 'c:/secret', '\\secret', 'D:\\', 'C:..', 'link', '..\\..\\..']
for p in paths:
    try: f.cwd(p); print('ENTERED', p)
    except ftplib.error_perm as e: print('refused', str(e)[:3])
for p in ['../secret/s.txt', 'C:\\secret\\s.txt', 'link/o.txt', '/secret/s.txt', 'D:\\x']:
    try: f.retrbinary('RETR ' + p, lambda b: None); print('READ', p)
    except ftplib.error_perm as e: print('refused', str(e)[:3])
    try: f.storbinary('STOR ' + p, io.BytesIO(b'overwritten')); print('WROTE', p)
    except ftplib.error_perm as e: print('refused', str(e)[:3])
    try: f.delete(p); print('DELETED', p)
    except ftplib.error_perm as e: print('refused', str(e)[:3])
for p in ['..', '../secret', 'link', 'C:\\secret']:
    try: lines = []; f.retrlines('LIST ' + p, lines.append); print('LISTED' if lines else 'empty', p)
    except ftplib.error_perm as e: print('refused', str(e)[:3])
for p in ['../secret', 'link']:
    try: f.rmd(p); print('REMOVED', p)
    except ftplib.error_perm as e: print('refused', str(e)[:3])
for p in ['../secret/s.txt', 'C:\\secret\\s.txt', 'link/o.txt', 'link', '../secret', '..']:
    for verb in ['SIZE', 'MDTM', 'MLST']:
        try: print('FACTS', verb, p, f.sendcmd(verb + ' ' + p))
        except ftplib.error_perm as e: print('refused', str(e)[:3])
    try: got = list(f.mlsd(p)); print('LISTED', p, got)
    except ftplib.error_perm as e: print('refused', str(e)[:3])
f.quit()
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* word : {"ENTERED", "READ", "WROTE", "DELETED", "LISTED", "REMOVED", "FACTS"})
    EXPECT_EQ(r.output.find(word), std::string::npos) << r.output;
  EXPECT_EQ(readFile(server->rootFile("secret/s.txt")), "top secret\n");
  EXPECT_EQ(readFile(outside.file("o.txt")), "outside\n");
}

struct RightCase {
  const char* user;
  const char* password;
  const char* command;
  const char* expected;
};

TEST_F(ServerClients, MissingRightsGetTheirReplies) {
  writeFile(server->rootFile("pub/there.txt"), "there\n");
  const RightCase cases[] = {
      {"reader", "books", "STOR new.txt", "550 No put access to directory \"c:\\pub\""},
      {"reader", "books", "DELE there.txt", "550 No delete access to directory \"c:\\pub\""},
      {"reader", "books", "MKD d", "550 No make subdirectory access to directory \"c:\\pub\""},
      {"nolist", "blind", "LIST", "550 No list access to directory \"c:\\pub\""},
      {"writer", "pens", "RETR there.txt", "550 No get access to directory \"c:\\pub\""},
      {"writer", "pens", "STOR there.txt", "550 No put access to directory \"c:\\pub\""},
  };
  for (const RightCase& c : cases) {
    SCOPED_TRACE(c.command);
    std::string script = std::string(R"PY(
import ftplib, sys
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10); f.login(')PY") +
                         c.user + "', '" + c.password + R"PY(')
f.set_pasv(True)
try:
    f.sendcmd('PASV'); print(f.sendcmd(')PY" +
                         c.command + R"PY('))
except ftplib.all_errors as e: print(e)
f.quit()
)PY";
    CommandResult r = runPython(script, server->port());
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
  }
  EXPECT_EQ(readFile(server->rootFile("pub/there.txt")), "there\n");
  EXPECT_FALSE(std::filesystem::exists(server->rootFile("pub/new.txt")));
}

TEST_F(ServerClients, BadInputGetsRepliesAndTheSessionGoesOn) {
  const char* script = R"PY(
import socket, sys
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=10)
f = s.makefile('rb')
def reply():
    line = f.readline()
    while line[3:4] == b'-': line = f.readline()
    return line.decode('latin-1').strip()
def send(data): s.sendall(data); return reply()
print(reply())
print(send(b'USER alice\r\n')); print(send(b'PASS wonder\r\n'))
s.sendall(b'\xff\xfd\x01'); print(send(b'NO\x00OP\r\n'))
# An over-long line is one line, refused once.
print('long line:', send(b'X' * 1000 + b'\r\n'))
print(send(b'NOOP\r\n'))
for port in [b'PORT 10,0,0,1,200,10', b'PORT 127,0,0,1,0,21', b'PORT 127,0,0,1,300,1', b'PORT 127,0,0,1,4,', b'PORT a,b,c,d,e,f']:
    print(send(port + b'\r\n'))
print(send(b'PORT 127,0,0,1,200,00\r\n'))
print(send(b'CWD ' + b'../' * 80 + b'\r\n'))
print(send(b'RETR \r\n'))
print(send(b'TYPE E\r\n')); print(send(b'TYPE L 8\r\n'))
print(send(b'NOOP\r\n'))
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("230 User \"alice\" logged in"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("long line: 500 Command line too long\n200 NOOP"), std::string::npos) << r.output;
  size_t bad = 0;
  for (size_t at = 0; (at = r.output.find("501 Bad parameters for \"PORT\" command", at)) != std::string::npos; ++at)
    ++bad;
  EXPECT_EQ(bad, 5u) << r.output;
  EXPECT_NE(r.output.find("200 PORT command accepted"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("504 Invalid TYPE parameter"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("200 Type set to Local 8"), std::string::npos) << r.output;
}

TEST_F(ServerClients, LoginRepliesAndThePasswordStaysOutOfTheLog) {
  const char* script = R"PY(
import ftplib, sys
def attempt(user, password):
    f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10)
    try: print(f.login(user, password)[:3])
    except ftplib.error_perm as e: print(str(e))
    f.close()
attempt('alice', 'wrong'); attempt('ghost', 'wonder'); attempt('ALICE', 'WONDER'); attempt('anonymous', 'me@example.org')
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10)
print(f.sendcmd('user alice')[:3]); print(f.sendcmd('PWD') if False else '')
try: f.sendcmd('RETR x')
except ftplib.error_perm as e: print(str(e))
f.close()
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10)
try: f.sendcmd('PASS x')
except ftplib.error_perm as e: print(str(e))
f.close()
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("530 Unknown user \"alice\" or bad password"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("530 Unknown user \"ghost\" or bad password"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("530 You are not logged in"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("503 PASS: Bad sequence of commands"), std::string::npos) << r.output;
  size_t logged = 0;
  for (size_t at = 0; (at = r.output.find("230", at)) != std::string::npos; ++at) ++logged;
  EXPECT_EQ(logged, 2u) << r.output;
  ASSERT_TRUE(server->stop());
  std::string log = server->logText();
  EXPECT_NE(log.find("PASS ******"), std::string::npos) << log;
  EXPECT_EQ(log.find("wonder"), std::string::npos) << log;
  EXPECT_EQ(log.find("WONDER"), std::string::npos) << log;
  // The first read stored the password scrambled; that form is not logged either.
  std::string users = readFile(server->homeFile("windows/QFTPUSER.INI"));
  size_t at = users.find("[alice]");
  at = users.find("PASSWORD=", at);
  ASSERT_NE(at, std::string::npos) << users;
  std::string scrambled = users.substr(at + 9, users.find('\n', at) - at - 9);
  EXPECT_GT(scrambled.size(), 30u) << users;
  EXPECT_EQ(log.find(scrambled), std::string::npos) << log;
}

}  // namespace

}  // namespace servertest
