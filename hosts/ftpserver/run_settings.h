// Settings given on the command line hold for this run only: they are
// written where the engine reads them as it starts and put back as they
// were once it has, so the next run sees the configuration again.
#pragma once

#include <string>
#include <vector>

class RunSettings {
 public:
  // Sets a key of the server's global profile for the start.
  void set(const char* key, const std::string& value);
  // Puts every key back (or removes it when it was absent).
  void restore();
  ~RunSettings() { restore(); }

 private:
  struct Saved {
    std::string key;
    bool present;
    std::string value;
  };
  std::vector<Saved> saved_;
};

// How many users of QFTPUSER.INI can log in: marked as users, with a
// password or as anonymous.
int usersWhoCanLogIn();
