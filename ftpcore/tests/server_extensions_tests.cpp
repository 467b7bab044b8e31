// The commands beyond the base set against real clients from Debian
// (curl, lftp and python3's ftplib) on 127.0.0.1 and a free port: FEAT,
// SIZE and MDTM, REST for downloads and uploads, MLSD and MLST, EPSV and
// EPRT, the passive settings and UTF-8 names. Files are compared byte for
// byte; bad input is refused with its reply and changes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

const char* const kUsers =
    "[FTP Server Users]\nalice=0\nreader=0\nwriter=0\nadder=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n\n"
    "[reader]\nOndrel FTP=\nPASSWORD=books\nDEFAULT-DIRECTORY=C:\\pub [rl]\n\n"
    "[writer]\nOndrel FTP=\nPASSWORD=pens\nDEFAULT-DIRECTORY=C:\\pub [wl]\n\n"
    "[adder]\nOndrel FTP=\nPASSWORD=adds\nDEFAULT-DIRECTORY=C:\\pub [rwl]\n";

// The head of every script: a logged-in session as the user named.
std::string session(const char* user = "alice", const char* password = "wonder", const char* encoding = "utf-8") {
  return std::string(
             "import ftplib, io, sys, socket\n"
             "f = ftplib.FTP(encoding='") +
         encoding +
         "'); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10)\n"
         "f.login('" +
         user + "', '" + password + "')\n";
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool tool(const char* name) { return run(std::string("sh -c 'command -v ") + name + "'", 10).status == 0; }

class Extensions : public ::testing::Test {
 protected:
  void start(const std::string& globalKeys = "", const std::vector<std::string>& arguments = {}) {
    server = std::make_unique<ServerProcess>(kUsers, globalKeys, arguments);
    ASSERT_TRUE(server->started()) << "ftpserver did not start";
    std::filesystem::create_directories(server->rootFile("pub"));
    std::filesystem::create_directories(server->rootFile("secret"));
    writeFile(server->rootFile("secret/s.txt"), "top secret\n");
  }
  void TearDown() override {
    if (server) {
      EXPECT_TRUE(server->stop()) << "ftpserver did not stop cleanly on SIGTERM";
    }
  }
  CommandResult python(const std::string& script) { return runPython(script, server->port()); }
  std::string pub(const std::string& name) const { return server->rootFile("pub/" + name); }

  std::unique_ptr<ServerProcess> server;
};

// FEAT names exactly what the server serves, one feature a line with a
// leading space, before and after login; UTF8-NAMES=0 leaves UTF8 out and
// refuses OPTS UTF8 ON.
TEST_F(Extensions, FeatListsExactlyWhatIsServed) {
  struct Case {
    const char* keys;
    bool utf8;
  };
  for (const Case& c : {Case{"", true}, Case{"UTF8-NAMES=0\n", false}}) {
    SCOPED_TRACE(c.keys);
    start(c.keys);
    const char* script = R"PY(
import socket, sys
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=10); r = s.makefile('rb')
def reply():
    lines = [r.readline().decode()]
    if lines[0][3:4] == '-':
        while lines[-1][:4] != lines[0][:3] + ' ': lines.append(r.readline().decode())
    return ''.join(lines)
reply()
for line in ['FEAT', 'USER alice', 'PASS wonder', 'FEAT', 'OPTS UTF8 ON', 'OPTS MLST size;nonsense;TYPE;', 'FEAT', 'OPTS SOMETHING ON']:
    s.sendall((line + '\r\n').encode()); print(line, '=>', reply(), end='')
)PY";
    CommandResult r = python(script);
    ASSERT_EQ(r.status, 0) << r.output;
    std::string features =
        "211-Extensions supported:\r\n EPRT\r\n EPSV\r\n MDTM\r\n MLST type*;size*;modify*;perm*;unique*;\r\n"
        " REST STREAM\r\n SIZE\r\n" +
        std::string(c.utf8 ? " UTF8\r\n" : "") + "211 End\r\n";
    EXPECT_TRUE(has(r.output, "FEAT => " + features + "USER alice")) << r.output;
    EXPECT_TRUE(has(r.output, "PASS wonder => 230 User \"alice\" logged in\r\nFEAT => " + features)) << r.output;
    EXPECT_TRUE(has(r.output, c.utf8 ? "OPTS UTF8 ON => 200 UTF8 names on" : "OPTS UTF8 ON => 504 ")) << r.output;
    EXPECT_TRUE(has(r.output, "OPTS MLST size;nonsense;TYPE; => 200 MLST OPTS type;size;")) << r.output;
    EXPECT_TRUE(has(r.output, " MLST type*;size*;modify;perm;unique;\r\n")) << r.output;
    EXPECT_TRUE(has(r.output, "OPTS SOMETHING ON => 501 ")) << r.output;
    ASSERT_TRUE(server->stop());
    server.reset();
  }
}

