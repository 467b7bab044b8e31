// Received blocks on their way into the local file. The data connection
// delivers small blocks; they are gathered and handed to FILEKIT in large
// writes, which its stream passes to the file system in one call each.
#pragma once

#include <filekit.h>

#include <vector>

namespace ftpcore {

class LocalWriter {
 public:
  explicit LocalWriter(QFILEHANDLE stream);
  // False once any write fell short; later data is dropped.
  bool add(const BYTE* data, WORD count);
  bool flush();
  bool failed() const { return failed_; }

 private:
  QFILEHANDLE stream_;
  std::vector<BYTE> gathered_;
  bool failed_ = false;
};

}  // namespace ftpcore
