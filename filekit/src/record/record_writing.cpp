// Writing records: the caller's bytes are records; each record's data goes
// below followed by a line end. A call is walked once without writing, so
// that a call that fails for its content has written nothing.
#include "errors/errors.h"
#include "record/record_layer.h"

namespace filekit::record {

namespace {

struct Cursor {
  short dataLeft;  // -1: a length word comes next
  BYTE odd;        // the current record has a pad byte after its data
  BYTE padPending;
};

constexpr short kFailedBelow = -1;

// Goes through the bytes from the cursor on, handing data bytes and line
// ends to `emit`: 0, an error code for bytes that are not records, or
// kFailedBelow.
template <typename Emit>
short walkRecords(Cursor& at, const BYTE* data, WORD count, Emit emit) {
  auto endRecord = [&] {
    at.dataLeft = -1;
    at.padPending = at.odd;
    return emit(kLineEndToken) >= 0;
  };
  for (WORD i = 0; i < count;) {
    if (at.padPending) {
      at.padPending = 0;
      ++i;
    } else if (at.dataLeft < 0) {
      if (count - i < 2) return QFILE_ERR_MISC;  // a length word cut in two
      const WORD length = WORD(data[i] | (data[i + 1] << 8));
      if (length > kRecordMax) return QFILE_ERR_RECORD_TOO_LONG;
      i = WORD(i + 2);
      at.dataLeft = short(length);
      at.odd = BYTE(length & 1);
      if (length == 0 && !endRecord()) return kFailedBelow;
    } else {
      if (emit(data[i++]) < 0) return kFailedBelow;
      if (--at.dataLeft == 0 && !endRecord()) return kFailedBelow;
    }
  }
  return 0;
}

}  // namespace

int writeRecords(Stream& stream, const BYTE* data, WORD count) {
  RecordFields fields = recordFields(stream);
  const Cursor start{stream.recordLength, fields.odd, fields.padPending};
  Cursor at = start;
  if (short error = walkRecords(at, data, count, [](int) { return 0; })) {
    setFileError(error);
    return -1;
  }
  at = start;
  const short result = walkRecords(at, data, count, [&](int code) { return writeBelow(stream, kLayerRecord, code); });
  stream.recordLength = at.dataLeft;
  fields.odd = at.odd;
  fields.padPending = at.padPending;
  setRecordFields(stream, fields);
  return result ? -1 : count;
}

// Data missing from the last record would leave its line unfinished.
bool recordsComplete(const Stream& stream) { return stream.recordLength < 0; }

}  // namespace filekit::record
