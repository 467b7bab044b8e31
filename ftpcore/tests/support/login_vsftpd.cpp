#include "support/login_vsftpd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "support/vsftpd_server.h"

extern char** environ;

namespace ftptest {

namespace {

bool accepting(unsigned short port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

LoginVsftpd::LoginVsftpd() {
  std::string root = folder_.file("root");
  std::string empty = folder_.file("empty");
  ::mkdir(root.c_str(), 0755);
  ::mkdir((root + "/sub").c_str(), 0755);
  ::mkdir(empty.c_str(), 0755);
  ::chmod(folder_.path().c_str(), 0755);
  platform::testing::writeFile(folder_.file("refused"), std::string(kRefusedAddress) + "\n");
  unsigned short port = freeLoopbackPort();
  std::string config = "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" + std::to_string(port) +
                       "\nbackground=NO\nanonymous_enable=YES\nanon_root=" + root +
                       "\nno_anon_password=NO\nlocal_enable=NO\nwrite_enable=NO\nport_enable=YES\npasv_enable=NO\n"
                       "connect_from_port_20=NO\nsecure_chroot_dir=" + empty +
                       "\nrun_as_launching_user=YES\nseccomp_sandbox=NO\nxferlog_enable=NO\n"
                       "deny_email_enable=YES\nbanned_email_file=" + folder_.file("refused") +
                       "\ndelay_failed_login=0\nidle_session_timeout=600\n";
  std::string configPath = folder_.file("vsftpd.conf");
  platform::testing::writeFile(configPath, config);
  const char* argv[] = {"/usr/sbin/vsftpd", configPath.c_str(), nullptr};
  if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
    pid_ = -1;
    return;
  }
  // Bounded wait for the listener, sleeping between attempts.
  for (int attempt = 0; attempt < 200 && !accepting(port); ++attempt) ::poll(nullptr, 0, 10);
  if (accepting(port)) port_ = port;
}

LoginVsftpd::~LoginVsftpd() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace ftptest
