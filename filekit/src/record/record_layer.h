// The record layer: lines as length-prefixed records (a 16-bit
// little-endian length, the data, a 0 after odd data).
#pragma once

#include "streams/stream.h"

namespace filekit::record {

constexpr WORD kRecordMax = 32766;

const StreamLayer* recordLayer();
// Switches the layer on for a stream: 0 or an error code.
WORD enableRecords(Stream& stream);

// What the layer keeps in the stream's record state bytes.
struct RecordFields {
  HGLOBAL reader;   // the record being read (RecordReader)
  BYTE odd;         // writing: the current record has odd length
  BYTE padPending;  // writing: its pad byte is still to come
  BYTE spare[2];
};
static_assert(sizeof(RecordFields) == sizeof(Stream::recordState));

RecordFields recordFields(const Stream& stream);
void setRecordFields(Stream& stream, const RecordFields& fields);

int readRecords(Stream& stream, BYTE* buffer, WORD count);
int writeRecords(Stream& stream, const BYTE* data, WORD count);
// No record was left short of its data by the last write.
bool recordsComplete(const Stream& stream);

}  // namespace filekit::record
