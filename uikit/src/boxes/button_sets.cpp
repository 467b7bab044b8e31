#include "boxes/button_sets.h"

#include <array>
#include <vector>

namespace uikit {
namespace {

enum : UINT { Ok = 1, Cancel, Abort, Retry, Ignore, Yes, No, Append, NewName, Overwrite, Delete };

const std::array<std::vector<UINT>, 11> kSets = {{
    {Ok},
    {Ok, Cancel},
    {Abort, Retry, Ignore},
    {Yes, No, Cancel},
    {Yes, No},
    {Retry, Cancel},
    {Yes, No, Delete, Cancel},
    {Overwrite, Cancel},
    {Overwrite, Append, Cancel},
    {Overwrite, NewName, Cancel},
    {Overwrite, Append, NewName, Cancel},
}};

}  // namespace

std::span<const UINT> buttonSet(int set) {
  if (set < 0 || set >= int(kSets.size())) set = 0;
  return kSets[size_t(set)];
}

}  // namespace uikit
