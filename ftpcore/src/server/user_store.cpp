// Users: one section per user name in the user profile, registered in
// "FTP Server Users" with their statistics.
#include <platform/dos.h>
#include <platform/kernel.h>

#include <cstdio>
#include <cstring>

#include "server/config_store.h"
#include "server/login.h"
#include "session/result_codes.h"
#include "settings/scramblers.h"

namespace ftpcore::server {

namespace {

constexpr short kWriteFailed = 21;
constexpr short kBadIndex = -2;
constexpr DWORD kDirectoryBlock = 10000;
constexpr DWORD kDirectoryStep = 250;
constexpr size_t kScrambledAbove = 30;

struct RightLetter {
  char letter;
  BYTE bits;
};
constexpr RightLetter kRightLetters[] = {{'r', 0x21}, {'w', 0x22}, {'d', 0x24}, {'s', 0x08}, {'l', 0x30}};

std::string trimmedPath(std::string path) {
  while (!path.empty() && path.back() == ' ') path.pop_back();
  bool driveRoot = path.size() == 3 && path[1] == ':' && path[2] == '\\';
  if (!driveRoot && path.size() > 1 && path.back() == '\\') path.pop_back();
  return path;
}

std::string currentDirectoryPath() {
  char directory[80] = "";
  BYTE drive = DosGetDrive();
  DosGetCurrentDir(0, directory, sizeof directory);
  return std::string(1, char('A' + drive)) + ":\\" + directory;
}

std::string nameOf(const SERVERUSER& user) { return std::string(user.name, strnlen(user.name, sizeof user.name)); }

// The list of users shares the file with the users' sections; no user may
// take its name, or reading that user would read the list.
bool reservedName(const std::string& name) { return sameTextIgnoringCase(name, kUsersSection); }

// A user is a section of its own that carries the marker every written user
// has; a section of other keys, however many, is no user.
bool isUserSection(const std::string& name) {
  if (name.empty() || reservedName(name)) return false;
  for (const std::string& key : profileKeys(name.c_str(), userProfile()))
    if (sameTextIgnoringCase(key, kMarkerKey)) return true;
  return false;
}

std::string rightsText(BYTE rights) {
  std::string letters;
  if (rights & 0x01) letters += 'r';
  if (rights & 0x02) letters += 'w';
  if (rights & 0x04) letters += 'd';
  if (rights & 0x08) letters += 's';
  if (rights & 0x10) letters += 'l';
  return letters;
}

// The in-memory block: per entry the rights byte and the path, then a zero.
short storeDirectories(SERVERUSER* user, const std::vector<DirectoryEntry>& entries) {
  HGLOBAL block = 0;
  DWORD size = kDirectoryBlock;
  while (size > kDirectoryStep && !(block = GlobalAlloc(GHND, size))) size -= kDirectoryStep;
  if (!block) return kNoMemory;
  BYTE* out = static_cast<BYTE*>(GlobalLock(block));
  DWORD used = 0;
  short result = kOk;
  for (const DirectoryEntry& e : entries) {
    if (used + e.path.size() + 3 > size) {
      result = kNoMemory;
      break;
    }
    out[used++] = e.rights;
    std::memcpy(out + used, e.path.c_str(), e.path.size() + 1);
    used += DWORD(e.path.size() + 1);
  }
  out[used++] = 0;
  GlobalUnlock(block);
  HGLOBAL shrunk = GlobalReAlloc(block, used, 0);
  user->directories = shrunk ? shrunk : block;
  return result;
}

bool putUserKey(FTPNOTIFY* sink, const std::string& section, const char* key, const std::string& value) {
  if (sink) {
    std::string line = std::string(key) + "=" + value;
    if (sink->callback) sink->callback(sink->window, 3, 0, const_cast<char*>(line.c_str()));
    return true;
  }
  return writeProfile(section.c_str(), key, value.c_str(), userProfile());
}

}  // namespace

DirectoryEntry parseDirectory(const std::string& value, bool defaultEntry) {
  DirectoryEntry entry{0x80, value, ""};
  size_t open = value.find(" [");
  if (open != std::string::npos && value.back() == ']') {
    entry.path = value.substr(0, open);
    for (char c : value.substr(open + 2, value.size() - open - 3))
      for (const RightLetter& r : kRightLetters)
        if ((c | 0x20) == r.letter) entry.rights |= r.bits;
  } else {
    entry.rights |= 0x19;
  }
  entry.path = trimmedPath(entry.path);
  if (defaultEntry && entry.path.empty()) {
    entry.path = currentDirectoryPath();
    entry.rights = 0x80 | 0x40 | 0x19;
  }
  return entry;
}

std::vector<DirectoryEntry> directoriesOf(const SERVERUSER& user) {
  std::vector<DirectoryEntry> entries;
  HGLOBAL block = user.directories;
  if (!block) return entries;
  const BYTE* data = static_cast<const BYTE*>(GlobalLock(block));
  DWORD size = GlobalSize(block);
  for (DWORD at = 0; data && at < size && data[at];) {
    BYTE rights = data[at++];
    const char* path = reinterpret_cast<const char*>(data + at);
    size_t length = strnlen(path, size - at);
    entries.push_back({rights, std::string(path, length), ""});
    at += DWORD(length + 1);
  }
  if (data) GlobalUnlock(block);
  return entries;
}

}  // namespace ftpcore::server

