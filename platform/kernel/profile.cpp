// The private and system profile calls over ProfileDocument. Every write
// replaces the file atomically: a crash leaves the old file or the new one.
#include <platform/dos.h>
#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/home_internal.h"
#include "kernel/profile_document.h"

namespace {

using platform::ProfileDocument;

// Serialises read-modify-write cycles of this process.
std::mutex gMutex;

bool isBareName(const char* name) { return !std::strpbrk(name, "\\/:"); }

// A bare name lives in the Windows directory; an existing file is found
// whatever its case, a new one is created in lower case.
std::string windowsDirectoryFile(const char* name) {
  std::string folder = platform::windowsDirectory();
  if (DIR* dir = opendir(folder.c_str())) {
    std::string found;
    while (dirent* entry = readdir(dir)) {
      if (platform::equalsIgnoreCase(entry->d_name, name)) {
        found = entry->d_name;
        break;
      }
    }
    closedir(dir);
    if (!found.empty()) return folder + "/" + found;
  }
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return folder + "/" + lower;
}

bool hostPathOf(const char* fileName, std::string* host) {
  if (!fileName || !*fileName) return false;
  if (isBareName(fileName)) {
    *host = windowsDirectoryFile(fileName);
    return true;
  }
  char buffer[4096];
  if (!PlatformDosToHostPath(fileName, buffer, sizeof buffer)) return false;
  *host = buffer;
  return true;
}

ProfileDocument load(const std::string& host) {
  std::string text;
  if (FILE* file = std::fopen(host.c_str(), "rb")) {
    char chunk[8192];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    std::fclose(file);
  }
  return ProfileDocument::parse(text);
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += size_t(wrote);
  }
  return true;
}

// Writes a sibling temporary file and renames it over the profile.
bool store(const std::string& host, const ProfileDocument& document) {
  std::string temp = host + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat old {};
  // A new profile is private to its user: settings files hold passwords.
  fchmod(fd, ::stat(host.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600);
  bool ok = writeAll(fd, document.serialise()) && fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(temp.c_str(), host.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

// Copies a value, cut to the caller's capacity; returns the characters copied.
int copyValue(const std::string& value, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  size_t length = std::min(value.size(), size_t(capacity - 1));
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return int(length);
}

// Copies names as a list of strings ended by an extra NUL. When the list does
// not fit, it is cut and the result is capacity - 2, as callers expect.
int copyList(const std::vector<std::string>& names, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  if (capacity == 1) {
    buffer[0] = '\0';
    return 0;
  }
  size_t room = size_t(capacity) - 1;  // the last byte is the list's end
  size_t used = 0;
  for (const std::string& name : names) {
    if (used + name.size() + 1 > room) {
      size_t part = room - used - 1;
      std::memcpy(buffer + used, name.data(), part);
      buffer[used + part] = '\0';
      buffer[used + part + 1] = '\0';
      return capacity - 2;
    }
    std::memcpy(buffer + used, name.c_str(), name.size() + 1);
    used += name.size() + 1;
  }
  buffer[used] = '\0';
  return int(used);
}

}  // namespace

PLATFORM_API int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int capacity,
                                         LPCSTR fileName) {
  std::string fallback = defaultValue ? defaultValue : "";
  std::string host;
  if (!hostPathOf(fileName, &host)) return copyValue(fallback, buffer, capacity);
  std::lock_guard lock(gMutex);
  ProfileDocument document = load(host);
  if (!section) return copyList(document.sectionNames(), buffer, capacity);
  if (!key) {
    std::vector<std::string> keys;
    document.keyNames(section, &keys);
    return copyList(keys, buffer, capacity);
  }
  std::string value;
  return copyValue(document.value(section, key, &value) ? value : fallback, buffer, capacity);
}

PLATFORM_API UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
  if (!section || !key) return UINT(defaultValue);
  char text[64];
  static const char kAbsent[] = "\x01";
  GetPrivateProfileString(section, key, kAbsent, text, sizeof text, fileName);
  if (std::strcmp(text, kAbsent) == 0) return UINT(defaultValue);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (negative) ++p;
  long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p)) && value < 100000000) value = value * 10 + (*p++ - '0');
  return UINT(negative ? -value : value);
}

PLATFORM_API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  std::string host;
  if (!hostPathOf(fileName, &host)) return FALSE;
  if (!section) return !key && !value;  // all null: nothing is cached, so nothing to flush
  std::lock_guard lock(gMutex);
  ProfileDocument document = load(host);
  bool changed = !key     ? document.removeSection(section)
                 : !value ? document.removeKey(section, key)
                          : document.setValue(section, key, value);
  return !changed || store(host, document);
}

PLATFORM_API BOOL PlatformAddProfileNumbers(LPCSTR section, const LPCSTR* keys, const DWORD* amounts, int count,
                                            LPCSTR fileName) {
  std::string host;
  if (!section || !keys || !amounts || count < 0 || !hostPathOf(fileName, &host)) return FALSE;
  std::lock_guard lock(gMutex);
  ProfileDocument document = load(host);
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    if (!keys[i]) return FALSE;
    std::string old;
    DWORD value = document.value(section, keys[i], &old) ? DWORD(std::strtoul(old.c_str(), nullptr, 10)) : 0;
    changed = document.setValue(section, keys[i], std::to_string(value + amounts[i])) || changed;
  }
  return !changed || store(host, document);
}

PLATFORM_API BOOL PlatformProfilePath(LPCSTR fileName, LPSTR hostPath, UINT capacity) {
  std::string host;
  if (!hostPathOf(fileName, &host) || !hostPath || host.size() + 1 > capacity) return FALSE;
  std::memcpy(hostPath, host.c_str(), host.size() + 1);
  return TRUE;
}

PLATFORM_API int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int capacity) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, capacity, "WIN.INI");
}

PLATFORM_API UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, "WIN.INI");
}

PLATFORM_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, "WIN.INI");
}
