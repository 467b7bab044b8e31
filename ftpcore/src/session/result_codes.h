// Engine result codes that the session core, transport and control
// channel return, and those that listings and transfers share (their
// texts are the string table's entries of the same numbers).
#pragma once

namespace ftpcore {

inline constexpr short kOk = 0;
inline constexpr short kContinuation = -1;  // readReplyLine: a continuation line
inline constexpr short kErrorReplyFirst = -1;  // acceptDataConnection: a reply came first
inline constexpr short kNotLoggedIn = 2;
inline constexpr short kCommunicationsError = 3;
inline constexpr short kNoSuchClientFile = 4;
inline constexpr short kServerFileNotOpened = 8;
inline constexpr short kNoMemory = 10;
inline constexpr short kCannotSetType = 13;
inline constexpr short kTimedOut = 15;
inline constexpr short kCannotConnect = 16;
inline constexpr short kInvalidHandle = 19;
inline constexpr short kSessionStopped = 22;
inline constexpr short kCannotOpenData = 25;
inline constexpr short kCancelled = 26;
inline constexpr short kDataInUse = 29;
inline constexpr short kServerError = 38;
inline constexpr short kInProgress = 39;
inline constexpr short kStackNotSupported = 44;
inline constexpr short kJsbNotInstalled = 49;
inline constexpr short kNoLocalAddress = 50;
inline constexpr short kCannotResolve = 51;
inline constexpr short kReplyTooLong = 53;
inline constexpr short kDosStackNotInstalled = 90;
inline constexpr short kServerReplyBit = 0x4000;
inline constexpr short kErrorReplyDuringSend = 0x4003;
inline constexpr short kFileErrorCode = 0x2000;  // plus FILEKIT's code

}  // namespace ftpcore
