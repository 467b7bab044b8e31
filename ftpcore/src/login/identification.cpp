#include "login/identification.h"

#include <cstring>
#include <string_view>

#include "listing/listing_session.h"
#include "listing/server_tables.h"
#include "login/text_match.h"

namespace ftpcore::login {

namespace {

struct BannerRow {
  const char* pattern;
  bool anywhere;
  WORD type;
  const char* versionPrefix;  // empty: keep the prefix in force
};

constexpr BannerRow kBanners[] = {
    {"220 Ondrel FTP Server", false, 15, ""},
    {"220 Wollongong FTP", false, 16, ""},
    {"220- *** /", false, 2, ""},
    {"220 Telnet Connection FTP Server v", false, 22, "FTP Server "},
    {"220 Telnet Connection", false, 21, ""},
    {"220 Ftp Service Ready", false, 13, ""},
    {"220 Service ready for new user", false, 14, ""},
    {"220 HP ARPA", false, 29, ""},
    {"NetWare", true, 4, "Server "},
    {" MultiNet ", true, 7, "Server Process "},
    {"OpenVMS", true, 12, ""},
    {" Wollongong ", true, 10, ""},
    {"CMU-Tek", true, 12, ""},
    {"220 PC Resident ", false, 17, ""},
    {"(KA9Q", true, 18, ""},
};

enum class SystKind { Hint, Type };
inline constexpr int kBannerTypeValue = -1;

struct SystRow {
  const char* pattern;
  bool anywhere;
  SystKind kind;
  int value;
  bool noVersion;
};

constexpr SystRow kSystRows[] = {
    {"Ondrel FTP Server", true, SystKind::Hint, 15, false},
    {"215 UNIX", false, SystKind::Hint, 1, false},
    {"200 VMS _VAX/VMS", false, SystKind::Hint, 8, false},
    {"200 VMS VAX/VMS", false, SystKind::Hint, 8, false},
    {"CMU/VMS", true, SystKind::Type, 12, false},
    {"215 VMS", false, SystKind::Type, kBannerTypeValue, false},
    {"215 Windows_NT", false, SystKind::Hint, 6, false},
    {"215 OS/2", false, SystKind::Type, 20, false},
    {"215 VM/", false, SystKind::Type, 23, false},
    {"215 VM ", false, SystKind::Type, 23, false},
    {"215 OS/MVS", false, SystKind::Type, 24, false},
    {"215 TOPS20", false, SystKind::Type, 27, false},
    {"215 MTS", false, SystKind::Type, 28, true},
    {" OS/400", true, SystKind::Type, 26, false},
    {"215 NetWare", false, SystKind::Type, 5, false},
};

// Two characters of the Ondrel clock: two digits, or a space and a digit;
// anything else counts as 0.
BYTE clockNumber(const char* p) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (p[0] == ' ' && digit(p[1])) return BYTE(p[1] - '0');
  if (digit(p[0]) && digit(p[1])) return BYTE((p[0] - '0') * 10 + p[1] - '0');
  return 0;
}

WORD versionNumber(const char* text) {
  int major = 0;
  const char* p = text;
  if (*p < '0' || *p > '9') return 0;
  while (*p >= '0' && *p <= '9' && major < 1000) major = major * 10 + (*p++ - '0');
  int minor = 0;
  if (*p == '.') {
    ++p;
    if (*p >= '0' && *p <= '9') {
      minor = (*p++ - '0') * 10;
      if (*p >= '0' && *p <= '9') minor += *p - '0';
    }
  }
  return WORD(major * 100 + minor);
}

char at(std::string_view text, size_t i) { return i < text.size() ? text[i] : '\0'; }

char afterFirstColon(std::string_view text) {
  size_t colon = text.find(':');
  return colon == std::string_view::npos ? '\0' : at(text, colon + 1);
}

}  // namespace

WORD bannerTypeOf(const char* greeting, const char** versionPrefix) {
  for (const BannerRow& row : kBanners) {
    if (!matchesNoCase(greeting, row.pattern, row.anywhere)) continue;
    if (versionPrefix) *versionPrefix = row.versionPrefix;
    return row.type;
  }
  if (versionPrefix) *versionPrefix = "";
  return kTypeUnknown;
}

bool readServerClock(const char* greeting, BYTE clock[6]) {
  std::string_view text(greeting);
  if (text.size() < 20) return false;
  // "day " must leave room for the date and time that follow it.
  size_t limit = text.size() - 20;
  size_t at = findNoCase(text.substr(0, limit + 3), "day ");
  if (at == std::string_view::npos || at >= limit) return false;
  for (int i = 0; i < 6; ++i) clock[i] = clockNumber(greeting + at + 4 + 3 * i);
  return true;
}