// SIZE and MDTM through curl -I and ftplib: the size in both types and the
// date in UTC, from the DOS entry's local time under a zone with summer
// time, in winter and in summer.
TEST_F(Extensions, SizeAndModificationTimeInUtc) {
  const char* zone = std::getenv("TZ");
  std::string saved = zone ? zone : "";
  setenv("TZ", "XST5XDT,M3.2.0,M11.1.0", 1);  // five hours behind UTC, four in summer
  tzset();
  start();
  struct Case {
    const char* name;
    time_t when;       // UTC seconds
    const char* mdtm;  // its stamp
    const char* http;  // curl's Last-Modified
  };
  const Case cases[] = {
      {"winter.bin", 1612345678, "20210203094758", "Wed, 03 Feb 2021 09:47:58 GMT"},
      {"summer.bin", 1625140800, "20210701120000", "Thu, 01 Jul 2021 12:00:00 GMT"},
  };
  const std::string content = randomBytes(123457, 5);
  for (const Case& c : cases) {
    writeFile(pub(c.name), content);
    utimbuf times{c.when, c.when};
    ASSERT_EQ(utime(pub(c.name).c_str(), &times), 0);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandResult head = run("curl -sS -I '" + server->url("alice", "wonder", c.name) + "'");
    ASSERT_EQ(head.status, 0) << head.output;
    EXPECT_TRUE(has(head.output, "Content-Length: 123457")) << head.output;
    EXPECT_TRUE(has(head.output, std::string("Last-Modified: ") + c.http)) << head.output;
    CommandResult r = python(session() + "print(f.size('" + c.name + "')); f.voidcmd('TYPE A'); print(f.size('" +
                             c.name + "')); print(f.sendcmd('MDTM " + c.name + "'))\n");
    EXPECT_EQ(r.output, "123457\n123457\n213 " + std::string(c.mdtm) + "\n");
  }
  if (zone) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  std::filesystem::create_directories(pub("dir"));
  CommandResult bad = python(session() + R"PY(
for name in ['dir', 'missing.bin', '*.bin', 'winter.bin extra']:
    for verb in ['SIZE', 'MDTM']:
        try: print(verb, name, f.sendcmd(verb + ' ' + name))
        except ftplib.error_perm as e: print(verb, name, 'refused', str(e)[:3])
)PY");
  EXPECT_EQ(bad.output.find("213"), std::string::npos) << bad.output;
  size_t refusals = 0;
  for (size_t at = bad.output.find("refused 550"); at != std::string::npos; at = bad.output.find("refused 550", at + 1))
    ++refusals;
  EXPECT_EQ(refusals, 8u) << bad.output;
}

