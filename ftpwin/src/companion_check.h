// The companion font file "q_ftp.fon" must be there, carry a version
// resource, and be at least version 4.02.
#pragma once

namespace ftpwin {

inline constexpr char kCompanionFont[] = "q_ftp.fon";
inline constexpr unsigned kCompanionMinimumMajor = 4, kCompanionMinimumMinor = 2;

// FALSE after its message (1020 missing, 1023 unversioned, 1022 too old);
// a version resource that memory cannot be had for passes after 1021.
bool checkCompanionFont();

}  // namespace ftpwin
