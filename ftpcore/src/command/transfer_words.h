// The words around the names of a transfer command: the disposition word
// at the end and the optional "to" between the names.
#pragma once

#include "command/interpreter.h"

namespace ftpcore::command {

struct TransferWords {
  char disposition = 0;  // override, or 0
  const char* source = nullptr;
  const char* target = nullptr;  // null when the other side derives it
};

// 0 or kSyntaxError.
short readTransferWords(Command& c, TransferWords* words);

// Applies overrides for one command and puts the settings back afterwards.
class SettingsOverride {
 public:
  SettingsOverride(Command& c, char method, char disposition);
  ~SettingsOverride();
  SettingsOverride(const SettingsOverride&) = delete;
  SettingsOverride& operator=(const SettingsOverride&) = delete;

 private:
  Command& c_;
  WORD method_;
  WORD disposition_;
  bool methodChanged_ = false;
};

// Both a success and a user's cancel changed something on one side.
inline bool changedSomething(short result) { return result == 0 || result == kCancelled; }

}  // namespace ftpcore::command
