// Result codes, strings and fixed values of the file transfers.
#pragma once

#include <ftpcore.h>
#include <uikit.h>

namespace ftpcore {

inline constexpr short kClientFileMissing = 4;
inline constexpr short kFileWriteError = 5;
inline constexpr short kNoStatusWindow = 6;
inline constexpr short kServerFileMissing = 7;
inline constexpr short kFileReadError = 9;
inline constexpr short kInvalidMethod = 12;
inline constexpr short kInvalidDisposition = 23;
inline constexpr short kNoServerPath = 24;
inline constexpr short kServerFileExists = 27;
inline constexpr short kNotMacBinary = 43;
inline constexpr short kClientFileReadOnly = 47;
inline constexpr short kFileKitError = 0x2004;
inline constexpr WORD kFileKitExists = 2;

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
