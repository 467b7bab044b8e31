// Long names on a long-name drive: the ANSI and host forms of a component,
// the long wildcard rules, and the calls that give a name's long form.
#include <platform/codepages.h>

#include <cstring>

#include "dos_internal.h"

namespace dos {

namespace {

// Characters a long component never holds (the separators aside, which
// never reach a component).
bool forbiddenInLongName(unsigned char c) { return c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr; }

bool holdsOnlyLongNameCharacters(const std::string& ansi) {
  for (unsigned char c : ansi)
    if (forbiddenInLongName(c)) return false;
  return true;
}

// The ANSI text of UTF-8, or false when a character is lost on the way
// (the conversion leaves out what code page 1252 lacks).
bool losslessToAnsi(const std::string& utf8, std::string& ansi) {
  std::string out(utf8.size() + 1, '\0');
  const int length = PlatformUtf8ToAnsi(utf8.c_str(), out.data(), int(out.size()));
  out.resize(size_t(length));
  std::string back(out.size() * 3 + 1, '\0');
  back.resize(size_t(PlatformAnsiToUtf8(out.c_str(), back.data(), int(back.size()))));
  if (back != utf8) return false;
  ansi = out;
  return true;
}

// '*' and '?' over two upper-cased texts, by the classic two-pointer walk
// that goes back to the last star on a mismatch: linear in practice and
// never recursive, whatever a pattern holds.
bool wildcardMatch(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string upperAnsi(std::string text) {
  AnsiUpperBuff(text.data(), UINT(text.size()));
  return text;
}

bool ansiLongName(const std::string& hostName, std::string& ansi) {
  std::string converted;
  if (!losslessToAnsi(hostName, converted)) return false;
  if (converted.empty() || converted.size() > DOS_LONG_NAME_MAX || !holdsOnlyLongNameCharacters(converted))
    return false;
  ansi = converted;
  return true;
}

bool hostLongName(const std::string& ansi, std::string& host) {
  if (ansi.empty() || ansi.size() > DOS_LONG_NAME_MAX || !holdsOnlyLongNameCharacters(ansi)) return false;
  std::string out(ansi.size() * 3 + 1, '\0');
  out.resize(size_t(PlatformAnsiToUtf8(ansi.c_str(), out.data(), int(out.size()))));
  // The five codes code page 1252 leaves unassigned have no host form.
  std::string back;
  if (out.size() > DOS_LONG_NAME_MAX || !losslessToAnsi(out, back) || back != ansi) return false;
  host = out;
  return true;
}

bool matchesLongPattern(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  return wildcardMatch(upperAnsi(pattern), upperAnsi(name));
}

}  // namespace dos

using namespace dos;

namespace {

std::string joinedBy(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

WORD copyOut(const std::string& text, LPSTR buffer, UINT capacity) {
  if (text.size() + 1 > capacity) return DOSERR_PATH_NOT_FOUND;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return DOSERR_NONE;
}

}  // namespace

PLATFORM_API WORD DosGetLongPathName(LPCSTR name, LPSTR buffer, UINT capacity) {
  if (!buffer || capacity == 0) return DOSERR_INVALID_FUNCTION;
  buffer[0] = '\0';
  Resolved r;
  if (WORD error = resolveName(name, Want::Existing, r)) return error;
  std::vector<std::string> parts = r.longParts;
  if (!r.isRoot()) parts.push_back(r.lastLong);
  return copyOut(std::string(1, char('A' + r.drive)) + ":\\" + joinedBy(parts, "\\"), buffer, capacity);
}

PLATFORM_API WORD DosGetCurrentDirLong(BYTE drive, LPSTR buffer, UINT capacity) {
  if (!buffer || capacity == 0) return DOSERR_INVALID_FUNCTION;
  buffer[0] = '\0';
  const int number = drive == 0 ? currentDrive() : drive - 1;
  std::string root;
  if (!driveRoot(number, root)) return DOSERR_INVALID_DRIVE;
  // The current folder is kept in its short form; its long form is what
  // that form leads to now.
  const std::string here = std::string(1, char('A' + number)) + ":\\" + joinedBy(currentDirParts(number), "\\");
  Resolved r;
  if (WORD error = resolveName(here.c_str(), Want::Existing, r)) return error;
  std::vector<std::string> parts = r.longParts;
  if (!r.isRoot()) parts.push_back(r.lastLong);
  return copyOut(joinedBy(parts, "\\"), buffer, capacity);
}
