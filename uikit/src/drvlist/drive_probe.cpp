#include "drvlist/drive_probe.h"

#include <platform/codepages.h>
#include <platform/dos.h>
#include <platform/kernel.h>
#include <uikit.h>

#include <cstring>

namespace uikit {
namespace {

constexpr int kDriveCount = 26;
constexpr size_t kNetworkNameMax = 59;
constexpr WORD kCdromDriveCount = 0x1500;
constexpr WORD kCdromDriveCheck = 0x150B;
constexpr size_t kLabelBase = 8;
const char kRamDiskLabel[] = "ms-ramdrive";
const char kBlanks[] = "  ";

std::string lowered(std::string text) {
  AnsiLowerBuff(text.data(), UINT(text.size()));
  return text;
}

std::string driveName(int drive) { return std::string(1, char('a' + drive)) + ":"; }

bool cdromExtensionPresent() {
  DOSREGISTERS r{kCdromDriveCount, 0, 0, 0};
  DosMultiplexInterrupt(&r);
  return r.bx != 0;
}

bool isCdrom(int drive) {
  DOSREGISTERS r{kCdromDriveCheck, 0, WORD(drive), 0};
  DosMultiplexInterrupt(&r);
  return r.ax != 0;
}

// The drive's volume label as find-first with the label attribute gives it,
// "" without one.
std::string volumeLabel(int drive) {
  std::string pattern = std::string(1, char('A' + drive)) + ":*.*";
  QFILEMATCH match = QFILEINITMATCH(pattern.c_str(), DOSATTR_VOLUME, nullptr, nullptr, nullptr);
  char found[QFILE_MATCH_BUFFER] = "";
  bool have = match && QFILEGETMATCH(match, found);
  if (match) QFILEDONEMATCH(match);
  if (!have) return {};
  char name[QFILE_MATCH_BUFFER];
  QFILEEXTRACTFILENAME(found, name);
  return name;
}

std::string networkName(int drive) {
  std::string local = std::string(1, char('A' + drive)) + ":";
  char remote[128] = "";
  UINT size = sizeof remote;
  if (WNetGetConnection(local.data(), remote, &size) != WN_SUCCESS) return {};
  return std::string(remote, strnlen(remote, kNetworkNameMax));
}

}  // namespace

std::string labelText(const std::string& found) {
  std::string text = lowered(found);
  if (text.size() > kLabelBase && text[kLabelBase] == '.') text.erase(kLabelBase, 1);
  return text;
}

std::vector<DrivePresentation> presentDrives(bool networkNames) {
  std::vector<DrivePresentation> drives;
  bool cdroms = cdromExtensionPresent();
  for (int drive = 0; drive < kDriveCount; ++drive) {
    WORD driveClass = 0;
    switch (GetDriveType(drive)) {
      case DRIVE_REMOVABLE: driveClass = DRIVECLASS_REMOVABLE; break;
      case DRIVE_FIXED: driveClass = DRIVECLASS_FIXED; break;
      case DRIVE_REMOTE: driveClass = DRIVECLASS_NETWORK; break;
      default: continue;
    }
    if (cdroms && driveClass != DRIVECLASS_REMOVABLE && isCdrom(drive)) driveClass = DRIVECLASS_CDROM;
    std::string text = driveName(drive);
    if (driveClass == DRIVECLASS_FIXED) {
      std::string label = labelText(volumeLabel(drive));
      if (!label.empty()) text += kBlanks + label;
      if (label == kRamDiskLabel) driveClass = DRIVECLASS_RAMDISK;
    } else if (driveClass == DRIVECLASS_NETWORK) {
      std::string name = networkNames ? networkName(drive) : std::string();
      if (!name.empty()) text = lowered(text + kBlanks + name);
    }
    drives.push_back({driveClass, WORD(drive), text});
  }
  return drives;
}

}  // namespace uikit
