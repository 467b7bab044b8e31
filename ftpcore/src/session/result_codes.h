// The engine's result codes as its own code names them, in one place. The
// numbers are the public header's (FTPERR_*), so a code returned by any
// subsystem is the one a caller of ftpcore.h reads; the codes below the
// public ones are the engine's own sentinels and never reach a caller.
#pragma once

#include <ftpcore.h>

namespace ftpcore {

inline constexpr short kOk = FTPERR_OK;
inline constexpr short kNotInitialized = FTPERR_NOT_INITIALIZED;
inline constexpr short kNotLoggedIn = FTPERR_NOT_LOGGED_IN;
inline constexpr short kCommunicationsError = FTPERR_COMMUNICATIONS;
inline constexpr short kNoClientFile = FTPERR_NO_CLIENT_FILE;
inline constexpr short kFileWriteError = FTPERR_FILE_WRITE;
inline constexpr short kNoStatusWindow = FTPERR_NO_STATUS_WINDOW;
inline constexpr short kServerFileMissing = FTPERR_NO_SERVER_FILE;
inline constexpr short kServerFileNotOpened = FTPERR_SERVER_FILE_NOT_OPENED;
inline constexpr short kFileReadError = FTPERR_FILE_READ;
inline constexpr short kNoMemory = FTPERR_NO_MEMORY;
inline constexpr short kInvalidMethod = FTPERR_INVALID_TRANSFER_TYPE;
inline constexpr short kCannotSetType = FTPERR_CANNOT_SET_TYPE;
inline constexpr short kNoDirectoryInformation = FTPERR_NO_DIRECTORY_INFO;
inline constexpr short kTimedOut = FTPERR_TIMED_OUT;
inline constexpr short kCannotConnect = FTPERR_CANNOT_CONNECT;
inline constexpr short kLoginFailed = FTPERR_LOGIN_FAILED;
inline constexpr short kCannotChangeDirectory = FTPERR_CANNOT_CHANGE_DIRECTORY;
inline constexpr short kInvalidHandle = FTPERR_INVALID_HANDLE;
inline constexpr short kSettingsWriteFailed = FTPERR_SETTINGS_WRITE;
inline constexpr short kSessionStopped = FTPERR_SESSION_STOPPED;
inline constexpr short kInvalidDisposition = FTPERR_INVALID_DISPOSITION;
inline constexpr short kNoServerPath = FTPERR_NO_SERVER_PATH;
inline constexpr short kCannotOpenData = FTPERR_CANNOT_OPEN_DATA;
inline constexpr short kCancelled = FTPERR_CANCELLED;
inline constexpr short kServerFileExists = FTPERR_SERVER_FILE_EXISTS;
inline constexpr short kNotConnected = FTPERR_NOT_CONNECTED;
inline constexpr short kDataInUse = FTPERR_DATA_IN_USE;
inline constexpr short kUnknownCommand = FTPERR_UNKNOWN_COMMAND;
inline constexpr short kNeedsArgument = FTPERR_NEEDS_ARGUMENT;
inline constexpr short kAlreadyConnected = FTPERR_ALREADY_CONNECTED;
inline constexpr short kTakesNoArgument = FTPERR_TAKES_NO_ARGUMENT;
inline constexpr short kCannotQuote = FTPERR_CANNOT_QUOTE;
inline constexpr short kSyntaxError = FTPERR_SYNTAX;
inline constexpr short kNotUnique = FTPERR_NOT_UNIQUE;
inline constexpr short kUnterminatedQuote = FTPERR_UNTERMINATED_QUOTE;
inline constexpr short kServerError = FTPERR_SERVER_ERROR;
inline constexpr short kInProgress = FTPERR_IN_PROGRESS;
inline constexpr short kDirectoryUnreadable = FTPERR_DIRECTORY_UNREADABLE;
inline constexpr short kNoFileInformation = FTPERR_NO_FILE_INFO;
inline constexpr short kAlreadyLoggedIn = FTPERR_ALREADY_LOGGED_IN;
inline constexpr short kNotMacBinary = FTPERR_NOT_MACBINARY;
inline constexpr short kStackNotSupported = FTPERR_STACK_NOT_SUPPORTED;
inline constexpr short kClientFileReadOnly = FTPERR_CLIENT_FILE_READONLY;
inline constexpr short kFileNotFound = FTPERR_FILE_NOT_FOUND;
inline constexpr short kJsbNotInstalled = FTPERR_JSB_NOT_INSTALLED;
inline constexpr short kNoLocalAddress = FTPERR_NO_LOCAL_ADDRESS;
inline constexpr short kCannotResolve = FTPERR_CANNOT_RESOLVE;
inline constexpr short kAutoDetectLocked = FTPERR_AUTO_DETECT_LOCKED;
inline constexpr short kReplyTooLong = FTPERR_REPLY_TOO_LONG;
inline constexpr short kResumeNeedsBinary = FTPERR_RESUME_NEEDS_BINARY;
inline constexpr short kResumeLocalLarger = FTPERR_RESUME_LOCAL_LARGER;
inline constexpr short kResumeRefused = FTPERR_RESUME_REFUSED;
inline constexpr short kResumeSizeUnknown = FTPERR_RESUME_SIZE_UNKNOWN;
inline constexpr short kResumeLocalTooLarge = FTPERR_RESUME_LOCAL_TOO_LARGE;
inline constexpr short kTlsRequired = FTPERR_TLS_REQUIRED;
inline constexpr short kTlsUnavailable = FTPERR_TLS_UNAVAILABLE;
inline constexpr short kDosStackNotInstalled = FTPERR_DOS_NOT_INSTALLED;
inline constexpr short kUnknownFormat = FTPERR_UNKNOWN_FORMAT;
inline constexpr short kRepeatListing = FTPDIRECTORY_REPEAT;

// The code spaces.
inline constexpr short kServerReplyBit = FTPERR_SERVER_REPLY;
inline constexpr short kFileErrorCode = FTPERR_FILEKIT;  // plus FILEKIT's code
inline constexpr short kFileKitError = FTPERR_FILEKIT_ERROR;

// Codes the server's own reply announced.
inline constexpr short kErrorReplyDuringSend = kServerReplyBit | kCommunicationsError;
inline constexpr short kGreetingRefused = kServerReplyBit | kCannotConnect;
inline constexpr short kLoginRefused = kServerReplyBit | kLoginFailed;
inline constexpr short kChangeRefused = kServerReplyBit | kCannotChangeDirectory;
inline constexpr short kShownServerError = kServerReplyBit | kServerError;

// The engine's own sentinels.
inline constexpr short kContinuation = -1;     // readReplyLine: a continuation line
inline constexpr short kErrorReplyFirst = -1;  // acceptDataConnection: a reply came first

}  // namespace ftpcore
