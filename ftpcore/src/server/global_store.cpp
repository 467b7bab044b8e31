// The server-wide values, texts and lists of "FTP Server Global Data".
#include <platform/kernel.h>
#include <platform/module.h>

#include <cstdio>
#include <cstring>

#include <ftpcore_strings.h>

#include "server/config_store.h"
#include "session/result_codes.h"
#include "settings/scramblers.h"

namespace ftpcore::server {

namespace {

constexpr short kWriteFailed = 21;
constexpr short kBadIndex = -2;
constexpr const char* kDefaultLogFile = "qftps.log";

struct ListKey {
  WORD flag;
  const char* prefix;
  HGLOBAL SERVERGLOBAL::*field;
  UINT emptyText;  // replaces an empty list, 0 for none
};

constexpr ListKey kLists[] = {
    {SERVERREAD_WELCOME_ALL, "WELCOME-ALL", &SERVERGLOBAL::welcomeAll, 0},
    {SERVERREAD_WELCOME_USER, "WELCOME-USER", &SERVERGLOBAL::welcomeUser, 0},
    {SERVERREAD_WELCOME_ANON, "WELCOME-ANON", &SERVERGLOBAL::welcomeAnon, 0},
    {SERVERREAD_UNKNOWN_ADDRESS, "UNKNOWN-ADDRESS", &SERVERGLOBAL::unknownAddress, kStrUnknownAddress},
    {SERVERREAD_INVALID_ADDRESS, "INVALID-ADDRESS", &SERVERGLOBAL::invalidAddress, kStrInvalidAddress},
};

void copyText(char* to, size_t capacity, const std::string& text) {
  size_t keep = std::min(text.size(), capacity - 1);
  std::memcpy(to, text.data(), keep);
  to[keep] = 0;
}

std::string engineText(UINT id) {
  char text[256] = "";
  LoadString(PlatformModuleInstance(), id, text, sizeof text);
  return text;
}

void freeList(SERVERGLOBAL* global, HGLOBAL SERVERGLOBAL::*field) {
  HGLOBAL held = global->*field;
  if (held) GlobalFree(held);
  global->*field = 0;
}

void sinkLine(FTPNOTIFY* sink, const std::string& line) {
  if (sink && sink->callback) sink->callback(sink->window, 3, 0, const_cast<char*>(line.c_str()));
}

// One key of the section: to the file, or as "key=value" to the sink.
bool putKey(FTPNOTIFY* sink, const char* key, const std::string& value) {
  if (sink) {
    sinkLine(sink, std::string(key) + "=" + value);
    return true;
  }
  return writeProfile(kGlobalSection, key, value.c_str(), globalProfile());
}

}  // namespace

}  // namespace ftpcore::server

using namespace ftpcore;
using namespace ftpcore::server;

FTPCORE_API short SERVERREADGLOBAL(SERVERGLOBAL* global, WORD flags) {
  if (!global) return -1;
  if (!(flags & SERVERREAD_LISTS_ONLY)) {
    std::memset(global, 0, sizeof *global);
    std::string stored = profileString(kGlobalSection, "PASSWORD", "", globalProfile());
    copyText(global->password, sizeof global->password, decodeStoredPassword(stored, kPasswordSplit));
    copyText(global->logFile, sizeof global->logFile,
             profileString(kGlobalSection, "LOG-FILE", kDefaultLogFile, globalProfile()));
    for (int i = 0; i < 35; ++i)
      global->values[i] = profileNumber(kGlobalSection, kGlobalKeywords[i].name, kGlobalKeywords[i].fallback,
                                        globalProfile());
  }
  short result = kOk;
  for (const ListKey& list : kLists) {
    if (!(flags & list.flag)) continue;
    freeList(global, list.field);
    std::vector<std::string> lines = readLines(kGlobalSection, list.prefix, globalProfile());
    if (lines.empty() && list.emptyText) lines.push_back(engineText(list.emptyText));
    global->*list.field = linesToBlock(lines, &result);
  }
  return result;
}

FTPCORE_API short SERVERREADGLOBALVALUE(WORD index) {
  if (index > 34) return kBadIndex;
  return short(profileNumber(kGlobalSection, kGlobalKeywords[index].name, kGlobalKeywords[index].fallback,
                             globalProfile()));
}

FTPCORE_API short SERVERWRITEGLOBAL(SERVERGLOBAL* global, FTPNOTIFY* sink) {
  if (!global) return -1;
  if (sink) {
    sinkLine(sink, "");
    sinkLine(sink, std::string("[") + kGlobalSection + "]");
  } else {
    writeProfile(kGlobalSection, nullptr, nullptr, globalProfile());
  }
  // The lock password goes to the file only, and only scrambled: a dump
  // to a sink is something people read.
  char password[32];
  copyText(password, sizeof password, std::string(global->password, strnlen(global->password, 31)));
  if (password[0] && !sink && !putKey(nullptr, "PASSWORD", encodeStoredPassword(password, kPasswordSplit)))
    return kWriteFailed;
  std::string logFile(global->logFile, strnlen(global->logFile, sizeof global->logFile));
  if (logFile != kDefaultLogFile && !putKey(sink, "LOG-FILE", logFile)) return kWriteFailed;
  for (int i = 0; i < 35; ++i) {
    WORD value = global->values[i];
    if (value == kGlobalKeywords[i].fallback) continue;
    if (!putKey(sink, kGlobalKeywords[i].name, std::to_string(value))) return kWriteFailed;
  }
  for (const ListKey& list : kLists) {
    std::vector<std::string> lines = blockToLines(global->*list.field);
    for (size_t n = 0; n < lines.size() && n < 100; ++n) {
      char key[80];
      std::snprintf(key, sizeof key, "%s-%02d", list.prefix, int(n));
      if (!putKey(sink, key, "\"" + lines[n] + "\"")) return kWriteFailed;
    }
  }
  return kOk;
}

FTPCORE_API short SERVERWRITEGLOBALVALUE(SERVERGLOBAL* global, WORD index) {
  if (!global) return -1;
  if (index > 34) return kBadIndex;
  WORD value = global->values[index];
  std::string text = std::to_string(value);
  const char* written = value == kGlobalKeywords[index].fallback ? nullptr : text.c_str();
  return writeProfile(kGlobalSection, kGlobalKeywords[index].name, written, globalProfile()) ? kOk : kWriteFailed;
}

FTPCORE_API short SERVERGETDEFAULTSTRING(WORD type, LPSTR buffer, WORD size) {
  if (!buffer || !size) return 0;
  UINT id = type == 1 ? kStrInvalidAddress : type == 2 ? kStrUnknownAddress : 0;
  std::string text = id ? engineText(id) : "";
  copyText(buffer, size, text);
  return short(std::strlen(buffer));
}
