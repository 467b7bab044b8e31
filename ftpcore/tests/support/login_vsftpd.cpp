#include "support/login_vsftpd.h"

#include <sys/stat.h>

#include <string>

#include "support/vsftpd_server.h"

namespace ftptest {

LoginVsftpd::LoginVsftpd() {
  std::string root = folder_.file("root");
  ::mkdir(root.c_str(), 0755);
  ::mkdir((root + "/sub").c_str(), 0755);
  platform::testing::writeFile(folder_.file("refused"), std::string(kRefusedAddress) + "\n");
  pid_ = startVsftpd(folder_, root,
                     "write_enable=NO\ndeny_email_enable=YES\nbanned_email_file=" + folder_.file("refused") +
                         "\ndelay_failed_login=0\n",
                     &port_);
}

LoginVsftpd::~LoginVsftpd() { stopVsftpd(pid_); }

}  // namespace ftptest
