// Reading: each line becomes one record, gathered whole before it is handed
// on so that a record can be carried into the next call or cut into pieces
// without reading the file twice.
#pragma once

#include "record/record_layer.h"

namespace filekit::record {

constexpr WORD kRecordBytesMax = 2 + kRecordMax + 1;

struct RecordReader {
  WORD held;       // bytes of the formatted record: length word, data, pad
  WORD delivered;  // bytes of it the caller already has
  BYTE complete;   // its line ended: `held` is final
  BYTE ended;      // the data below has ended
  short failure;   // kept for every later read (a record too long)
  BYTE bytes[kRecordBytesMax];
};

}  // namespace filekit::record
