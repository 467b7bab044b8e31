#include "transfer/transfer_rate.h"

#include <platform/kernel.h>

#include "transfer/transfer_codes.h"
#include "transfer/transfer_options.h"

namespace ftpcore {

DWORD transferRate(DWORD total, DWORD milliseconds) {
  if (milliseconds == 0) return 0;
  if (total < 2000000) return total * 1000 / milliseconds;
  if (total < 20000000) return total * 100 / milliseconds * 10;
  // Below 100 ms the divisor would be 0; such a transfer is at least as
  // fast as one of 100 ms.
  DWORD tenths = milliseconds / 100;
  return total / (tenths ? tenths : 1) * 10;
}

void recordTransferTime(FTPSETTINGS* settings, DWORD start, DWORD total) {
  if (!settings) return;
  DWORD time = GetTickCount() - start;
  setSettingStatus(*settings, kTransferTimeSlot, time);
  setSettingStatus(*settings, kTransferRateSlot, transferRate(total, time));
}

}  // namespace ftpcore
