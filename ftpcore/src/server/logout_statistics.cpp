// The statistics a logout adds: the user's login count, seconds logged in
// and CPU milliseconds in "FTP Server Users", written off the loop's thread.
#include <platform/kernel.h>

#include <map>

#include "server/config_store.h"
#include "server/statistics_writer.h"

namespace ftpcore::server {

namespace {

struct Totals {
  DWORD logins = 0;
  DWORD seconds = 0;
  DWORD cpuMilliseconds = 0;
};

// All records of a batch in one rewrite of the users file: a user who
// logged out twice meanwhile gets both added at once.
void writeBatch(const std::vector<StatisticsRecord>& batch) {
  std::map<std::string, Totals> totals;
  for (const StatisticsRecord& r : batch) {
    Totals& t = totals[r.user];
    ++t.logins;
    t.seconds += r.seconds;
    t.cpuMilliseconds += r.cpuMilliseconds;
  }
  std::vector<std::string> names;
  std::vector<DWORD> amounts;
  for (const auto& [user, t] : totals) {
    names.insert(names.end(), {user, user + "-LOGGEDIN-SECONDS", user + "-CPU-MILLI-SECONDS"});
    amounts.insert(amounts.end(), {t.logins, t.seconds, t.cpuMilliseconds});
  }
  std::vector<LPCSTR> keys;
  for (const std::string& name : names) keys.push_back(name.c_str());
  PlatformAddProfileNumbers(kUsersSection, keys.data(), amounts.data(), int(keys.size()), userProfile());
}

StatisticsWriter& writer() {
  static StatisticsWriter instance(writeBatch);
  return instance;
}

}  // namespace

void addStatistics(const char* user, DWORD seconds, DWORD cpuMilliseconds) {
  writer().hand({user, seconds, cpuMilliseconds});
}

void drainStatistics() { writer().drain(); }

}  // namespace ftpcore::server
