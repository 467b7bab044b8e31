// DOS file services of the platform over the host's file system.
#pragma once

#include <platform/types.h>

// Turns a DOS name ("C:\DIR\FILE.TXT", "FILE.TXT", "\DIR\X") into the host
// path it stands for, through the drive map. Returns FALSE when the name
// cannot be mapped (unknown drive, too long, climbs out of its drive).
PLATFORM_API BOOL PlatformDosToHostPath(LPCSTR dosName, LPSTR hostPath, UINT capacity);
