// Debian's vsftpd on 127.0.0.1 and a free port, with a temporary anonymous
// root; stopped (and reaped) when the object goes, also after a failure.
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

}  // namespace ftptest