using namespace ftpcore;
using namespace ftpcore::server;

FTPCORE_API short SERVERREADUSER(SERVERUSER* user, SERVERGLOBAL* global) {
  if (!user || !global) return -1;
  if (user->directories) GlobalFree(user->directories);
  user->directories = 0;
  std::string name = nameOf(*user);
  std::memset(user->password, 0, sizeof user->password);
  if (!isUserSection(name)) {
    user->password[0] = 1;
    for (int i = 0; i < 18; ++i) user->values[i] = userDefault(*global, i);
    return kOk;
  }
  const char* section = name.c_str();
  std::string stored = profileString(section, "PASSWORD", "", userProfile());
  std::string plain = stored;
  if (stored.size() > kScrambledAbove) {
    plain = decodeStoredPassword(stored, kPasswordSplit);
  } else if (!stored.empty()) {
    writeProfile(section, "PASSWORD", encodeStoredPassword(stored, kPasswordSplit).c_str(), userProfile());
  }
  std::memcpy(user->password, plain.c_str(), std::min(plain.size(), sizeof user->password - 1));
  for (int i = 0; i < 18; ++i)
    user->values[i] = profileNumber(section, kUserKeywords[i], userDefault(*global, i), userProfile());
  std::vector<DirectoryEntry> entries;
  entries.push_back(parseDirectory(profileString(section, "DEFAULT-DIRECTORY", "", userProfile()), true));
  for (int n = 0; n < 100; ++n) {
    char key[20];
    std::snprintf(key, sizeof key, "DIRECTORY-%02d", n);
    std::string value = profileString(section, key, "", userProfile());
    if (value.empty()) break;
    entries.push_back(parseDirectory(value, false));
  }
  return storeDirectories(user, entries);
}

FTPCORE_API short SERVERREADUSERVALUE(LPCSTR name, SERVERGLOBAL* global, WORD index) {
  if (index > 17) return kBadIndex;
  if (!name || !global || !isUserSection(name)) return -1;
  return short(profileNumber(name, kUserKeywords[index], userDefault(*global, index), userProfile()));
}

