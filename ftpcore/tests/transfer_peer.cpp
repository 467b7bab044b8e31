#include "transfer_peer.h"

#include <sys/stat.h>

#include <string>

#include "support/vsftpd_server.h"

namespace ftptest {

WritableVsftpd::WritableVsftpd(unsigned maxRate, const std::string& extraLines) {
  std::string root = folder_.file("root");
  ::mkdir(root.c_str(), 0777);
  ::chmod(root.c_str(), 0777);
  pid_ = startVsftpd(folder_, root,
                     "write_enable=YES\nanon_upload_enable=YES\nanon_other_write_enable=YES\n"
                     "anon_mkdir_write_enable=YES\nanon_umask=022\nallow_writeable_chroot=YES\n"
                     "ascii_upload_enable=YES\nascii_download_enable=YES\nanon_world_readable_only=NO\n"
                     "anon_max_rate=" +
                         std::to_string(maxRate) + "\n" + extraLines,
                     &port_);
}

WritableVsftpd::~WritableVsftpd() { stopVsftpd(pid_); }

}  // namespace ftptest
