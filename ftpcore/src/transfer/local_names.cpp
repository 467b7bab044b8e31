#include "transfer/local_names.h"

#include <filekit.h>

#include <cstring>
#include <vector>

#include "session/session_values.h"
#include "settings/setting_access.h"
#include "transfer/transfer_codes.h"

namespace ftpcore {

namespace {

constexpr WORD kFromServer = 0x8000;

bool isDirectoryOrDrive(const char* name) {
  WORD attributes = 0;
  if (!name || !*name || !QFILEGETATTRIBUTES(name, &attributes)) return false;
  return (attributes & (QFILE_ATTR_DIRECTORY | QFILE_ATTR_DRIVE)) != 0;
}

// The separators of every server path form, and the VMS version mark kept
// as part of the name (a valid-name step drops it later when wanted).
bool isPathSeparator(char c) { return c == '/' || c == '\\' || c == ':' || c == ']' || c == '>'; }

std::string preservedName(const std::string& part, const Session& s, const FTPSETTINGS& settings) {
  WORD preserve = (s.serverTraits & kTraitPreserveNames) || !settingBool(settings, FTPB_AUTO_DETECT_SERVER) ? 1 : 0;
  std::vector<char> out(part.size() * 4 + 1);
  QFILETRANSLATEFILENAME(part.c_str(), out.data(), kFromServer, preserve);
  return out.data();
}

// A valid local name for the drive the file goes to: the 8.3 form, or on a
// long-name drive the server's name with only what the host cannot store
// changed. The directory goes along so that FILEKIT knows the drive.
std::string validLocalName(const std::string& directory, const std::string& part) {
  const std::string where = directory.empty() ? part : directory + "\\" + part;
  std::vector<char> out(where.size() + 1);
  if (!QFILEMAKELOCALNAME(where.c_str(), out.data())) return part;
  return serverNamePart(out.data());
}

std::string nameFromServer(const FTPSETTINGS& settings, const Session& s, const char* serverName,
                           const std::string& directory) {
  std::string part = serverNamePart(serverName);
  if (listFontPreference() && settingBool(settings, FTPB_KANJI_PRESERVE_FILENAMES))
    return preservedName(part, s, settings);
  if (settingBool(settings, FTPB_CREATE_VALID_DOS_FILENAMES)) return validLocalName(directory, part);
  return part;
}

}  // namespace

std::string serverNamePart(const char* serverName) {
  if (!serverName) return {};
  const char* start = serverName;
  for (const char* p = serverName; *p; ++p)
    if (isPathSeparator(*p)) start = p + 1;
  return start;
}

bool isPlainLocalName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '\\' || c == '/' || c == ':') return false;
  return true;
}

WORD makeLocalPath(const FTPSETTINGS& settings, const Session& s, const char* localName, const char* localDirectory,
                   const char* serverName, std::string* path) {
  std::string directory = localDirectory ? localDirectory : "";
  std::string name = localName ? localName : "";
  if (directory.empty() && isDirectoryOrDrive(name.c_str())) {
    directory = name;
    name.clear();
  }
  if (name.empty()) {
    name = nameFromServer(settings, s, serverName, directory);
    if (!isPlainLocalName(name)) return QFILE_ERR_INVALID_NAME;
  }
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  *path = directory + name;
  if (path->size() > localPathLimit(*path)) return QFILE_ERR_INVALID_NAME;
  return 0;
}

size_t localPathLimit(const std::string& path) {
  return (QFILELONGNAMES(path.c_str()) ? QFILE_LONG_NAME_MAX : QFILE_NAME_MAX) - 1;
}

}  // namespace ftpcore
