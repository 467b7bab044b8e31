// The compression layer: reading compresses what the layers below deliver,
// writing expands what the caller gives.
#include "compression/compression_layer.h"

#include "compression/rank_codec.h"
#include "compression/run_codec.h"
#include "compression/space_codec.h"
#include "errors/errors.h"

namespace filekit::compression {

namespace {

struct StreamSource {
  Stream& stream;
  int read() { return readBelow(stream, kLayerCompression); }
};

struct StreamSink {
  Stream& stream;
  CompressionState& state;
  int write(int code) {
    int result = writeBelow(stream, kLayerCompression, code);
    if (result >= 0) ++state.written;
    return result;
  }
};

// The record is fixed in local memory for the stream's life.
CompressionState* stateOf(Stream& stream) {
  auto* state = static_cast<CompressionState*>(LocalLock(stream.compressionState));
  if (state) LocalUnlock(stream.compressionState);
  return state;
}

int compress(CompressionState& s, StreamSource& source) {
  switch (s.type) {
    case kTypeSpaces: return readSpaces(s.spaces, source);
    case kTypeRuns: return readRuns(s.runs, source);
    case kTypeRankedSpaces: return readRanked(s.ranks, [&] { return readSpaces(s.spaces, source); });
    default: return readRanked(s.ranks, [&] { return runByte(source.read()); });
  }
}

int expand(CompressionState& s, StreamSink& sink, int c) {
  switch (s.type) {
    case kTypeSpaces: return writeSpaces(s.spaces, sink, c);
    case kTypeRuns: return writeRuns(s.runs, sink, c);
    case kTypeRankedSpaces:
      return writeRanked(s.ranks, c, [&](int symbol) { return writeSpaces(s.spaces, sink, symbol); });
    default: return writeRanked(s.ranks, c, [&](int symbol) { return sink.write(symbol); });
  }
}

// A state the layer cannot go on from: an unknown type, or data after the
// end of the compressed data.
int refuse(CompressionState& s) {
  s.status |= kStatusError;
  setFileError(QFILE_ERR_MISC);
  return kError;
}

int readCode(Stream& stream) {
  CompressionState* s = stateOf(stream);
  if (!s) return kError;
  if (!knownType(s->type)) return refuse(*s);
  if (s->status & kStatusEnded) return kEnd;
  StreamSource source{stream};
  int c = compress(*s, source);
  if (c == kEnd) s->status |= kStatusEnded;
  return c;
}

int writeCode(Stream& stream, int code) {
  CompressionState* s = stateOf(stream);
  if (!s) return kError;
  // Past corrupt data or the end code nothing written can be trusted.
  if (!knownType(s->type) || (s->status & (kStatusEnded | kStatusError))) return refuse(*s);
  s->wrote = 1;
  StreamSink sink{stream, *s};
  int result = expand(*s, sink, code);
  if (result == kEnd) {
    s->status |= kStatusEnded;
    return 0;
  }
  if (result == kCorrupt) return refuse(*s);
  if (result < 0) s->status |= kStatusError;
  return result;
}

bool complete(const CompressionState& s) {
  switch (s.type) {
    case kTypeSpaces: return spacesComplete(s.spaces);
    case kTypeRuns: return runsComplete(s.runs);
    default: return (s.status & kStatusEnded) != 0;
  }
}

// Compressed data written without its end would leave a file cut short.
BOOL finish(Stream& stream) {
  CompressionState* s = stateOf(stream);
  if (!s || !s->wrote || !knownType(s->type) || (s->status & kStatusError) || complete(*s)) return TRUE;
  setFileError(QFILE_ERR_MISC);
  return FALSE;
}

DWORD count(Stream& stream) {
  CompressionState* s = stateOf(stream);
  return s ? s->written : 0;
}

const StreamLayer kCompressionLayer = {readCode, writeCode, finish, nullptr, nullptr, count, nullptr};

}  // namespace

const StreamLayer* compressionLayer() { return &kCompressionLayer; }

}  // namespace filekit::compression
