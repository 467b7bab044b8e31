// Reading records: whole records while they fit the caller's buffer; one
// that does not fit waits for the next call, or comes in pieces when it
// would not fit an empty buffer either.
#include <algorithm>
#include <cstring>

#include "errors/errors.h"
#include "record/record_reader.h"

namespace filekit::record {

namespace {

enum class Gathered { kRecord, kNone, kFailed };

RecordReader* readerOf(const Stream& stream) {
  HGLOBAL block = recordFields(stream).reader;
  auto* reader = static_cast<RecordReader*>(block ? GlobalLock(block) : nullptr);
  if (reader) GlobalUnlock(block);
  return reader;
}

void closeRecord(RecordReader& r) {
  const WORD length = WORD(r.held - 2);
  r.bytes[0] = BYTE(length & 0xFF);
  r.bytes[1] = BYTE(length >> 8);
  if (length & 1) r.bytes[r.held++] = 0;
  r.complete = 1;
}

// Reads on to the end of the line; a line cut by a failure below stays
// gathered for the next call.
Gathered gather(Stream& stream, RecordReader& r) {
  if (r.held == 0) r.held = 2;
  for (;;) {
    const int c = readBelow(stream, kLayerRecord);
    if (c == kLineEndToken) break;
    if (c == kCodeEnd) {
      r.ended = 1;
      // A last line end leaves no empty record behind it.
      if (r.held == 2) {
        r.held = 0;
        return Gathered::kNone;
      }
      break;
    }
    if (c < kCodeEnd) return Gathered::kFailed;
    if (r.held - 2 == kRecordMax) {
      r.failure = QFILE_ERR_RECORD_TOO_LONG;
      r.held = 0;
      return Gathered::kFailed;
    }
    r.bytes[r.held++] = BYTE(c);
  }
  closeRecord(r);
  return Gathered::kRecord;
}

}  // namespace

int readRecords(Stream& stream, BYTE* buffer, WORD count) {
  RecordReader* r = readerOf(stream);
  if (!r) {
    setFileError(QFILE_ERR_INTERNAL);
    return -1;
  }
  // Whole records have even lengths; a one-byte buffer still takes pieces.
  if (count > 1) count = WORD(count & ~1u);
  WORD total = 0;
  while (total < count) {
    if (r->failure) {
      if (total) break;
      setFileError(r->failure);
      return -1;
    }
    if (!r->complete) {
      if (r->ended) break;
      const Gathered got = gather(stream, *r);
      if (got == Gathered::kNone) break;
      if (got == Gathered::kFailed) {
        if (r->failure) continue;
        return total ? total : -1;
      }
    }
    const WORD left = WORD(r->held - r->delivered);
    const WORD room = WORD(count - total);
    // A record that does not fit behind others starts the next call.
    if (left > room && r->delivered == 0 && total > 0) break;
    const WORD piece = std::min(left, room);
    std::memcpy(buffer + total, r->bytes + r->delivered, piece);
    total = WORD(total + piece);
    r->delivered = WORD(r->delivered + piece);
    if (r->delivered == r->held) r->held = r->delivered = r->complete = 0;
  }
  return total;
}

}  // namespace filekit::record
