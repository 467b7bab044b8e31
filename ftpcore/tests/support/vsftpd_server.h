// Debian's vsftpd on 127.0.0.1 and a free port, with a temporary anonymous
// root; stopped (and reaped) when the object goes, also after a failure.
// The program is the copy that scripts/install-deps unpacks into the build
// folder (ONDREL_VSFTPD_PATH), never an installed system daemon.
#pragma once

#include <string>
#include <sys/types.h>

#include "test_home.h"

namespace ftptest {

class VsftpdServer {
 public:
  VsftpdServer();
  ~VsftpdServer();
  bool running() const { return pid_ > 0 && port_ != 0; }
  unsigned short port() const { return port_; }
  std::string rootFile(const std::string& name) const { return folder_.file("root/" + name); }

 private:
  platform::testing::TempFolder folder_;
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

unsigned short freeLoopbackPort();
// A free port on ::1, or 0 where the machine has no IPv6 loopback.
unsigned short freeLoopbackPort6();
// Extra lines holding this start vsftpd on ::1 instead of 127.0.0.1.
inline constexpr const char* kVsftpdOnIpv6 = "listen_ipv6=YES\nlisten_address6=::1\n";

// Starts vsftpd in the foreground on 127.0.0.1 and a free port, serving
// `root` anonymously with active data connections, with the settings every
// test peer shares plus `extraLines` ("key=value\n" each). Waits, bounded,
// until it accepts. Returns its process id (-1 when it could not start) and
// sets *port once it accepts.
pid_t startVsftpd(const platform::testing::TempFolder& folder, const std::string& root, const std::string& extraLines,
                  unsigned short* port);
// Stops and reaps a vsftpd started above.
void stopVsftpd(pid_t pid);

}  // namespace ftptest
