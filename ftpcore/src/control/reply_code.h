// What a reply line says: its class (the first digit) and its code (the
// three digits). Every reader of replies asks these, so that a reply
// counts as the same answer wherever it arrives.
#pragma once

namespace ftpcore {

// Codes the engine acts on by number (kReply... are the server's reply
// texts in the string table).
namespace replies {
inline constexpr int kNeedPassword = 331;
inline constexpr int kNeedAccount = 332;
inline constexpr int kFileBusy = 450;
inline constexpr int kFileUnavailable = 550;
inline constexpr int kFirstNotDone = 300;  // the lowest code above the completion class
}  // namespace replies

// The line begins with three digits (it reads no further than the first
// character that is not one).
inline bool hasReplyCode(const char* line) {
  for (int i = 0; i < 3; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  return true;
}

// The three digits of a reply line as a number; 0 when it has none.
inline int replyCode(const char* line) {
  if (!line || !hasReplyCode(line)) return 0;
  return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// The class by the first character alone: a final reply line always
// begins with a digit, and an empty line (no reply read) is in no class.
inline bool isPreliminary(const char* reply) { return reply[0] == '1'; }
inline bool isCompletion(const char* reply) { return reply[0] == '2'; }
// More wanted, refused for now, or refused: the command did not end well.
inline bool isAboveCompletion(const char* reply) { return reply[0] > '2'; }
inline bool isTransientRefusal(const char* reply) { return reply[0] == '4'; }
inline bool isRefusal(const char* reply) { return reply[0] == '5'; }

}  // namespace ftpcore
