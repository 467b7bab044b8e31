// A small FTP peer on 127.0.0.1 that sends a given listing for LIST and
// NLST over an active data connection, for listing layouts no real server
// here produces. It runs on a thread of its own; every wait is bounded.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace listing_test {

class ListingPeer {
 public:
  ListingPeer(std::string listing, std::string directory, std::set<std::string> directories = {});
  ~ListingPeer();
  unsigned short port() const { return port_; }
  std::vector<std::string> commands() const;

 private:
  void run();
  bool readLine(int socket, std::string& line);
  void reply(const std::string& text);
  void sendListing();

  std::string listing_, directory_;
  std::set<std::string> directories_;
  int listener_ = -1, control_ = -1;
  unsigned short port_ = 0;
  std::string pending_, lastPort_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::thread thread_;
};

}  // namespace listing_test
