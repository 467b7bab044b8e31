// The record layer's place on a stream and its reading buffer.
#include "record/record_layer.h"

#include <cstring>

#include "errors/errors.h"
#include "record/record_reader.h"

namespace filekit::record {

RecordFields recordFields(const Stream& stream) {
  RecordFields fields;
  std::memcpy(&fields, stream.recordState, sizeof fields);
  return fields;
}

void setRecordFields(Stream& stream, const RecordFields& fields) {
  std::memcpy(stream.recordState, &fields, sizeof fields);
}

namespace {

// Records come whole or through the block calls only.
int noCode(Stream&) { return kCodeError; }
int noCode(Stream&, int) { return kCodeError; }

BOOL finish(Stream& stream) {
  if (recordsComplete(stream)) return TRUE;
  setFileError(QFILE_ERR_MISC);
  return FALSE;
}

void release(Stream& stream) {
  RecordFields fields = recordFields(stream);
  if (fields.reader) GlobalFree(fields.reader);
  fields.reader = 0;
  setRecordFields(stream, fields);
}

const StreamLayer kRecordLayer = {noCode,  noCode,  finish,      release,     nullptr,
                                  nullptr, nullptr, readRecords, writeRecords};

}  // namespace

const StreamLayer* recordLayer() { return &kRecordLayer; }

WORD enableRecords(Stream& stream) {
  HGLOBAL block = GlobalAlloc(GHND, sizeof(RecordReader));
  if (!block) {
    setFileError(QFILE_ERR_NO_MEMORY);
    return QFILE_ERR_NO_MEMORY;
  }
  RecordFields fields{};
  fields.reader = block;
  setRecordFields(stream, fields);
  stream.recordLength = -1;
  stream.layers = BYTE(stream.layers | kLayerRecord);
  return 0;
}

}  // namespace filekit::record
