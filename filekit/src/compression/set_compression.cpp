// QFILESETCOMPRESSION: the compression layer or the record layer on top of
// a stream, one of them at a time.
#include "compression/compression_layer.h"
#include "compression/compression_state.h"
#include "errors/errors.h"
#include "record/record_layer.h"

using namespace filekit;

namespace {

constexpr WORD kCompressionOff = 0;
constexpr WORD kRecords = 32;

WORD fail(WORD error) {
  setFileError(short(error));
  return error;
}

WORD enableCompression(Stream& stream, WORD type) {
  HLOCAL block = LocalAlloc(LPTR, sizeof(compression::CompressionState));
  auto* state = static_cast<compression::CompressionState*>(block ? LocalLock(block) : nullptr);
  if (!state) {
    if (block) LocalFree(block);
    return fail(QFILE_ERR_NO_MEMORY);
  }
  // Unknown types are kept: every later read or write then fails.
  compression::initCompressionState(*state, type);
  LocalUnlock(block);
  if (stream.compressionState) LocalFree(stream.compressionState);
  stream.compressionState = block;
  stream.layers = BYTE(stream.layers | kLayerCompression);
  return 0;
}

}  // namespace

FILEKIT_API WORD QFILESETCOMPRESSION(QFILEHANDLE handle, WORD type) {
  Stream* stream = findStream(handle);
  if (!stream) return QFILE_ERR_NO_HANDLE;
  setStreamLayer(kLayerCompression, compression::compressionLayer());
  setStreamLayer(kLayerRecord, record::recordLayer());
  if (type == kCompressionOff) {
    stream->layers = BYTE(stream->layers & ~kLayerCompression);
    return 0;
  }
  if (stream->layers & (kLayerCompression | kLayerRecord)) return fail(QFILE_ERR_COMPRESSION_CONFLICT);
  if (type == kRecords) return record::enableRecords(*stream);
  return enableCompression(*stream, type);
}
