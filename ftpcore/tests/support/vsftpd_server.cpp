#include "support/vsftpd_server.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

extern char** environ;

namespace ftptest {

unsigned short freeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(fd);
  return ntohs(a.sin_port);
}

unsigned short freeLoopbackPort6() {
  int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  socklen_t length = sizeof a;
  unsigned short port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
    port = ntohs(a.sin6_port);
  ::close(fd);
  return port;
}

namespace {

bool accepting(unsigned short port, bool v6) {
  int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  bool ok;
  if (v6) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    a.sin6_addr = in6addr_loopback;
    ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  } else {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ::close(fd);
  return ok;
}

// Anonymous sessions run as the account named by ftp_username, which must
// exist; the "ftp" account is made only by installing the vsftpd package,
// so the launching user stands in.
std::string launchingUserName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr ? entry->pw_name : "nobody";
}

void writeBigFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::string block(65536, 'x');
  for (int i = 0; i < 512; ++i) out << block;  // 32 MB
}

}  // namespace

pid_t startVsftpd(const platform::testing::TempFolder& folder, const std::string& root, const std::string& extraLines,
                  unsigned short* port) {
  std::string empty = folder.file("empty");
  ::mkdir(empty.c_str(), 0755);
  ::chmod(folder.path().c_str(), 0755);
  // The IPv6 peer listens on ::1 alone (listen_ipv6 and listen exclude
  // each other, so its lines replace the IPv4 ones).
  bool v6 = extraLines.find(kVsftpdOnIpv6) != std::string::npos;
  unsigned short wanted = v6 ? freeLoopbackPort6() : freeLoopbackPort();
  if (!wanted) return -1;
  std::string listenLines = v6 ? std::string("listen=NO\n") : "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\n";
  std::string config = listenLines + "listen_port=" + std::to_string(wanted) +
                       "\nbackground=NO\nanonymous_enable=YES\nanon_root=" + root +
                       "\nno_anon_password=NO\nlocal_enable=NO\nport_enable=YES\npasv_enable=NO\n"
                       "connect_from_port_20=NO\nsecure_chroot_dir=" +
                       empty + "\nrun_as_launching_user=YES\nftp_username=" + launchingUserName() +
                       "\nseccomp_sandbox=NO\nxferlog_enable=NO\n"
                       "idle_session_timeout=600\n" +
                       extraLines;
  std::string configPath = folder.file("vsftpd.conf");
  platform::testing::writeFile(configPath, config);
  const char* argv[] = {ONDREL_VSFTPD_PATH, configPath.c_str(), nullptr};
  pid_t pid = -1;
  if (int error = ::posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ); error != 0) {
    std::fprintf(stderr, "cannot start %s: %s (scripts/install-deps unpacks it)\n", argv[0], std::strerror(error));
    return -1;
  }
  // Bounded wait for the listener, sleeping between attempts.
  for (int attempt = 0; attempt < 200 && !accepting(wanted, v6); ++attempt) ::poll(nullptr, 0, 10);
  if (accepting(wanted, v6)) *port = wanted;
  return pid;
}

void stopVsftpd(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

VsftpdServer::VsftpdServer() {
  std::string root = folder_.file("root");
  ::mkdir(root.c_str(), 0755);
  platform::testing::writeFile(root + "/small.txt", "hello\n");
  writeBigFile(root + "/big.bin");
  platform::testing::writeFile(folder_.file("banner"), "Welcome line one\nWelcome line two\n");
  pid_ = startVsftpd(folder_, root,
                     "write_enable=NO\nbanner_file=" + folder_.file("banner") + "\nanon_world_readable_only=NO\n",
                     &port_);
}

VsftpdServer::~VsftpdServer() { stopVsftpd(pid_); }

}  // namespace ftptest