// A download cut half way is resumed by curl -C - and lftp's get -c, an
// upload by curl -C -, and every copy is the file byte for byte.
TEST_F(Extensions, CurlAndLftpResumeCutTransfers) {
  start();
  const std::string content = randomBytes(1 << 20, 7);
  writeFile(pub("big.bin"), content);
  platform::testing::TempFolder local;
  writeFile(local.file("curl.bin"), content.substr(0, content.size() / 2));
  CommandResult down = run("curl -sS -C - -o " + local.file("curl.bin") + " '" +
                           server->url("alice", "wonder", "big.bin") + "'");
  ASSERT_EQ(down.status, 0) << down.output;
  EXPECT_TRUE(readFile(local.file("curl.bin")) == content) << "curl's resumed download differs";
  EXPECT_TRUE(has(server->logText(), "REST 524288")) << "curl did not resume";

  // A download whose client is killed half way (SIGKILL: no ABOR, no
  // goodbye) resumes to the whole file.
  python(session() + "import os, signal\nout = open('" + local.file("killed.bin") +
         "', 'wb')\nf.voidcmd('TYPE I')\nconn = f.transfercmd('RETR big.bin')\n"
         "while out.tell() < 524288: out.write(conn.recv(65536))\n"
         "out.flush(); os.kill(os.getpid(), signal.SIGKILL)\n");
  size_t cut = readFile(local.file("killed.bin")).size();
  ASSERT_GT(cut, 0u);
  ASSERT_LT(cut, content.size());
  CommandResult resumed = run("curl -sS -C - -o " + local.file("killed.bin") + " '" +
                              server->url("alice", "wonder", "big.bin") + "'");
  ASSERT_EQ(resumed.status, 0) << resumed.output;
  EXPECT_TRUE(readFile(local.file("killed.bin")) == content) << "the download resumed after a kill differs";
  EXPECT_TRUE(has(server->logText(), "REST " + std::to_string(cut))) << "curl did not resume at " << cut;

  writeFile(pub("up.bin"), content.substr(0, 300001));
  writeFile(local.file("up.bin"), content);
  CommandResult up = run("curl -sS -C - -T " + local.file("up.bin") + " '" + server->url("alice", "wonder", "up.bin") +
                         "'");
  ASSERT_EQ(up.status, 0) << up.output;
  EXPECT_TRUE(readFile(pub("up.bin")) == content) << "curl's resumed upload differs";

  if (!tool("lftp")) GTEST_SKIP() << "lftp is not installed";
  writeFile(local.file("lftp.bin"), content.substr(0, 77777));
  CommandResult get = run("lftp -u alice,wonder -p " + std::to_string(server->port()) +
                              " 127.0.0.1 -e 'set net:max-retries 1; get -c big.bin -o " + local.file("lftp.bin") +
                              "; quit'",
                          60);
  ASSERT_EQ(get.status, 0) << get.output;
  EXPECT_TRUE(readFile(local.file("lftp.bin")) == content) << "lftp's resumed download differs";
  EXPECT_TRUE(has(server->logText(), "REST 77777")) << "lftp did not resume";
}

