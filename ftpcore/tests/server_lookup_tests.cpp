// Name lookups of the server program: the client's name for RESOLVE-IP-ADDRESS
// and an anonymous user's e-mail host for RESOLVE-PASSWORD, on 127.0.0.1
// (whose name the host's own tables give).
#include <gtest/gtest.h>

#include <string>

#include "server_process.h"

namespace servertest {

namespace {

const char* const kUsers =
    "[FTP Server Users]\nnamed=0\nanonymous=0\n\n"
    "[named]\nOndrel FTP=\nPASSWORD=known\nRESOLVE-IP-ADDRESS=1\nDEFAULT-DIRECTORY=C:\\ [rl]\n\n"
    "[anonymous]\nOndrel FTP=\nANONYMOUS=1\nRESOLVE-PASSWORD=1\nDEFAULT-DIRECTORY=C:\\ [rl]\n";

const char* const kScript = R"(
import ftplib, sys
port = int(sys.argv[1])
f = ftplib.FTP()
f.connect('127.0.0.1', port, timeout=20)
print(f.login('named', 'known'))
f.sendcmd('NOOP')
print('|'.join(f.sendcmd('STAT').splitlines()))
f.quit()
for email in ['guest@localhost', 'guest@127.0.0.2', 'guest']:
    f = ftplib.FTP()
    f.connect('127.0.0.1', port, timeout=20)
    try:
        print(email, f.login('anonymous', email))
    except ftplib.error_perm as e:
        print(email, e)
    f.close()
)";

TEST(ServerLookups, TheClientsNameAndTheEmailHostAreResolved) {
  ServerProcess server(kUsers);
  ASSERT_TRUE(server.started());
  CommandResult result = runPython(kScript, server.port());
  EXPECT_EQ(result.status, 0) << result.output;
  const char* const expected[] = {
      "230 User \"named\" logged in",
      "211-   Connected to localhost (127.0.0.1)",
      "guest@localhost 230 User \"anonymous\" logged in",
      "guest@127.0.0.2 530 Your email address does not resolve to your IP address",
      "guest 530 Your email address not resolved by name server",
  };
  for (const char* line : expected)
    EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
  EXPECT_TRUE(server.stop());
}

// Connections that arrive together: each one's name lookup may finish
// before the server has called the session once, and must still end its
// wait.
const char* const kTogetherScript = R"(
import ftplib, socket, sys
port = int(sys.argv[1])
clients = []
for _ in range(12):
    f = ftplib.FTP()
    f.connect('127.0.0.1', port, timeout=8)
    clients.append(f)
for f in clients:
    print(f.login('named', 'known'))
    f.quit()
)";

TEST(ServerLookups, ConnectionsArrivingTogetherAreAllNamed) {
  ServerProcess server(kUsers);
  ASSERT_TRUE(server.started());
  CommandResult result = runPython(kTogetherScript, server.port());
  EXPECT_EQ(result.status, 0) << result.output;
  size_t logins = 0;
  for (size_t at = 0; (at = result.output.find("230 User \"named\" logged in", at)) != std::string::npos; ++at)
    ++logins;
  EXPECT_EQ(logins, 12u) << result.output;
  EXPECT_TRUE(server.stop());
}

}  // namespace

}  // namespace servertest
