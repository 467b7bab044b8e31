// One FTPLOGIN call: connecting, the login steps directly or through a
// passthrough server, and identifying the server once logged in.
#pragma once

#include <string>

#include "session/session.h"

namespace ftpcore::login {

// Flag bits of FTPLOGIN.
inline constexpr WORD kLoginConnect = FTPLOGIN_CONNECT;
inline constexpr WORD kLoginPassthroughUser = FTPLOGIN_PASSTHROUGH_USER;
inline constexpr WORD kLoginPassthroughPass = FTPLOGIN_PASSTHROUGH_PASS;
inline constexpr WORD kLoginSite = FTPLOGIN_SITE;
inline constexpr WORD kLoginUser = FTPLOGIN_USER;
inline constexpr WORD kLoginPass = FTPLOGIN_PASS;
inline constexpr WORD kLoginAccount = FTPLOGIN_ACCOUNT;
inline constexpr WORD kLoginAllWithPrompts = FTPLOGIN_ALL;

// Login states (the low byte of `state`).
enum LoginState : BYTE {
  lsNotConnected = kNotConnectedState,
  lsConnected = 2,
  lsPassthroughPassword = 3,
  lsPassthroughAccount = 4,
  lsPassthroughDone = 5,
  lsTargetReady = 6,
  lsTargetPassword = 7,
  lsTargetAccount = 8,
  lsLoggedIn = kLoggedIn,
};

struct LoginTexts {
  const char* passthroughServer;
  const char* passthroughUser;
  const char* passthroughPassword;
  const char* server;
  const char* user;
  const char* password;
  const char* account;
};

// The caller's collection buffer, and the same lines kept whole for the
// engine's own use (the caller may have given no buffer, or a small one).
struct ReplyCollection {
  char* buffer;
  WORD capacity;
  std::string kept;
  void reset();
  void add(const char* line);
  const std::string& lines() const { return kept; }
};

// What one FTPLOGIN call works with.
struct LoginContext {
  Session& s;
  FTPSETTINGS& set;
  WORD flags;
  LoginTexts texts;
  ReplyCollection collection;
  FTPNOTIFY* notify;
  bool passthrough;
  WORD style;  // PASSTHROUGH-SERVER-STYLE
  std::string versionPrefix;

  // The text given to the call, else the setting.
  std::string given(const char* text, int index) const;
  // Ends the bracket (and, for finish, says so with code 20 first).
  short endOnly(short result);
  short finish(short result);
};

std::string trimmedRight(std::string text);
void copyField(char* field, size_t capacity, const std::string& text);

// Connects and reads the greeting (flag 0x01); 0 leaves the bracket open.
short connectToServer(LoginContext& c);
// AUTH TLS, PBSZ and PROT after the greeting, per the session's TLS level.
short negotiateTls(LoginContext& c);

BYTE loginState(const Session& s);
void setLoginState(Session& s, BYTE state);

short runLogin(Session& s, FTPSETTINGS& settings, WORD flags, const LoginTexts& texts, ReplyCollection collection,
               FTPNOTIFY* notify);
// After the last step was accepted: SYST, PWD, the ABOR probe and the
// server type; ends the operation bracket. The greeting is the work area's.
short identifyLoggedIn(Session& s, FTPSETTINGS& settings, FTPNOTIFY* notify, std::string& versionPrefix);

// The server went away or login failed after connecting.
void closeAfterFailure(Session& s, FTPSETTINGS& settings);

}  // namespace ftpcore::login