// ftplib's retrbinary(rest=N) at the ends and inside; storbinary after
// REST writes from N on: at the end of the file it appends (the write
// right is enough), inside it rewrites (the delete right is needed too).
TEST_F(Extensions, RestartedRetrAndStorMoveTheRightBytes) {
  start();
  const std::string content = randomBytes(200000, 9);
  writeFile(pub("r.bin"), content);
  for (size_t offset : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(199999), size_t(200000)}) {
    SCOPED_TRACE(offset);
    CommandResult r = python(session() + "b = io.BytesIO(); f.retrbinary('RETR r.bin', b.write, rest=" +
                             std::to_string(offset) + "); sys.stdout.buffer.write(b.getvalue())\n");
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 300);
    EXPECT_TRUE(r.output == content.substr(offset)) << r.output.size();
  }
  // Offsets that are no number, or past the end, are refused; nothing is
  // sent or written, and the file keeps its bytes.
  CommandResult refused = python(session() + R"PY(
f.voidcmd('TYPE I')
for rest in ['-1', '+5', '1e3', '12 34', '0x10', '99999999999999999999', '']:
    try: print('REST', repr(rest), f.sendcmd('REST ' + rest))
    except ftplib.error_perm as e: print('REST', repr(rest), e)
for verb in ['RETR', 'STOR']:
    for rest in ['200001', '18446744073709551615']:
        f.sendcmd('REST ' + rest)
        try: f.sendcmd('EPSV'); print(verb, rest, f.sendcmd(verb + ' r.bin'))
        except ftplib.error_perm as e: print(verb, rest, e)
b = io.BytesIO(); f.retrbinary('RETR r.bin', b.write); print('after', len(b.getvalue()))
)PY");
  for (const char* rest : {"'-1'", "'+5'", "'1e3'", "'12 34'", "'0x10'", "'99999999999999999999'"})
    EXPECT_TRUE(has(refused.output, std::string("REST ") + rest + " 501 REST wants a byte offset")) << rest;
  EXPECT_TRUE(has(refused.output, "REST '' 501 Argument missing")) << refused.output;
  for (const char* verb : {"RETR", "STOR"}) {
    EXPECT_TRUE(has(refused.output, std::string(verb) +
                                        " 200001 554 Restart at 200001 is past the end of file \"c:\\pub\\r.bin\" "
                                        "(200000 bytes)"))
        << refused.output;
    EXPECT_TRUE(has(refused.output, std::string(verb) + " 18446744073709551615 554 ")) << refused.output;
  }
  EXPECT_TRUE(has(refused.output, "after 200000\n")) << "a refused REST was kept for the next RETR";
  EXPECT_TRUE(readFile(pub("r.bin")) == content);

  // A file that became shorter than the restart point after RETR took it
  // ends in 426, never in a 226 for what was not sent.
  writeFile(pub("shrinks.bin"), content);
  CommandResult shrunk = python(session() +
                                "f.voidcmd('TYPE I')\nport = int(f.sendcmd('EPSV').split('|')[3])\n"
                                "print(f.sendcmd('REST 150000'))\nf.putcmd('RETR shrinks.bin'); print(f.getline())\n"
                                "open('" +
                                pub("shrinks.bin") +
                                "', 'r+b').truncate(1000)\n"
                                "d = socket.create_connection(('127.0.0.1', port)); got = d.recv(100000)\n"
                                "print('data', len(got)); print(f.getline())\n");
  EXPECT_TRUE(has(shrunk.output, "350 Restarting at 150000")) << shrunk.output;
  EXPECT_TRUE(has(shrunk.output, "(50000 bytes)")) << shrunk.output;
  EXPECT_TRUE(has(shrunk.output, "data 0\n426 ")) << shrunk.output;

  struct StoreCase {
    const char* user;
    const char* password;
    size_t offset;
    bool allowed;
  };
  const std::string tail = randomBytes(5000, 10);
  const StoreCase cases[] = {
      {"alice", "wonder", 200000, true}, {"alice", "wonder", 1000, true},    {"adder", "adds", 200000, true},
      {"adder", "adds", 1000, false},    {"reader", "books", 200000, false},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " at " + std::to_string(c.offset));
    writeFile(pub("w.bin"), content);
    writeFile(server->root() + "/tail.bin", tail);
    CommandResult r = python(session(c.user, c.password) + "data = open('" + server->root() +
                             "/tail.bin', 'rb')\ntry: print(f.storbinary('STOR w.bin', data, rest=" +
                             std::to_string(c.offset) + "))\nexcept ftplib.error_perm as e: print(e)\n");
    EXPECT_TRUE(has(r.output, c.allowed ? "226 " : "550 No put access")) << r.output;
    EXPECT_TRUE(readFile(pub("w.bin")) == (c.allowed ? content.substr(0, c.offset) + tail : content))
        << "the file after the restarted STOR";
  }
}

