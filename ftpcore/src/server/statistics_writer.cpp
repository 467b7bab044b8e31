// The logout statistics' worker (see statistics_writer.h).
#include "server/statistics_writer.h"

#include <utility>

namespace ftpcore::server {

StatisticsWriter::StatisticsWriter(WriteBatch write) : write_(std::move(write)) {}

StatisticsWriter::~StatisticsWriter() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  work_.notify_one();
  if (worker_.joinable()) worker_.join();
}

void StatisticsWriter::hand(StatisticsRecord record) {
  {
    std::lock_guard guard(lock_);
    waiting_.push_back(std::move(record));
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  work_.notify_one();
}

void StatisticsWriter::drain() {
  std::unique_lock guard(lock_);
  idle_.wait(guard, [this] { return waiting_.empty() && !writing_; });
}

// What is waiting when the worker wakes goes out as one batch; records that
// come while it writes make the next one. Stopping, it writes what is left.
void StatisticsWriter::run() {
  std::unique_lock guard(lock_);
  for (;;) {
    work_.wait(guard, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    std::vector<StatisticsRecord> batch;
    batch.swap(waiting_);
    writing_ = true;
    guard.unlock();
    write_(batch);
    guard.lock();
    writing_ = false;
    if (waiting_.empty()) idle_.notify_all();
  }
}

}  // namespace ftpcore::server
