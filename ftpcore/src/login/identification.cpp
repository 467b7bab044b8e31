#include "login/identification.h"

#include <platform/shared/text_case.h>

#include <cstring>
#include <string_view>

#include "login/text_match.h"
#include "servertypes/server_table.h"

namespace ftpcore::login {

namespace {

using enum ServerType;

struct BannerRow {
  const char* pattern;
  bool anywhere;
  ServerType type;
  const char* versionPrefix;  // empty: keep the prefix in force
};

constexpr BannerRow kBanners[] = {
    {"220 Ondrel FTP Server", false, Ondrel, ""},
    {"220 Wollongong FTP", false, WollongongDos, ""},
    {"220- *** /", false, UnixBsd, ""},
    {"220 Telnet Connection FTP Server v", false, MacTelnetB, "FTP Server "},
    {"220 Telnet Connection", false, MacTelnetA, ""},
    {"220 Ftp Service Ready", false, VmsTypeA, ""},
    {"220 Service ready for new user", false, VmsTypeB, ""},
    {"220 HP ARPA", false, Hp3000, ""},
    {"NetWare", true, NetWareA, "Server "},
    {" MultiNet ", true, MultiNetVms, "Server Process "},
    {"OpenVMS", true, CmuVms, ""},
    {" Wollongong ", true, WollongongVms, ""},
    {"CMU-Tek", true, CmuVms, ""},
    {"220 PC Resident ", false, NcsaDos, ""},
    {"(KA9Q", true, Ka9qDos, ""},
};

// A hint sets bannerType; a type sets serverType, the banner's own type
// for TypeFromBanner.
enum class SystKind { Hint, Type, TypeFromBanner };

struct SystRow {
  const char* pattern;
  bool anywhere;
  SystKind kind;
  ServerType value;
  bool noVersion;
};

constexpr SystRow kSystRows[] = {
    {"Ondrel FTP Server", true, SystKind::Hint, Ondrel, false},
    {"215 UNIX", false, SystKind::Hint, Unix, false},
    {"200 VMS _VAX/VMS", false, SystKind::Hint, UltrixModeA, false},
    {"200 VMS VAX/VMS", false, SystKind::Hint, UltrixModeA, false},
    {"CMU/VMS", true, SystKind::Type, CmuVms, false},
    {"215 VMS", false, SystKind::TypeFromBanner, Unknown, false},
    {"215 Windows_NT", false, SystKind::Hint, WindowsNtUnix, false},
    {"215 OS/2", false, SystKind::Type, Os2, false},
    {"215 VM/", false, SystKind::Type, IbmVm, false},
    {"215 VM ", false, SystKind::Type, IbmVm, false},
    {"215 OS/MVS", false, SystKind::Type, IbmMvs, false},
    {"215 TOPS20", false, SystKind::Type, Tops20, false},
    {"215 MTS", false, SystKind::Type, Mts, true},
    {" OS/400", true, SystKind::Type, As400, false},
    {"215 NetWare", false, SystKind::Type, NetWareB, false},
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
    return typeCode(row.type);
  }
  if (versionPrefix) *versionPrefix = "";
  return typeCode(Unknown);
}

bool readServerClock(const char* greeting, BYTE clock[6]) {
  std::string_view text(greeting);
  if (text.size() < 20) return false;
  // "day " must leave room for the date and time that follow it.
  size_t limit = text.size() - 20;
  size_t at = platform::findIgnoreCase(text.substr(0, limit + 3), "day ");
  if (at == std::string_view::npos || at >= limit) return false;
  for (int i = 0; i < 6; ++i) clock[i] = clockNumber(greeting + at + 4 + 3 * i);
  return true;
}

void extractVersion(Session& s, const char* greeting, const std::string& versionPrefix) {
  s.serverVersionText[0] = 0;
  s.serverVersionNumber = 0;
  if (versionPrefix == kNoVersionPrefix || versionPrefix.empty()) return;
  std::string_view text(greeting);
  size_t at = platform::findIgnoreCase(text, versionPrefix);
  if (at == std::string_view::npos) return;
  size_t p = at + versionPrefix.size();
  while (p < text.size() && (text[p] == ' ' || text[p] == '(')) ++p;
  std::string version;
  while (p < text.size() && version.size() < 20 && text[p] != '(' && text[p] != ')' && text[p] != ' ')
    version += text[p++];
  if (!version.empty() && version.back() == ',') version.pop_back();
  if (!version.empty() && version.back() == ')') version.pop_back();
  std::memcpy(s.serverVersionText, version.c_str(), version.size() + 1);
  if (serverRow(s.bannerType).readsVersionNumber()) s.serverVersionNumber = versionNumber(s.serverVersionText);
}

void identifyGreeting(Session& s, const char* greeting, std::string& versionPrefix) {
  const char* rowPrefix = "";
  s.bannerType = bannerTypeOf(greeting, &rowPrefix);
  if (*rowPrefix) versionPrefix = rowPrefix;
  s.serverClockValid = 0;
  if (serverRow(s.bannerType).has(kQuirkSendsClock) && readServerClock(greeting, s.serverClock)) s.serverClockValid = 1;
  extractVersion(s, greeting, versionPrefix);
}

void identifySystReply(Session& s, const char* reply) {
  for (const SystRow& row : kSystRows) {
    if (!matchesNoCase(reply, row.pattern, row.anywhere)) continue;
    WORD value = row.kind == SystKind::TypeFromBanner ? s.bannerType : typeCode(row.value);
    if (row.kind == SystKind::Hint) s.bannerType = value;
    else s.serverType = value;
    if (row.noVersion) {
      s.serverVersionText[0] = 0;
      s.serverVersionNumber = 0;
    }
    break;
  }
  std::string_view text(reply);
  if (s.bannerType == Unix && text.size() >= 6 && platform::equalsIgnoreCase(text.substr(text.size() - 6, 3), "BSD"))
    s.bannerType = typeCode(UnixBsd);
}

namespace {

// The first rule that applies decides; Unknown leaves it to the profiles.
ServerType typeFromPwd(Session& s, std::string_view text) {
  const WORD banner = s.bannerType;
  const ServerType bannerType = ServerType(banner);
  const bool quoted257 = platform::startsWithIgnoreCase(text, "257 \"");
  if (platform::startsWithIgnoreCase(text, "251 \"/")) {
    s.serverTraits |= kTraitDollarEscape;
    return Unix;
  }
  if ((banner == WollongongDos || banner == NcsaDos) && quoted257 && at(text, 6) == ':') return bannerType;
  if (platform::startsWithIgnoreCase(text, "257 \"/")) {
    // A path from the root is the banner's own when its paths are written with '/'.
    const ServerRow& row = serverRow(banner);
    return row.splitter == PathSplitter::Ka9q || row.layout.family == kStyleUnix ? bannerType : Unix;
  }
  const char afterColon = afterFirstColon(text);
  const bool bracketAfterColon = afterColon == '[' || afterColon == '<';
  if (banner == MultiNetVms && quoted257 && bracketAfterColon) return MultiNetVms;
  if (banner == UltrixModeA && bracketAfterColon) return UltrixModeA;
  if (banner == Hp3000 && platform::startsWithIgnoreCase(text, "251 ") && text.find(',') != text.npos &&
      text.find('.') != text.npos)
    return Hp3000;
  if (banner == MacTelnetA && platform::startsWithIgnoreCase(text, "257 \":")) return MacTelnetA;
  if (banner == MacTelnetB && quoted257) return MacTelnetB;
  // A DOS-style path ("C:\...") or one that begins at the root ("\...").
  if (banner == WindowsNtUnix && quoted257)
    return at(text, 7) == '\\' || at(text, 5) == '\\' ? WindowsNtDos : WindowsNtUnix;
  if (banner == Ondrel && quoted257) return at(text, 5) == '/' ? Unix : Ondrel;
  return Unknown;
}

}  // namespace

WORD typeFromPwdReply(Session& s, const char* reply) { return typeCode(typeFromPwd(s, reply)); }

void storeCurrentDirectory(Session& s, const char* reply) {
  std::string_view text(reply);
  std::string_view directory;
  if (serverRow(s.serverType).has(kQuirkUnquotedPwd)) {
    if (!platform::startsWithIgnoreCase(text, "257 ")) return;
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