// MLSD and MLST give the same exact facts whatever the listing style: the
// type, the size, the UTC date, what the user's rights let it do, and a
// name that reaches the entry again; OPTS MLST picks the facts.
TEST_F(Extensions, MachineListingsGiveExactFactsInEitherStyle) {
  for (const char* style : {"UNIX-STYLE=0\n", "UNIX-STYLE=1\n"}) {
    SCOPED_TRACE(style);
    start(style);
    const std::string content = randomBytes(4321, 11);
    writeFile(pub("data.bin"), content);
    std::filesystem::create_directories(pub("sub"));
    utimbuf times{1612345678, 1612345678};
    ASSERT_EQ(utime(pub("data.bin").c_str(), &times), 0);
    struct Case {
      const char* user;
      const char* password;
      const char* filePerm;
      const char* dirPerm;
      const char* cdirPerm;
    };
    const Case cases[] = {
        {"alice", "wonder", "rawdf", "elcmpdf", "elcmp"},
        {"reader", "books", "r", "el", "el"},
        {"writer", "pens", "a", "elc", "elc"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.user);
      CommandResult r = python(session(c.user, c.password) + R"PY(
for name, facts in sorted(f.mlsd()): print('entry', name, facts['type'], facts.get('size'), facts.get('modify'), facts['perm'], len(facts['unique']))
print(f.sendcmd('MLST data.bin').split('\n')[1])
print('same unique', dict(f.mlsd())['data.bin']['unique'] == f.sendcmd('MLST DATA.BIN').split('unique=')[1].split(';')[0])
if 'r' in dict(f.mlsd())['data.bin']['perm']:
    b = io.BytesIO(); f.retrbinary('RETR data.bin', b.write); print('read', len(b.getvalue()))
print(f.sendcmd('OPTS MLST type;size;'))
print(list(f.mlsd()))
)PY");
      ASSERT_EQ(r.status, 0) << r.output;
      EXPECT_TRUE(has(r.output, std::string("entry . cdir None ")) &&
                  has(r.output, std::string(" ") + c.cdirPerm + " 16\n"))
          << r.output;
      EXPECT_EQ(has(r.output, "read 4321\n"), has(c.filePerm, "r")) << r.output;
      EXPECT_TRUE(has(r.output, "same unique True")) << r.output;
      EXPECT_TRUE(has(r.output, std::string("entry data.bin file 4321 20210203094758 ") + c.filePerm + " 16\n"))
          << r.output;
      EXPECT_TRUE(has(r.output, std::string("entry sub dir None ")) &&
                  has(r.output, std::string(" ") + c.dirPerm + " 16\n"))
          << r.output;
      std::string path = std::string(style) == "UNIX-STYLE=1\n" ? "c:/pub/data.bin" : "c:\\pub\\data.bin";
      EXPECT_TRUE(has(r.output,
                      " type=file;size=4321;modify=20210203094758;perm=" + std::string(c.filePerm) + ";unique="))
          << r.output;
      EXPECT_TRUE(has(r.output, "; " + path + "\n")) << r.output;
      EXPECT_TRUE(has(r.output, "200 MLST OPTS type;size;")) << r.output;
      EXPECT_TRUE(has(r.output, "('data.bin', {'type': 'file', 'size': '4321'})")) << r.output;
      EXPECT_TRUE(has(r.output, "('sub', {'type': 'dir'})")) << r.output;
    }
    ASSERT_TRUE(server->stop());
    server.reset();
  }
}

// lftp reads MLSD: cls -l shows the exact sizes of the DOS-style server,
// and mirror copies a tree byte for byte.
TEST_F(Extensions, LftpListsAndMirrorsThroughMachineListings) {
  if (!tool("lftp")) GTEST_SKIP() << "lftp is not installed";
  start("UNIX-STYLE=1\n");
  std::filesystem::create_directories(pub("docs/deeper"));
  const std::string first = randomBytes(70001, 3), second = randomBytes(1235, 4);
  writeFile(pub("top.bin"), first);
  writeFile(pub("docs/deeper/low.bin"), second);
  platform::testing::TempFolder copy;
  CommandResult mirrored = run("lftp -u alice,wonder -p " + std::to_string(server->port()) +
                                   " 127.0.0.1 -e 'set net:max-retries 1; cls -l; mirror . " + copy.path() +
                                   "/m; quit'",
                               60);
  EXPECT_EQ(mirrored.status, 0) << mirrored.output;
  EXPECT_TRUE(has(mirrored.output, "70001")) << mirrored.output;
  EXPECT_TRUE(readFile(copy.path() + "/m/top.bin") == first);
  EXPECT_TRUE(readFile(copy.path() + "/m/docs/deeper/low.bin") == second);
  EXPECT_TRUE(has(server->logText(), "MLSD")) << "lftp did not use MLSD";
  ASSERT_TRUE(server->stop());
  server.reset();
  start();
  writeFile(pub("dos.bin"), first);
  CommandResult listed = run("lftp -u alice,wonder -p " + std::to_string(server->port()) +
                                 " 127.0.0.1 -e 'set net:max-retries 1; cls -l; quit'",
                             60);
  EXPECT_EQ(listed.status, 0) << listed.output;
  EXPECT_TRUE(has(listed.output, "70001") && has(listed.output, "dos.bin")) << listed.output;
}

