#include "boxes/button_sets.h"

#include <array>
#include <vector>

namespace uikit {
namespace {

enum : UINT {
  Ok = QMB_ID_OK,
  Cancel = QMB_ID_CANCEL,
  Abort = QMB_ID_ABORT,
  Retry = QMB_ID_RETRY,
  Ignore = QMB_ID_IGNORE,
  Yes = QMB_ID_YES,
  No = QMB_ID_NO,
  Append = QMB_ID_APPEND,
  NewName = QMB_ID_NEWNAME,
  Overwrite = QMB_ID_OVERWRITE,
  Delete = QMB_ID_DELETE,
};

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
