// The line layer of a stream, directly on the buffered file.
#include <platform/shared/text_case.h>

#include <cstring>
#include <initializer_list>

#include "errors/errors.h"
#include "lines/line_state.h"
#include "streams/stream.h"

namespace filekit::lines {

namespace {

struct FileBelow {
  Stream& stream;
  int read() { return readBelow(stream, kLayerLine); }
  int write(int code) { return writeBelow(stream, kLayerLine, code); }
};

// The record is fixed in local memory for the stream's life.
LineState* lineStateOf(Stream& stream) {
  auto* state = static_cast<LineState*>(LocalLock(stream.lineState));
  if (state) LocalUnlock(stream.lineState);
  return state;
}

int readCode(Stream& stream) {
  LineState* state = lineStateOf(stream);
  if (!state) return kCodeError;
  FileBelow below{stream};
  return readLine(*state, below);
}

int writeCode(Stream& stream, int code) {
  LineState* state = lineStateOf(stream);
  if (!state) return kCodeError;
  FileBelow below{stream};
  return writeLine(*state, below, code);
}

BOOL finish(Stream& stream) {
  LineState* state = lineStateOf(stream);
  if (!state || !(stream.file->mode & (kModeWriting | kModeReadWrite))) return TRUE;
  FileBelow below{stream};
  return finishLine(*state, below) >= 0 ? TRUE : FALSE;
}

void inserted(Stream& stream, const BYTE* data, WORD length) {
  LineState* state = lineStateOf(stream);
  if (!state || length == 0) return;
  if (data[length - 1] == 0xFF && !(state->value & (kCrIsLineEnd | kLfIsLineEnd | kCrLfIsLineEnd)))
    state->insertedLineEnd = 1;
}

DWORD count(Stream& stream) {
  LineState* state = lineStateOf(stream);
  return state ? state->lineEnds : 0;
}

const StreamLayer kLineLayer = {readCode, writeCode, finish, nullptr, inserted, count, nullptr};

bool isPrinter(const char* fullName) {
  const char* base = std::strrchr(fullName, '\\');
  base = base ? base + 1 : fullName;
  for (const char* device : {"LPT1", "LPT2", "LPT3", "PRN"})
    if (platform::equalsIgnoreCase(base, device)) return true;
  return false;
}

}  // namespace

}  // namespace filekit::lines

using namespace filekit;
using namespace filekit::lines;

FILEKIT_API WORD QFILESETTRANSLATION(QFILEHANDLE handle, WORD value, WORD tabWidth) {
  Stream* stream = findStream(handle);
  if (!stream) return QFILE_ERR_NO_HANDLE;
  setStreamLayer(kLayerLine, &kLineLayer);
  if (isPrinter(stream->fullName)) value = WORD(value & ~kWriteCtrlZ);
  if (value == 0) {
    stream->layers = BYTE(stream->layers & ~kLayerLine);
    return 0;
  }
  HLOCAL block = LocalAlloc(LPTR, sizeof(LineState));
  auto* state = static_cast<LineState*>(block ? LocalLock(block) : nullptr);
  if (!state) {
    if (block) LocalFree(block);
    setFileError(QFILE_ERR_NO_MEMORY);
    return QFILE_ERR_NO_MEMORY;
  }
  initLineState(*state, value, tabWidth);
  LocalUnlock(block);
  if (stream->lineState) LocalFree(stream->lineState);
  stream->lineState = block;
  stream->layers = BYTE(stream->layers | kLayerLine);
  return 0;
}