void extractVersion(Session& s, const char* greeting, const std::string& versionPrefix) {
  s.serverVersionText[0] = 0;
  s.serverVersionNumber = 0;
  if (versionPrefix == kNoVersionPrefix || versionPrefix.empty()) return;
  std::string_view text(greeting);
  size_t at = findNoCase(text, versionPrefix);
  if (at == std::string_view::npos) return;
  size_t p = at + versionPrefix.size();
  while (p < text.size() && (text[p] == ' ' || text[p] == '(')) ++p;
  std::string version;
  while (p < text.size() && version.size() < 20 && text[p] != '(' && text[p] != ')' && text[p] != ' ')
    version += text[p++];
  if (!version.empty() && version.back() == ',') version.pop_back();
  if (!version.empty() && version.back() == ')') version.pop_back();
  std::memcpy(s.serverVersionText, version.c_str(), version.size() + 1);
  if (s.bannerType == kTypeWollongongVms) s.serverVersionNumber = versionNumber(s.serverVersionText);
}

void identifyGreeting(Session& s, const char* greeting, std::string& versionPrefix) {
  const char* rowPrefix = "";
  s.bannerType = bannerTypeOf(greeting, &rowPrefix);
  if (*rowPrefix) versionPrefix = rowPrefix;
  s.serverClockValid = 0;
  if (s.bannerType == kTypeOndrel && readServerClock(greeting, s.serverClock)) s.serverClockValid = 1;
  extractVersion(s, greeting, versionPrefix);
}

void identifySystReply(Session& s, const char* reply) {
  for (const SystRow& row : kSystRows) {
    if (!matchesNoCase(reply, row.pattern, row.anywhere)) continue;
    WORD value = row.value == kBannerTypeValue ? s.bannerType : WORD(row.value);
    if (row.kind == SystKind::Hint)
      s.bannerType = value;
    else
      s.serverType = value;
    if (row.noVersion) {
      s.serverVersionText[0] = 0;
      s.serverVersionNumber = 0;
    }
    break;
  }
  std::string_view text(reply);
  if (s.bannerType == 1 && text.size() >= 6 && equalNoCase(text.substr(text.size() - 6, 3), "BSD"))
    s.bannerType = 2;
}

WORD typeFromPwdReply(Session& s, const char* reply) {
  std::string_view text(reply);
  WORD banner = s.bannerType;
  bool quoted257 = startsWithNoCase(text, "257 \"");
  if (startsWithNoCase(text, "251 \"/")) {
    s.serverTraits |= kTraitPwd251;
    return 1;
  }
  if ((banner == 16 || banner == 17) && quoted257 && at(text, 6) == ':') return banner;
  if (startsWithNoCase(text, "257 \"/"))
    return banner == 18 || listing::listingLayout(banner).family == listing::kStyleUnix ? banner : WORD(1);
  char afterColon = afterFirstColon(text);
  bool bracketAfterColon = afterColon == '[' || afterColon == '<';
  if (banner == 7 && quoted257 && bracketAfterColon) return 7;
  if (banner == 8 && bracketAfterColon) return 8;
  if (banner == 29 && startsWithNoCase(text, "251 ") && text.find(',') != text.npos && text.find('.') != text.npos)
    return 29;
  if (banner == 21 && startsWithNoCase(text, "257 \":")) return 21;
  if (banner == 22 && quoted257) return 22;
  // A DOS-style path ("C:\...") or one that begins at the root ("\...").
  if (banner == 6 && quoted257) return at(text, 7) == '\\' || at(text, 5) == '\\' ? 19 : 6;
  if (banner == kTypeOndrel && quoted257) return at(text, 5) == '/' ? 1 : kTypeOndrel;
  return kTypeUnknown;
}

void storeCurrentDirectory(Session& s, const char* reply) {
  std::string_view text(reply);
  std::string_view directory;
  if (s.serverType == 8 || s.serverType == 9) {
    if (!startsWithNoCase(text, "257 ")) return;
    directory = text.substr(4);
    directory = directory.substr(0, directory.find(' '));
  } else {
    size_t open = text.find('"');
    if (open == text.npos) return;
    size_t close = text.find('"', open + 1);
    if (close == text.npos) return;
    directory = text.substr(open + 1, close - open - 1);
  }
  if (directory.size() >= sizeof s.currentDirectory) return;
  std::memcpy(s.currentDirectory, directory.data(), directory.size());
  s.currentDirectory[directory.size()] = 0;
}

}  // namespace ftpcore::login
