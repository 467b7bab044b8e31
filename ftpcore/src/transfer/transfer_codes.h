// Strings and fixed values of the file transfers.
#pragma once

#include <ftpcore.h>
#include <uikit.h>

#include "session/result_codes.h"

namespace ftpcore {

inline constexpr WORD kFileKitExists = QFILE_ERR_FILE_EXISTS;

// Size modes of the status window.
inline constexpr WORD kSizeKnown = STATUS_SIZE_CHARACTERS;
inline constexpr WORD kSizeEstimated = STATUS_SIZE_ESTIMATED;
inline constexpr WORD kSizeUnknown = STATUS_SIZE_UNKNOWN;

// cancelRequested values.
inline constexpr BYTE kUserCancel = 1;
inline constexpr BYTE kSelfCancel = 2;

// Status values of the settings record that the transfers keep.
inline constexpr int kTransferTimeSlot = FTPV_TRANSFER_ELAPSED_TIME;
inline constexpr int kTransferRateSlot = FTPV_TRANSFER_SPEED;
inline constexpr int kByteLimitSlot = FTPV_RECEIVE_BYTE_LIMIT;

}  // namespace ftpcore
