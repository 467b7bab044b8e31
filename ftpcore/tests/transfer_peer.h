// Debian's vsftpd on 127.0.0.1 with a writable anonymous root, active mode
// and ASCII conversion both ways; optionally throttled so that a transfer
// lasts long enough to be cancelled.
#pragma once

#include <string>
#include <sys/types.h>

#include "test_home.h"

namespace ftptest {

class WritableVsftpd {
 public:
  // `extraLines` is added to the configuration last and so wins over it.
  explicit WritableVsftpd(unsigned maxRate = 0, const std::string& extraLines = "");
  ~WritableVsftpd();
  bool running() const { return pid_ > 0 && port_ != 0; }
  unsigned short port() const { return port_; }
  std::string rootFile(const std::string& name) const { return folder_.file("root/" + name); }

 private:
  platform::testing::TempFolder folder_;
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

}  // namespace ftptest
