// The transfer time and rate kept in the settings record.
#pragma once

#include <ftpcore.h>

namespace ftpcore {

// Bytes per second in 32-bit integer arithmetic, staged so that the
// product never overflows for any 32-bit total.
DWORD transferRate(DWORD total, DWORD milliseconds);

// Transfer time := now - start; rate from it.
void recordTransferTime(FTPSETTINGS* settings, DWORD start, DWORD total);

}  // namespace ftpcore
