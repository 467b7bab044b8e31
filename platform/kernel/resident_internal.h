// Resident programs: what a machine's start-up files would have loaded
// before Windows, here the DOS-resident network stack when platform.ini
// says it is installed.
#pragma once

namespace platform {

// Loads the resident programs once per platform home (at the first look
// at the real-mode vectors).
void bootResidentPrograms();
// Removes them and clears the vectors and procedures they left (the
// platform home changed).
void resetResidentPrograms();
void clearRealModeServices();

}  // namespace platform