FTPCORE_API short SERVERWRITEUSER(SERVERUSER* user, SERVERGLOBAL* global, FTPNOTIFY* sink) {
  if (!user || !global) return -1;
  std::string name = nameOf(*user);
  if (name.empty() || reservedName(name)) return -1;
  if (sink) {
    for (std::string line : {std::string(), "[" + name + "]"})
      if (sink->callback) sink->callback(sink->window, 3, 0, const_cast<char*>(line.c_str()));
  } else {
    writeProfile(name.c_str(), nullptr, nullptr, userProfile());
  }
  std::string password(user->password, strnlen(user->password, sizeof user->password));
  if (!sink && !password.empty() && password[0] != 1 &&
      !putUserKey(nullptr, name, "PASSWORD", encodeStoredPassword(password, kPasswordSplit)))
    return kWriteFailed;
  if (!putUserKey(sink, name, kMarkerKey, "")) return kWriteFailed;
  for (int i = 0; i < 18; ++i) {
    WORD value = user->values[i];
    if (value != userDefault(*global, i) && !putUserKey(sink, name, kUserKeywords[i], std::to_string(value)))
      return kWriteFailed;
  }
  std::vector<DirectoryEntry> entries = directoriesOf(*user);
  for (size_t n = 0; n < entries.size(); ++n) {
    const DirectoryEntry& e = entries[n];
    std::string value = e.path + " [" + rightsText(e.rights) + "]";
    if (n == 0) {
      if (!(e.rights & 0x40) && !putUserKey(sink, name, "DEFAULT-DIRECTORY", value.substr(0, e.path.size())))
        return kWriteFailed;
      continue;
    }
    char key[20];
    std::snprintf(key, sizeof key, "DIRECTORY-%02d", int(n - 1));
    if (!putUserKey(sink, name, key, value)) return kWriteFailed;
  }
  if (!sink) {
    std::string count = profileString(kUsersSection, name.c_str(), "0", userProfile());
    if (!writeProfile(kUsersSection, name.c_str(), count.c_str(), userProfile())) return kWriteFailed;
  }
  return kOk;
}

FTPCORE_API short SERVERWRITEUSERVALUE(SERVERUSER* user, SERVERGLOBAL* global, WORD index) {
  if (index > 17) return kBadIndex;
  if (!user || !global || !user->name[0]) return -1;
  WORD value = user->values[index];
  std::string text = std::to_string(value);
  std::string name = nameOf(*user);
  if (reservedName(name)) return -1;
  const char* written = value == userDefault(*global, index) ? nullptr : text.c_str();
  return writeProfile(name.c_str(), kUserKeywords[index], written, userProfile()) ? kOk : kWriteFailed;
}

FTPCORE_API short SERVERDELETEUSER(LPCSTR name) {
  if (!name || !*name || reservedName(name)) return -1;
  std::string user = name;
  writeProfile(name, nullptr, nullptr, userProfile());
  for (const std::string& key : {user, user + "-LOGGEDIN-SECONDS", user + "-CPU-MILLI-SECONDS"})
    writeProfile(kUsersSection, key.c_str(), nullptr, userProfile());
  return kOk;
}

FTPCORE_API HGLOBAL SERVERLISTUSERS(void) {
  std::vector<std::string> names;
  for (const std::string& key : profileKeys(kUsersSection, userProfile()))
    if (key.find("-LOGGEDIN-SECONDS") == std::string::npos && key.find("-CPU-MILLI-SECONDS") == std::string::npos)
      names.push_back(key);
  short error = kOk;
  return linesToBlock(names, &error);
}

FTPCORE_API short SERVERDUMPUSERS(SERVERGLOBAL* global, FTPNOTIFY* sink) {
  if (!global || !sink) return -1;
  HGLOBAL list = SERVERLISTUSERS();
  for (const std::string& name : blockToLines(list)) {
    SERVERUSER user{};
    std::memcpy(user.name, name.c_str(), std::min(name.size(), sizeof user.name - 1));
    SERVERREADUSER(&user, global);
    SERVERWRITEUSER(&user, global, sink);
    if (user.directories) GlobalFree(user.directories);
  }
  if (list) GlobalFree(list);
  return kOk;
}
