// Debian's vsftpd for the login tests: anonymous on 127.0.0.1 and a free
// port, with one refused e-mail address (its PASS is answered 530) and a
// subdirectory to move into. Stopped and reaped with the object.
#pragma once

#include <sys/types.h>

#include "test_home.h"

namespace ftptest {

inline constexpr char kRefusedAddress[] = "refused@example.invalid";

class LoginVsftpd {
 public:
  LoginVsftpd();
  ~LoginVsftpd();
  LoginVsftpd(const LoginVsftpd&) = delete;
  LoginVsftpd& operator=(const LoginVsftpd&) = delete;
  bool running() const { return pid_ > 0 && port_ != 0; }
  unsigned short port() const { return port_; }

 private:
  platform::testing::TempFolder folder_;
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

}  // namespace ftptest
