// What the drive list shows for each drive: its class and its text.
#pragma once

#include <platform/types.h>

#include <string>
#include <vector>

namespace uikit {

struct DrivePresentation {
  WORD driveClass;  // DRIVECLASS_*
  WORD drive;       // 0 = A
  std::string text;
};

// The drives A to Z that the list shows, in drive order: removable, fixed
// and network drives by the drive type, those the CD-ROM extension claims as
// CD-ROMs, a fixed drive labelled "ms-ramdrive" as a RAM disk. Network names
// are asked for only with `networkNames` (3.10 and later).
std::vector<DrivePresentation> presentDrives(bool networkNames);

// A volume label as find-first gives it ("MS-RAMDR.IVE"), made the text the
// list shows: lower case, the dot of an eight-plus-three label removed.
std::string labelText(const std::string& found);

}  // namespace uikit
