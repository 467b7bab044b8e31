// The statistics a logout adds to the users file, written on a worker
// thread: the loop that serves every session hands a record over and goes
// on, and never waits for the disk. The worker adds up whatever has come in
// the meantime and writes it in one rewrite (made durable, then renamed
// over the file, so the file is whole at every moment).
#pragma once

#include <platform/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ftpcore::server {

struct StatisticsRecord {
  std::string user;
  DWORD seconds = 0;
  DWORD cpuMilliseconds = 0;
};

class StatisticsWriter {
 public:
  // Writes one batch, in the order the records were handed over.
  using WriteBatch = std::function<void(const std::vector<StatisticsRecord>&)>;

  explicit StatisticsWriter(WriteBatch write);
  // Writes what is still waiting, then ends the worker.
  ~StatisticsWriter();
  StatisticsWriter(const StatisticsWriter&) = delete;
  StatisticsWriter& operator=(const StatisticsWriter&) = delete;

  // Never blocks on the disk; the worker starts with the first record.
  void hand(StatisticsRecord record);
  // Returns once every record handed over before the call has been written:
  // at shutdown, and for whoever reads the file right after a logout.
  void drain();

 private:
  void run();

  WriteBatch write_;
  std::mutex lock_;
  std::condition_variable work_;
  std::condition_variable idle_;
  std::vector<StatisticsRecord> waiting_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace ftpcore::server