// curl's data connections: EPSV by default, PASV when told not to, EPRT
// for active mode; each moves the file whole.
TEST_F(Extensions, CurlUsesEveryDataCommand) {
  start();
  struct Case {
    const char* options;
    const char* command;  // what the log must show
  };
  const Case cases[] = {{"", "EPSV"},
                        {"--disable-epsv", "PASV"},
                        {"-P 127.0.0.1", "EPRT |1|127.0.0.1|"},
                        {"-P 127.0.0.1 --disable-eprt", "PORT 127,0,0,1,"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::string name = "c" + std::to_string(n++) + ".bin";
    const std::string content = randomBytes(150000 + size_t(n), unsigned(n));
    writeFile(pub(name), content);
    platform::testing::TempFolder local;
    CommandResult down = run("curl -sS " + std::string(c.options) + " -o " + local.file("x") + " '" +
                             server->url("alice", "wonder", name) + "'");
    ASSERT_EQ(down.status, 0) << down.output;
    EXPECT_TRUE(readFile(local.file("x")) == content);
    CommandResult list = run("curl -sS " + std::string(c.options) + " '" + server->url("alice", "wonder", "") + "'");
    EXPECT_TRUE(has(list.output, name)) << list.output;
  }
  std::string log = server->logText();
  for (const Case& c : cases) EXPECT_TRUE(has(log, c.command)) << c.command;
}

// Bad EPRT and EPSV arguments, EPSV ALL and the PORT rule for EPRT: every
// refusal has its reply, no connection goes anywhere but to the client.
TEST_F(Extensions, ExtendedDataCommandsRefuseBadAndForeignTargets) {
  start();
  CommandResult r = python(session() + R"PY(
cases = ['EPRT |1|10.0.0.1|5000|', 'EPRT |1|127.0.0.2|5000|', 'EPRT |1|127.0.0.1|80|', 'EPRT |1|127.0.0.1|0|',
         'EPRT |1|127.0.0.1|65536|', 'EPRT |1|127.0.0.1|99999999|', 'EPRT |1|127.0.0.1|-1|', 'EPRT |1|127.0.0.256|5000|',
         'EPRT |1|127.0.0|5000|', 'EPRT |1|127.0.0.1.1|5000|', 'EPRT |1|127.0.0.1|5000', 'EPRT 1|127.0.0.1|5000|',
         'EPRT |2|::1|5000|', 'EPRT |7|x|5000|', 'EPRT |x|127.0.0.1|5000|', 'EPRT ||||', 'EPRT |1|127.0.0.1|5000|x|',
         'EPRT 1127.0.0.1151', 'EPSV 2', 'EPSV 3', 'EPSV x']
for c in cases:
    try: print(c, '=>', f.sendcmd(c))
    except ftplib.all_errors as e: print(c, '=>', e)
print('EPRT ok =>', f.sendcmd('EPRT |!|127.0.0.1|5000|'.replace('!', '1')))
print('EPSV ALL =>', f.sendcmd('EPSV ALL'))
for c in ['PASV', 'PORT 127,0,0,1,20,20', 'EPRT |1|127.0.0.1|5000|']:
    try: print(c, '=>', f.sendcmd(c))
    except ftplib.all_errors as e: print(c, '=>', e)
print('EPSV =>', f.sendcmd('EPSV'))
)PY");
  ASSERT_EQ(r.status, 0) << r.output;
  struct Expected {
    const char* command;
    const char* reply;
  };
  const Expected expected[] = {
      {"EPRT |1|10.0.0.1|5000|", "501 "},
      {"EPRT |1|127.0.0.2|5000|", "501 "},
      {"EPRT |1|127.0.0.1|80|", "501 "},
      {"EPRT |1|127.0.0.1|0|", "501 "},
      {"EPRT |1|127.0.0.1|65536|", "501 "},
      {"EPRT |1|127.0.0.1|99999999|", "501 "},
      {"EPRT |1|127.0.0.1|-1|", "501 "},
      {"EPRT |1|127.0.0.256|5000|", "501 "},
      {"EPRT |1|127.0.0|5000|", "501 "},
      {"EPRT |1|127.0.0.1.1|5000|", "501 "},
      {"EPRT |1|127.0.0.1|5000", "501 "},
      {"EPRT 1|127.0.0.1|5000|", "501 "},
      {"EPRT |2|::1|5000|", "522 Network protocol not supported, use (1)"},
      {"EPRT |7|x|5000|", "522 "},
      {"EPRT |x|127.0.0.1|5000|", "501 "},
      {"EPRT ||||", "501 "},
      {"EPRT |1|127.0.0.1|5000|x|", "501 "},
      {"EPRT 1127.0.0.1151", "501 "},
      {"EPSV 2", "522 "},
      {"EPSV 3", "501 "},
      {"EPSV x", "501 "},
      {"EPRT ok", "200 EPRT command accepted"},
      {"EPSV ALL", "200 EPSV ALL command accepted"},
      {"PASV", "503 PASV refused after EPSV ALL"},
      {"PORT 127,0,0,1,20,20", "503 PORT refused after EPSV ALL"},
      {"EPRT |1|127.0.0.1|5000|", "503 EPRT refused after EPSV ALL"},
      {"EPSV", "229 Entering Extended Passive Mode (|||"},
  };
  for (const Expected& e : expected) {
    std::string line = std::string(e.command) + " => " + e.reply;
    EXPECT_TRUE(has(r.output, line)) << line << "\n" << r.output;
  }
}

// PASSIVE-PORTS keeps passive listening sockets in its range, sessions
// spreading over it; PASSIVE-ADDRESS is what PASV announces (EPSV names
// no address); unusable values are logged and the defaults taken; the
// command-line flags hold for one run.
TEST_F(Extensions, PassiveAddressAndPortRange) {
  ServerProcess probe(kUsers);  // a free range: the probe's port and the ones after it
  ASSERT_TRUE(probe.started());
  int first = probe.port() + 1000 > 65000 ? 40000 : probe.port() + 1000;
  ASSERT_TRUE(probe.stop());
  std::string range = std::to_string(first) + "-" + std::to_string(first + 3);
  start("PASSIVE-PORTS=" + range + "\nPASSIVE-ADDRESS=198.51.100.7\n");
  CommandResult r = python(session() + R"PY(
f.set_pasv(True)
ports = []
for i in range(6):
    ports.append(int(f.sendcmd('EPSV').split('|')[3]))
print('ports', sorted(set(ports)))
print(f.sendcmd('PASV'))
f.sendcmd('EPSV'); f.voidcmd('TYPE I')
)PY");
  ASSERT_EQ(r.status, 0) << r.output;
  std::string all;
  for (int p = first; p <= first + 3; ++p) all += (all.empty() ? "" : ", ") + std::to_string(p);
  EXPECT_TRUE(has(r.output, "ports [" + all + "]")) << r.output;
  EXPECT_TRUE(has(r.output, "227 Entering passive mode (198,51,100,7,")) << r.output;
  // A transfer through EPSV in the range still works.
  writeFile(pub("p.bin"), "passive\n");
  CommandResult fetched = run("curl -sS '" + server->url("alice", "wonder", "p.bin") + "'");
  EXPECT_EQ(fetched.output, "passive\n");
  ASSERT_TRUE(server->stop());
  server.reset();

  start("PASSIVE-PORTS=2000-1000\nPASSIVE-ADDRESS=not.an.address\n");
  CommandResult defaults = python(session() + "print(f.sendcmd('PASV'))\n");
  EXPECT_TRUE(has(defaults.output, "227 Entering passive mode (127,0,0,1,")) << defaults.output;
  std::string log = server->logText();
  EXPECT_TRUE(has(log, "PASSIVE-ADDRESS \"not.an.address\" is no IPv4 address")) << log;
  EXPECT_TRUE(has(log, "PASSIVE-PORTS \"2000-1000\" is no range")) << log;
  ASSERT_TRUE(server->stop());
  server.reset();

  start("", {"--passive-address", "203.0.113.9", "--passive-ports", range});
  CommandResult flagged = python(session() + "print(f.sendcmd('PASV'))\n");
  EXPECT_TRUE(has(flagged.output, "227 Entering passive mode (203,0,113,9,")) << flagged.output;
  ASSERT_TRUE(server->stop());
  EXPECT_FALSE(has(readFile(server->homeFile("windows/QNAPPS.INI")), "PASSIVE")) << "the flags were kept";
  server.reset();
}

// With OPTS UTF8 ON names travel in UTF-8 and reach the same files as
// their ANSI form without it; invalid UTF-8 and names with no ANSI form are
// refused whole and create nothing.
TEST_F(Extensions, Utf8NamesAreTranslatedOrRefusedWhole) {
  start();
  CommandResult r = python(session() + R"PY(
print(f.sendcmd('OPTS UTF8 ON'))
print(f.storbinary('STOR café.txt', io.BytesIO(b'accented')))
b = io.BytesIO(); f.retrbinary('RETR café.txt', b.write); print('utf8 read', b.getvalue())
print(f.sendcmd('SIZE café.txt'))
raw = f.sock
def send(verb, name):
    raw.sendall(verb + b' ' + name + b'\r\n'); print(verb.decode(), repr(name), f.file.readline().strip())
for name in [b'caf\xe9.txt', b'caf\xc3.txt', b'\xc0\xa9.txt', b'\xed\xa0\x80.txt', b'\xe6\x97\xa5\xe6\x9c\xac.txt', b'\xef\xbf\xbd.txt']:
    for verb in [b'STOR', b'MKD', b'SIZE', b'DELE']: send(verb, name)
send(b'MKD', b'a\xe2\x82\xac\xe2\x84\xa2')
f.sendcmd('OPTS UTF8 OFF')
f.encoding = 'latin-1'
)PY");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(has(r.output, "200 UTF8 names on")) << r.output;
  EXPECT_TRUE(has(r.output, "utf8 read b'accented'")) << r.output;
  EXPECT_TRUE(has(r.output, "213 8")) << r.output;
  struct Refusal {
    const char* name;
    const char* reply;
  };
  const Refusal refusals[] = {
      {"b'caf\\xe9.txt'", "501 The name is not valid UTF-8"},
      {"b'caf\\xc3.txt'", "501 The name is not valid UTF-8"},
      {"b'\\xc0\\xa9.txt'", "501 The name is not valid UTF-8"},       // overlong
      {"b'\\xed\\xa0\\x80.txt'", "501 The name is not valid UTF-8"},  // a surrogate
      {"b'\\xe6\\x97\\xa5\\xe6\\x9c\\xac.txt'", "550 The name has characters"},
      {"b'\\xef\\xbf\\xbd.txt'", "550 The name has characters"},
  };
  for (const Refusal& refusal : refusals)
    for (const char* verb : {"STOR ", "MKD ", "SIZE ", "DELE "})
      EXPECT_TRUE(has(r.output, verb + std::string(refusal.name) + " " + refusal.reply)) << verb << refusal.name;
  // "€™" has an ANSI form: the directory is made, and named in UTF-8 again.
  EXPECT_TRUE(has(r.output, "MKD b'a\\xe2\\x82\\xac\\xe2\\x84\\xa2' 257 \"c:\\pub\\a€™\" created")) << r.output;
  // Only the two names that could be taken exist: café.txt and the "€™" directory.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(server->rootFile("pub"))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2u);
  // Without OPTS UTF8 the ANSI name reaches the same file.
  CommandResult ansi =
      python(session("alice", "wonder", "latin-1") +
             "b = io.BytesIO(); f.retrbinary('RETR café.txt', b.write); print('ansi read', b.getvalue())\n");
  EXPECT_TRUE(has(ansi.output, "ansi read b'accented'")) << ansi.output;
}

}  // namespace

}  // namespace servertest
