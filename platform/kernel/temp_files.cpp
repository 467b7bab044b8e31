// GetTempFileName and GetTempDrive: names in the temporary folder, which
// platform.ini may name as a DOS path ([Environment] TEMP=T:\, or a folder
// on a mapped drive); without it the folder "temp" of the platform home,
// reached by its DOS name through the drive map. Either is made on demand.
#include <platform/dos.h>
#include <platform/kernel.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "kernel/home_internal.h"

namespace {

constexpr size_t kPrefixLength = 3;
constexpr UINT kLastUnique = 0xFFFF;
constexpr size_t kTempFolderCapacity = DOS_NAME_CAPACITY - sizeof "\\~ABC1234.TMP";

// The folder as a DOS name without a trailing '\'; empty when it cannot be
// had.
std::string temporaryFolder() {
  std::string ini = platform::homeDirectory() + "/platform.ini";
  char declared[DOS_NAME_CAPACITY] = "";
  GetPrivateProfileString("Environment", "TEMP", "", declared, sizeof declared, ini.c_str());
  std::string folder = declared;
  if (folder.empty()) {
    std::string host = platform::homeDirectory() + "/temp";
    std::error_code ignored;
    std::filesystem::create_directories(host, ignored);
    char dos[DOS_NAME_CAPACITY];
    if (PlatformHostToDosName(host.c_str(), dos, sizeof dos) != DOSERR_NONE) return "";
    folder = dos;
  }
  while (folder.size() > 2 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  if (folder.size() == 2 && folder[1] == ':') return folder;  // a drive's root
  WORD attributes = 0;
  if (DosGetAttributes(folder.c_str(), &attributes) != DOSERR_NONE && DosMakeDir(folder.c_str()) != DOSERR_NONE)
    return "";
  char qualified[DOS_NAME_CAPACITY];
  if (DosQualifyName(folder.c_str(), qualified, sizeof qualified) != DOSERR_NONE) return "";
  return strlen(qualified) <= kTempFolderCapacity ? std::string(qualified) : std::string();
}

// At most three characters of the prefix that a DOS name may hold.
std::string namePrefix(LPCSTR prefix) {
  std::string kept;
  for (const char* p = prefix ? prefix : ""; *p && kept.size() < kPrefixLength; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (std::isalnum(c) || std::strchr("_-$!#%&@^{}", c)) kept += char(std::toupper(c));
  }
  return kept;
}

std::string nameFor(const std::string& folder, const std::string& prefix, UINT unique) {
  char tail[16];
  std::snprintf(tail, sizeof tail, "%04X.TMP", unique);
  return folder + "\\~" + prefix + tail;
}

UINT copyName(const std::string& name, UINT unique, LPSTR out) {
  std::memcpy(out, name.c_str(), name.size() + 1);
  return unique;
}

}  // namespace

PLATFORM_API BYTE GetTempDrive(char) {
  std::string folder = temporaryFolder();
  return BYTE(folder.empty() ? 'C' : std::toupper(static_cast<unsigned char>(folder[0])));
}

PLATFORM_API UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!tempFileName) return 0;
  tempFileName[0] = '\0';
  std::string folder;
  if (drive & TF_FORCEDRIVE) {
    char letter = char(std::toupper(drive & ~TF_FORCEDRIVE));
    if (letter < 'A' || letter > 'Z' || !DosDriveValid(BYTE(letter - 'A'))) return 0;
    folder = std::string(1, letter) + ":";
  } else {
    folder = temporaryFolder();
  }
  if (folder.empty()) return 0;
  std::string kept = namePrefix(prefix);
  if (unique != 0) return copyName(nameFor(folder, kept, unique), unique, tempFileName);

  // A number of our own: the first from the clock that names no file yet;
  // the file is created, so that no other caller can take the name.
  UINT start = UINT(GetTickCount() & kLastUnique);
  for (UINT step = 0; step < kLastUnique; ++step) {
    UINT candidate = UINT((start + step) % kLastUnique + 1);
    std::string name = nameFor(folder, kept, candidate);
    WORD handle = 0;
    WORD error = DosCreateNew(name.c_str(), 0, &handle);
    if (error == DOSERR_NONE) {
      DosClose(handle);
      return copyName(name, candidate, tempFileName);
    }
    if (error != DOSERR_FILE_EXISTS && error != DOSERR_ACCESS_DENIED) return 0;
  }
  return 0;
}
