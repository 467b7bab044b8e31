// What the drive map says about each drive besides its root: its kind, its
// volume label and a network drive's connection, and the system queries
// that answer from it (drive type, network connection, the CD-ROM
// extension's multiplex functions).
#include "dos_internal.h"

#include <platform/kernel.h>

#include <cstring>

namespace dos {

namespace {

struct KindName {
  const char* name;
  WORD kind;
};

constexpr KindName kKindNames[] = {
    {"FIXED", DOSDRIVE_FIXED},
    {"REMOVABLE", DOSDRIVE_REMOVABLE},
    {"CDROM", DOSDRIVE_CDROM},
    {"NETWORK", DOSDRIVE_NETWORK},
};

// The CD-ROM extension's multiplex functions and its answer of presence.
constexpr WORD kCdromDriveCount = 0x1500;
constexpr WORD kCdromDriveCheck = 0x150B;
constexpr WORD kCdromSignature = 0xADAD;
constexpr WORD kCdromYes = 0x5AD8;

// Characters that a volume label cannot hold: those of no DOS name, and the
// separators and wildcards.
bool labelChar(unsigned char c) { return c >= 0x20 && c < 0x7F && !std::strchr("*?./\\\"<>|:+=;,[]", c); }

bool isCdrom(int drive) {
  DriveFacts facts;
  return driveFacts(drive, facts) && facts.kind == DOSDRIVE_CDROM;
}

}  // namespace

int driveKindNamed(const std::string& name) {
  std::string upper = upperAscii(name);
  for (const KindName& entry : kKindNames)
    if (upper == entry.name) return entry.kind;
  return -1;
}

std::string volumeLabelOf(const std::string& text) {
  std::string label = upperAscii(text.substr(0, DOS_LABEL_MAX));
  for (char& c : label)
    if (!labelChar(static_cast<unsigned char>(c))) c = '_';
  return label;
}

std::string labelAsName(const std::string& label) {
  return label.size() <= 8 ? label : label.substr(0, 8) + "." + label.substr(8);
}

}  // namespace dos

using namespace dos;

PLATFORM_API BOOL PlatformDosDriveInfo(BYTE drive, DOSDRIVEINFO* info) {
  DriveFacts facts;
  if (!info || !driveFacts(drive, facts)) return FALSE;
  std::memset(info, 0, sizeof *info);
  info->kind = facts.kind;
  std::memcpy(info->label, facts.label.c_str(), std::min<size_t>(facts.label.size(), DOS_LABEL_MAX));
  std::memcpy(info->connection, facts.connection.c_str(),
              std::min<size_t>(facts.connection.size(), DOS_CONNECTION_MAX));
  return TRUE;
}

PLATFORM_API void DosMultiplexInterrupt(DOSREGISTERS* registers) {
  if (!registers) return;
  if (registers->ax == kCdromDriveCount) {
    WORD count = 0, first = 0;
    for (int drive = kDriveCount - 1; drive >= 0; --drive)
      if (isCdrom(drive)) {
        ++count;
        first = static_cast<WORD>(drive);
      }
    registers->bx = count;
    registers->cx = first;
  } else if (registers->ax == kCdromDriveCheck) {
    registers->ax = isCdrom(registers->cx) ? kCdromYes : 0;
    registers->bx = kCdromSignature;
  }
}

// A CD-ROM drive answers as a network drive, as it does under the CD-ROM
// extension; programs tell it apart through the multiplex functions.
PLATFORM_API UINT GetDriveType(int drive) {
  DriveFacts facts;
  if (!driveFacts(drive, facts)) return 0;
  switch (facts.kind) {
    case DOSDRIVE_REMOVABLE: return DRIVE_REMOVABLE;
    case DOSDRIVE_CDROM:
    case DOSDRIVE_NETWORK: return DRIVE_REMOTE;
    default: return DRIVE_FIXED;
  }
}

PLATFORM_API UINT WNetGetConnection(LPSTR localName, LPSTR remoteName, UINT* capacity) {
  if (!localName || !remoteName || !capacity) return WN_BAD_POINTER;
  char letter = localName[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z' || localName[1] != ':' || localName[2] != '\0') return WN_BAD_LOCALNAME;
  DriveFacts facts;
  if (!driveFacts(letter - 'A', facts)) return WN_BAD_LOCALNAME;
  if (facts.kind != DOSDRIVE_NETWORK || facts.connection.empty()) return WN_NOT_CONNECTED;
  UINT needed = static_cast<UINT>(facts.connection.size() + 1);
  if (*capacity < needed) {
    *capacity = needed;
    return WN_MORE_DATA;
  }
  std::memcpy(remoteName, facts.connection.c_str(), needed);
  return WN_SUCCESS;
}
