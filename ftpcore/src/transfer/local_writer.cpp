#include "transfer/local_writer.h"

#include <cstring>

namespace ftpcore {

namespace {
// A multiple of FILEKIT's buffer that a 16-bit count can carry.
constexpr size_t kGatherSize = 15 * 4096;
// A block at least this large goes to the file as it is when nothing is
// gathered: copying it first would only cost time.
constexpr size_t kDirectWrite = kGatherSize / 2;
}  // namespace

LocalWriter::LocalWriter(QFILEHANDLE stream) : stream_(stream) { gathered_.reserve(kGatherSize); }

bool LocalWriter::add(const BYTE* data, WORD count) {
  if (failed_) return false;
  if (gathered_.size() + count > kGatherSize && !flush()) return false;
  if (gathered_.empty() && count >= kDirectWrite) {
    failed_ = QFILEWRITE(stream_, data, count) != int(count);
    return !failed_;
  }
  gathered_.insert(gathered_.end(), data, data + count);
  return true;
}

bool LocalWriter::flush() {
  if (failed_ || gathered_.empty()) return !failed_;
  WORD count = WORD(gathered_.size());
  failed_ = QFILEWRITE(stream_, gathered_.data(), count) != int(count);
  gathered_.clear();
  return !failed_;
}

}  // namespace ftpcore
