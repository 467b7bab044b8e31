// The character-set layer of a stream.
#include "charset/reading_engine.h"
#include "charset/translation_state.h"
#include "charset/writing_engine.h"
#include "errors/errors.h"
#include "streams/stream.h"

namespace filekit::charset {

namespace {

struct StreamBelow {
  Stream& stream;
  int read() { return readBelow(stream, kLayerCharset); }
  int write(int code) { return writeBelow(stream, kLayerCharset, code); }
};

TranslationState* stateOf(Stream& stream) {
  auto* state = static_cast<TranslationState*>(LocalLock(stream.charsetState));
  if (state) LocalUnlock(stream.charsetState);
  return state;
}

int readCode(Stream& stream) {
  TranslationState* state = stateOf(stream);
  if (!state) return kCodeError;
  StreamBelow below{stream};
  return readTranslated(*state, below);
}

int writeCode(Stream& stream, int code) {
  TranslationState* state = stateOf(stream);
  if (!state) return kCodeError;
  StreamBelow below{stream};
  return writeTranslated(*state, code, below);
}

void beginBlock(Stream& stream, const BYTE* data, WORD length) {
  TranslationState* state = stateOf(stream);
  if (state && state->detectPending && (state->flags & kKanjiFromServer)) detectKanji(*state, data, length);
}

BOOL finish(Stream& stream) {
  TranslationState* state = stateOf(stream);
  if (!state) return TRUE;
  StreamBelow below{stream};
  return finishWriting(*state, below) >= 0 ? TRUE : FALSE;
}

const StreamLayer kCharsetLayer = {readCode, writeCode, finish, nullptr, nullptr, nullptr, beginBlock};

}  // namespace

}  // namespace filekit::charset

using namespace filekit;
using namespace filekit::charset;

FILEKIT_API WORD QFILESETCHARSETFLAGS(QFILEHANDLE handle, WORD flags, WORD set, WORD mode) {
  Stream* stream = findStream(handle);
  if (!stream) return QFILE_ERR_NO_HANDLE;
  setStreamLayer(kLayerCharset, &kCharsetLayer);
  if (flags == 0) {
    stream->layers = BYTE(stream->layers & ~kLayerCharset);
    return 0;
  }
  TranslationState* state = nullptr;
  if (WORD error = buildState(flags, set, mode, &state)) {
    setFileError(short(error));
    return error;
  }
  LocalUnlock(state->block);
  if (stream->charsetState) LocalFree(stream->charsetState);
  stream->charsetState = state->block;
  stream->layers = BYTE(stream->layers | kLayerCharset);
  return 0;
}

FILEKIT_API WORD QFILESETCHARSET(QFILEHANDLE handle, WORD flags, WORD set) {
  return QFILESETCHARSETFLAGS(handle, flags, set, 0);
}
