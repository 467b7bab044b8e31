// Controls of the status window's templates.
#pragma once

#include <uikit.h>

namespace uikit {

enum StatusControl : int {
  kCancelButton = STATUS_CANCEL_ID,
  kNameLine = 812,
  kSecondLine = 813,
  kRemainingField = 814,
  kGauge = 815,
  kBytesField = 816,
  kElapsedField = 817,
  kTotalField = 818,
  kStatusGroup = 819,
  kFirstStatusLine = 820,  // to 823
};

inline constexpr int kFullTemplate = 800;
inline constexpr int kStatusOnlyTemplate = 801;

}  // namespace uikit
