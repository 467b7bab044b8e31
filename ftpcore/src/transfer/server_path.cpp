#include "transfer/server_path.h"

#include <cstring>

#include "transfer/transfer_codes.h"

namespace ftpcore {

namespace {

// Paths with '/' between components, the Mac volumes' too.
bool slashFamily(const TransferOptions& o) {
  return o.style == kStyleUnix || o.row().splitter == PathSplitter::MacVolume;
}

// TOPS-20 paths are the current directory's, with no relative form.
bool currentDirectoryOnly(const TransferOptions& o) { return o.row().splitter == PathSplitter::Tops20; }

short subdirectoryPath(const TransferOptions& o, const std::string& name, std::string* path) {
  if (currentDirectoryOnly(o)) return kNoServerPath;
  if (slashFamily(o)) *path = name + "/";
  else if (o.style == kStyleVms) *path = "[." + name + "]";
  else if (o.style == kStyleDos) *path = name + "\\";
  else return kNoServerPath;
  return 0;
}

short ancestorPath(const Session& s, const TransferOptions& o, int steps, std::string* path) {
  if (currentDirectoryOnly(o)) {
    if (steps > 0) return kNoServerPath;
    *path = std::string(s.currentDirectory, strnlen(s.currentDirectory, sizeof s.currentDirectory));
    return 0;
  }
  const char* up;
  if (slashFamily(o)) up = "../";
  else if (o.style == kStyleVms) up = "-";
  else if (o.style == kStyleDos) up = "..\\";
  else return kNoServerPath;
  std::string result = o.style == kStyleVms ? "[" : "";
  for (int i = 0; i < steps; ++i) result += up;
  if (o.style == kStyleVms) result += "]";
  *path = result;
  return 0;
}

}  // namespace

short buildServerPath(const Session& s, const TransferOptions& options, const char* serverName,
                      const char* targetDirectory, short targetLevel, std::string* path) {
  std::string name = serverName ? serverName : "";
  if (!targetDirectory || !*targetDirectory) {
    *path = name;
    return 0;
  }
  int steps = int(s.pathDepth) - (int(targetLevel) + 1);
  std::string prefix;
  short refused = steps < 0 ? subdirectoryPath(options, targetDirectory, &prefix)
                            : ancestorPath(s, options, steps, &prefix);
  if (refused) return refused;
  *path = prefix + name;
  return 0;
}

DWORD hp3000Records(char method, DWORD size) {
  if (method == 'A' && size > 1048000) return size / 10;
  if (method != 'A' && size > 25152000) return size / 240;
  return 0;
}

bool isMacBinaryHeader(const BYTE* header, int length) {
  if (length < kMacBinaryHeader) return false;
  if (header[0] != 0 || header[1] > 63 || header[74] != 0) return false;
  for (int i = 101; i <= 125; ++i)
    if (header[i] != 0) return false;
  return true;
}

}  // namespace ftpcore
