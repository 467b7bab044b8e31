// The name check, the local-name maker, path and name extraction, and the
// preparation of names for the DOS services.
#include "names/names.h"

#include <platform/dos.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "errors/errors.h"

namespace filekit {

namespace {

// Characters the local-name maker keeps.
bool isValidNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&()-@^_{}~`", c) != nullptr;
}

const char* lastComponent(const char* name) {
  const char* part = name;
  for (const char* p = name; *p; ++p)
    if (isSeparator(*p)) part = p + 1;
  return part;
}

// Characters a long name never holds (separators end a component before).
bool forbiddenInLongName(unsigned char c) { return c < 0x20 || std::strchr("\"*?<>|", c) != nullptr; }

short longNameCheckCode(const char* part) {
  const size_t length = std::strlen(part);
  if (length == 0 || std::strcmp(part, ".") == 0 || std::strcmp(part, "..") == 0) return QFILE_ERR_INVALID_NAME;
  if (length > DOS_LONG_NAME_MAX) return QFILE_ERR_NAME_TOO_LONG;
  for (const char* p = part; *p; ++p)
    if (forbiddenInLongName(static_cast<unsigned char>(*p))) return QFILE_ERR_INVALID_NAME;
  return QFILE_ERR_NONE;
}

BYTE driveOf(LPCSTR name) {
  if (name && name[0] && name[1] == ':') return static_cast<BYTE>((name[0] & ~0x20) - 'A');
  return DosGetDrive();
}

// The local form of a name on a long-name drive: the name kept, each
// character a long name cannot hold made '_', and one too long cut before
// its extension. False for a name that is nothing but dots.
bool makeLongLocalName(std::string& name) {
  for (char& c : name)
    if (forbiddenInLongName(static_cast<unsigned char>(c)) || c == '/') c = '_';
  if (name.find_first_not_of('.') == std::string::npos) return false;
  if (name.size() > DOS_LONG_NAME_MAX) {
    const size_t dot = name.rfind('.');
    const size_t extension = dot == std::string::npos || dot == 0 ? 0 : name.size() - dot;
    if (extension > 0 && extension < DOS_LONG_NAME_MAX / 2)
      name = name.substr(0, DOS_LONG_NAME_MAX - extension) + name.substr(dot);
    else name.resize(DOS_LONG_NAME_MAX);
  }
  return true;
}

}  // namespace

bool onLongNameDrive(LPCSTR name) { return DosDriveLongNames(driveOf(name)) != FALSE; }

size_t nameLimit(LPCSTR name) { return onLongNameDrive(name) ? DOS_LONG_PATH_CAPACITY : QFILE_NAME_MAX; }

short nameCheckCode(LPCSTR name) {
  if (!name) return QFILE_ERR_INVALID_NAME;
  const char* part = lastComponent(name);
  if (onLongNameDrive(name)) return longNameCheckCode(part);
  for (int i = 0; i < 9; ++i) {
    char c = part[i];
    if (c == '\0') return i == 0 ? QFILE_ERR_INVALID_NAME : QFILE_ERR_NONE;
    if (c == '.') return std::strlen(part + i + 1) > 3 ? QFILE_ERR_EXTENSION_TOO_LONG : QFILE_ERR_NONE;
  }
  return QFILE_ERR_NAME_TOO_LONG;
}

bool passesNameCheck(LPCSTR name) {
  short code = nameCheckCode(name);
  if (code != QFILE_ERR_NONE) setFileError(code);
  return code == QFILE_ERR_NONE;
}

void ansiUpperInPlace(char* text) {
  for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
    unsigned char c = *p;
    if (c >= 'a' && c <= 'z') *p = static_cast<unsigned char>(c - 0x20);
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) *p = static_cast<unsigned char>(c - 0x20);
    else if (c == 0x9A || c == 0x9C || c == 0x9E) *p = static_cast<unsigned char>(c - 0x10);
    else if (c == 0xFF) *p = 0x9F;
  }
}

// The platform's ANSI and OEM conversions come with its next services;
// until then names reach the DOS services unchanged.
void toDosCodePage(char*) {}
void fromDosCodePage(char*) {}

bool prepareName(LPCSTR name, WorkName& work) {
  if (!name || std::strlen(name) >= nameLimit(name)) {
    setFileError(QFILE_ERR_INVALID_NAME);
    return false;
  }
  std::strcpy(work, name);
  if (!onLongNameDrive(name)) ansiUpperInPlace(work);
  else if (work[0] && work[1] == ':') work[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(work[0])));
  toDosCodePage(work);
  return true;
}

bool prepareDirectoryName(LPCSTR name, WorkName& work) {
  if (!prepareName(name, work)) return false;
  size_t length = std::strlen(work);
  if (length > 1 && (work[length - 1] == '\\' || work[length - 1] == '/') && work[length - 2] != ':')
    work[length - 1] = '\0';
  return true;
}

void makeFullName(const char* prepared, FullName& full) {
  const char* p = prepared;
  BYTE drive = DosGetDrive();
  if (p[0] && p[1] == ':') {
    drive = static_cast<BYTE>((p[0] & ~0x20) - 'A');
    p += 2;
  }
  const bool longNames = DosDriveLongNames(drive) != FALSE;
  std::vector<std::string> parts;
  if (*p == '\\' || *p == '/') {
    ++p;
  } else {
    char current[DOS_LONG_PATH_CAPACITY] = "";
    if (drive < 26) {
      if (longNames) DosGetCurrentDirLong(static_cast<BYTE>(drive + 1), current, sizeof current);
      else DosGetCurrentDir(static_cast<BYTE>(drive + 1), current, sizeof current);
    }
    fromDosCodePage(current);
    std::string piece;
    for (const char* c = current;; ++c) {
      if (*c == '\\' || *c == '\0') {
        if (!piece.empty()) parts.push_back(piece);
        piece.clear();
        if (!*c) break;
      } else {
        piece += *c;
      }
    }
  }
  std::string piece;
  for (;; ++p) {
    if (*p == '\\' || *p == '/' || *p == '\0') {
      if (piece == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!piece.empty() && piece != ".") {
        parts.push_back(piece);
      }
      piece.clear();
      if (!*p) break;
    } else {
      piece += *p;
    }
  }
  std::string text(1, static_cast<char>('A' + (drive < 26 ? drive : 2)));
  text += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? "\\" : "") + parts[i];
  // A long form too long for the record is given in its short form, which
  // names the same file; a name that cannot be had so is cut, as always.
  if (longNames && text.size() > sizeof full - 1 && DosQualifyName(prepared, full, sizeof full) == DOSERR_NONE) return;
  if (text.size() > sizeof full - 1) text.resize(sizeof full - 1);
  std::memcpy(full, text.c_str(), text.size() + 1);
}

}  // namespace filekit

using namespace filekit;

FILEKIT_API BOOL QFILELONGNAMES(LPCSTR name) { return onLongNameDrive(name) ? TRUE : FALSE; }

FILEKIT_API BOOL QFILEVALIDATEFILENAME(LPCSTR name) { return passesNameCheck(name) ? TRUE : FALSE; }

FILEKIT_API BOOL QFILEMAKELOCALNAME(LPCSTR source, LPSTR destination) {
  if (!source || !destination) {
    setFileError(QFILE_ERR_INVALID_NAME);
    return FALSE;
  }
  // The directory part is kept as it is; only '\' and ':' end it here.
  const char* rest = source;
  for (const char* p = source; *p; ++p)
    if (*p == '\\' || *p == ':') rest = p + 1;
  // Source and destination may overlap in the directory part only.
  std::string name(rest);
  const bool longNames = onLongNameDrive(source);
  std::memmove(destination, source, static_cast<size_t>(rest - source));
  char* out = destination + (rest - source);
  if (longNames) {
    if (!makeLongLocalName(name)) {
      setFileError(QFILE_ERR_INVALID_NAME);
      return FALSE;
    }
    std::memcpy(out, name.c_str(), name.size() + 1);
    return TRUE;
  }

  size_t start = 0;
  while (start < name.size() && !isValidNameChar(static_cast<unsigned char>(name[start]))) ++start;
  name.erase(0, start);
  size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  int kept = 0;
  for (char c : base)
    if (isValidNameChar(static_cast<unsigned char>(c)) && kept < 8) out[kept++] = c;
  if (dot == std::string::npos) {
    out[kept] = '\0';
    if (kept == 0) {
      setFileError(QFILE_ERR_INVALID_NAME);
      return FALSE;
    }
    return TRUE;
  }
  out[kept++] = '.';
  int extension = 0;
  for (char c : name.substr(dot + 1))
    if (isValidNameChar(static_cast<unsigned char>(c)) && extension < 3) {
      out[kept++] = c;
      ++extension;
    }
  out[kept] = '\0';
  return TRUE;
}

FILEKIT_API BOOL QFILEEXTRACTFILENAME(LPCSTR path, LPSTR destination) {
  if (!path || !destination) return FALSE;
  const char* part = lastComponent(path);
  std::memmove(destination, part, std::strlen(part) + 1);
  return TRUE;
}

FILEKIT_API BOOL QFILEEXTRACTPATH(LPCSTR path, LPSTR destination) {
  if (!path || !destination) return FALSE;
  const char* part = lastComponent(path);
  if (part == path) return FALSE;
  size_t length = static_cast<size_t>(part - path);
  std::memmove(destination, path, length);
  destination[length] = '\0';
  return TRUE;
}
