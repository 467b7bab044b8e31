// The logout statistics' worker: a record handed over never waits for a
// write under way, what comes meanwhile makes the next batch, and nothing
// handed over is lost when the writer is drained or ends. Built a second
// time under ThreadSanitizer (ftpcore_statistics_writer_tsan).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/statistics_writer.h"

namespace {

using ftpcore::server::StatisticsRecord;
using ftpcore::server::StatisticsWriter;

constexpr auto kWatchdog = std::chrono::seconds(20);

// A disk that holds the first write until it is let go, and keeps every
// batch it was given.
class HeldDisk {
 public:
  StatisticsWriter::WriteBatch writer() {
    return [this](const std::vector<StatisticsRecord>& batch) {
      std::unique_lock guard(lock_);
      started_ = true;
      changed_.notify_all();
      changed_.wait_for(guard, kWatchdog, [this] { return released_; });
      heldTooLong_ = heldTooLong_ || !released_;
      std::vector<std::string> users;
      for (const StatisticsRecord& r : batch) users.push_back(r.user);
      batches_.push_back(users);
    };
  }
  void waitUntilWriting() {
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, kWatchdog, [this] { return started_; });
  }
  void release() {
    std::lock_guard guard(lock_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<std::vector<std::string>> batches() {
    std::lock_guard guard(lock_);
    return batches_;
  }
  bool heldTooLong() {
    std::lock_guard guard(lock_);
    return heldTooLong_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool started_ = false, released_ = false, heldTooLong_ = false;
  std::vector<std::vector<std::string>> batches_;
};

TEST(StatisticsWriter, RecordsHandedDuringAWriteReturnAtOnceAndMakeTheNextBatch) {
  HeldDisk disk;
  StatisticsWriter writer(disk.writer());
  writer.hand({"alice", 1, 2});
  disk.waitUntilWriting();
  // Were hand() to wait for the disk, these would hold until the watchdog
  // let the write go, and heldTooLong would say so.
  writer.hand({"bob", 3, 4});
  writer.hand({"carol", 5, 6});
  disk.release();
  writer.drain();
  EXPECT_FALSE(disk.heldTooLong()) << "handing a record over waited for the write under way";
  std::vector<std::vector<std::string>> expected = {{"alice"}, {"bob", "carol"}};
  EXPECT_EQ(disk.batches(), expected);
}

TEST(StatisticsWriter, DrainReturnsOnlyOnceEverythingHandedOverIsWritten) {
  HeldDisk disk;
  StatisticsWriter writer(disk.writer());
  writer.hand({"alice", 1, 2});
  disk.waitUntilWriting();
  writer.hand({"bob", 1, 2});
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    disk.release();
  });
  writer.drain();
  EXPECT_EQ(disk.batches().size(), 2u) << "drain returned with a record still waiting";
  releaser.join();
}

TEST(StatisticsWriter, NothingHandedOverIsLostWhenTheWriterEnds) {
  std::vector<std::string> written;
  std::mutex lock;
  {
    StatisticsWriter writer([&](const std::vector<StatisticsRecord>& batch) {
      std::lock_guard guard(lock);
      for (const StatisticsRecord& r : batch) written.push_back(r.user);
    });
    for (int i = 0; i < 500; ++i) writer.hand({"user" + std::to_string(i), DWORD(i), 0});
  }
  ASSERT_EQ(written.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(written[size_t(i)], "user" + std::to_string(i)) << "out of order";

  // A writer that was never handed anything ends without a worker.
  StatisticsWriter idle([](const std::vector<StatisticsRecord>&) { FAIL() << "nothing to write"; });
  idle.drain();
}

}  // namespace
