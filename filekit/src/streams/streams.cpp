// Stream exports: opening, reading and writing through the layers, and the
// stream's counters, size, date and name.
#include <platform/dos.h>

#include <cstring>

#include "common/handle_table.h"
#include "errors/errors.h"
#include "names/names.h"
#include "streams/stream.h"

namespace filekit {

namespace {

HandleTable<Stream>& streams() {
  static HandleTable<Stream> table;
  return table;
}

const StreamLayer* gLayers[4] = {};

int layerIndex(BYTE bit) {
  switch (bit) {
    case kLayerCompression: return 0;
    case kLayerCharset: return 1;
    case kLayerLine: return 2;
    case kLayerRecord: return 3;
    default: return -1;
  }
}

const StreamLayer* activeLayer(const Stream& stream, BYTE bit) {
  return (stream.layers & bit) ? streamLayer(bit) : nullptr;
}

// The layer that a QFILEREAD or QFILEWRITE goes to first, if any.
const StreamLayer* topLayer(const Stream& stream) {
  for (BYTE bit : {kLayerCompression, kLayerRecord, kLayerCharset, kLayerLine})
    if (const StreamLayer* layer = activeLayer(stream, bit)) return layer;
  return nullptr;
}

// Checks and prepares a name for opening: too long for the work buffer or
// null gives 5, then the 8.3 check of the last component.
bool prepareForOpen(LPCSTR name, WorkName& work) {
  if (!name || std::strlen(name) >= nameLimit(name)) {
    setFileError(QFILE_ERR_INVALID_NAME);
    return false;
  }
  return passesNameCheck(name) && prepareName(name, work);
}

QFILEHANDLE makeStream(const WorkName& work, WORD dosHandle, BYTE mode) {
  HGLOBAL fileBlock = GlobalAlloc(GPTR, sizeof(BufferedFile));
  auto* file = static_cast<BufferedFile*>(fileBlock ? GlobalLock(fileBlock) : nullptr);
  if (!file) {
    if (fileBlock) GlobalFree(fileBlock);
    DosClose(dosHandle);
    setFileError(QFILE_ERR_NO_MEMORY);
    return 0;
  }
  HLOCAL streamBlock = LocalAlloc(LPTR, sizeof(Stream));
  auto* stream = static_cast<Stream*>(streamBlock ? LocalLock(streamBlock) : nullptr);
  if (!stream) {
    if (streamBlock) LocalFree(streamBlock);
    GlobalFree(fileBlock);
    DosClose(dosHandle);
    setFileError(QFILE_ERR_NO_MEMORY);
    return 0;
  }
  file->block = fileBlock;
  file->handle = dosHandle;
  file->mode = mode;
  if (mode & kModeWriting) file->count = kFileBufferSize;
  stream->block = streamBlock;
  stream->file = file;
  makeFullName(work, stream->fullName);
  QFILEHANDLE handle = streams().insert(stream);
  if (!handle) {
    LocalFree(streamBlock);
    GlobalFree(fileBlock);
    DosClose(dosHandle);
    setFileError(QFILE_ERR_TOO_MANY_FILES);
  }
  return handle;
}

BYTE modeForAccess(WORD access) {
  if (access & 0x01) return kModeWriting;
  if (access & 0x02) return kModeReadWrite;
  return kModeReading;
}

void releaseLayers(Stream& stream) {
  for (BYTE bit : {kLayerCompression, kLayerCharset, kLayerLine, kLayerRecord}) {
    if (const StreamLayer* layer = streamLayer(bit); layer && layer->release) layer->release(stream);
  }
  for (HLOCAL* state : {&stream.compressionState, &stream.charsetState, &stream.lineState}) {
    if (*state) LocalFree(*state);
    *state = 0;
  }
}

}  // namespace

void setStreamLayer(BYTE bit, const StreamLayer* layer) {
  if (int index = layerIndex(bit); index >= 0) gLayers[index] = layer;
}

const StreamLayer* streamLayer(BYTE bit) {
  int index = layerIndex(bit);
  return index < 0 ? nullptr : gLayers[index];
}

int readBelow(Stream& stream, BYTE layer) {
  if ((layer == kLayerCompression || layer == kLayerRecord))
    if (const StreamLayer* charset = activeLayer(stream, kLayerCharset)) return charset->readCode(stream);
  if (layer != kLayerLine)
    if (const StreamLayer* line = activeLayer(stream, kLayerLine)) return line->readCode(stream);
  return fileReadCode(*stream.file);
}

int writeBelow(Stream& stream, BYTE layer, int code) {
  if ((layer == kLayerCompression || layer == kLayerRecord))
    if (const StreamLayer* charset = activeLayer(stream, kLayerCharset)) return charset->writeCode(stream, code);
  if (layer != kLayerLine)
    if (const StreamLayer* line = activeLayer(stream, kLayerLine)) return line->writeCode(stream, code);
  return fileWriteCode(*stream.file, code);
}

Stream* findStream(QFILEHANDLE handle, bool quiet) {
  Stream* stream = handle ? streams().find(handle) : nullptr;
  if (!stream && !quiet) setFileError(QFILE_ERR_NO_HANDLE);
  return stream;
}

}  // namespace filekit

using namespace filekit;

FILEKIT_API QFILEHANDLE QFILEOPEN(LPCSTR name, WORD access) {
  WorkName work;
  if (!prepareForOpen(name, work)) return 0;
  QuietErrors quiet;
  WORD dosHandle = 0;
  if (WORD error = DosOpen(work, access, &dosHandle)) {
    setDosError(error);
    return 0;
  }
  return makeStream(work, dosHandle, modeForAccess(access));
}

FILEKIT_API QFILEHANDLE QFILECREATE(LPCSTR name, WORD replace) {
  WorkName work;
  if (!prepareForOpen(name, work)) return 0;
  QuietErrors quiet;
  WORD dosHandle = 0;
  WORD error = replace ? DosCreate(work, 0, &dosHandle) : DosCreateNew(work, 0, &dosHandle);
  if (error) {
    setDosError(error);
    return 0;
  }
  return makeStream(work, dosHandle, kModeWriting);
}

FILEKIT_API QFILEHANDLE QFILEAPPEND2(LPCSTR name, WORD dropCtrlZ, WORD create, WORD access) {
  if (!(access & 0x02) || (access & 0x01)) {
    setFileError(QFILE_ERR_MISC);
    return 0;
  }
  WorkName work;
  if (!prepareForOpen(name, work)) return 0;
  QuietErrors quiet;
  WORD dosHandle = 0;
  WORD error = DosOpen(work, access, &dosHandle);
  if (error == DOSERR_FILE_NOT_FOUND && create) error = DosCreate(work, 0, &dosHandle);
  if (error) {
    setDosError(error);
    return 0;
  }
  DWORD size = 0;
  error = DosSeek(dosHandle, 0, DOS_SEEK_END, &size);
  if (!error && dropCtrlZ && size > 0) {
    BYTE last = 0;
    WORD done = 0;
    DWORD position = 0;
    error = DosSeek(dosHandle, -1, DOS_SEEK_END, &position);
    if (!error) error = DosRead(dosHandle, &last, 1, &done);
    if (!error && done == 1 && last == 26) error = DosSeek(dosHandle, -1, DOS_SEEK_END, &position);
  }
  if (error) {
    DosClose(dosHandle);
    setDosError(error);
    return 0;
  }
  return makeStream(work, dosHandle, kModeReadWrite);
}

FILEKIT_API QFILEHANDLE QFILEAPPEND(LPCSTR name, WORD dropCtrlZ, WORD create) {
  return QFILEAPPEND2(name, dropCtrlZ, create, 2);
}

FILEKIT_API int QFILEREAD(QFILEHANDLE handle, LPVOID buffer, WORD count) {
  Stream* stream = findStream(handle);
  if (!stream) return -1;
  if (!buffer) {
    setFileError(QFILE_ERR_INTERNAL);
    return -1;
  }
  auto* out = static_cast<BYTE*>(buffer);
  const StreamLayer* top = topLayer(*stream);
  if (!top) return fileRead(*stream->file, out, count);
  if (top->readBlock) return top->readBlock(*stream, out, count);
  int total = 0;
  while (total < count) {
    int code = top->readCode(*stream);
    if (code == kCodeEnd) break;
    if (code < kCodeEnd) return total ? total : -1;
    // A line end that reaches the caller is the byte 0xFF.
    out[total++] = static_cast<BYTE>(code == kLineEndToken ? 0xFF : code);
  }
  return total;
}

FILEKIT_API int QFILEWRITE(QFILEHANDLE handle, LPCVOID buffer, WORD count) {
  Stream* stream = findStream(handle, true);
  if (!stream) return -1;
  if (!buffer) {
    setFileError(QFILE_ERR_INTERNAL);
    return -1;
  }
  const auto* data = static_cast<const BYTE*>(buffer);
  int result = count;
  if (const StreamLayer* top = topLayer(*stream)) {
    if (const StreamLayer* charset = activeLayer(*stream, kLayerCharset); charset && charset->beginBlock)
      charset->beginBlock(*stream, data, count);
    if (top->writeBlock) {
      result = top->writeBlock(*stream, data, count);
    } else {
      for (WORD i = 0; i < count; ++i) {
        if (top->writeCode(*stream, data[i]) < 0) {
          result = -1;
          break;
        }
      }
    }
  } else {
    result = fileWrite(*stream->file, data, count);
  }
  if (result > 0) stream->bytesAccepted += static_cast<DWORD>(result);
  return result;
}

FILEKIT_API BOOL QFILEFLUSH(QFILEHANDLE handle) {
  Stream* stream = findStream(handle);
  return stream && fileFlush(*stream->file) ? TRUE : FALSE;
}

FILEKIT_API BOOL QFILETRUNCATE(QFILEHANDLE handle) {
  Stream* stream = findStream(handle);
  if (!stream) return FALSE;
  DWORD position = 0;
  if (!fileFlush(*stream->file) || !fileTell(*stream->file, position) ||
      !fileSeek(*stream->file, static_cast<LONG>(position), DOS_SEEK_SET, nullptr))
    return FALSE;
  if (WORD error = DosTruncate(stream->file->handle)) {
    setDosError(error);
    return FALSE;
  }
  return TRUE;
}

FILEKIT_API BOOL QFILECLOSE(QFILEHANDLE handle) {
  Stream* stream = handle ? streams().remove(handle) : nullptr;
  if (!stream) {
    setFileError(QFILE_ERR_NO_HANDLE);
    return FALSE;
  }
  bool ok = true;
  // A compressed or record stream cut short is reported, not silently kept.
  if (const StreamLayer* top = activeLayer(*stream, kLayerCompression); top && top->finish) ok = top->finish(*stream);
  if (const StreamLayer* top = activeLayer(*stream, kLayerRecord); top && top->finish) ok = top->finish(*stream) && ok;
  if (const StreamLayer* charset = activeLayer(*stream, kLayerCharset); charset && charset->finish)
    ok = charset->finish(*stream) && ok;
  if (const StreamLayer* line = activeLayer(*stream, kLayerLine); line && line->finish)
    ok = line->finish(*stream) && ok;
  ok = fileFlush(*stream->file) && ok;
  if (WORD error = DosClose(stream->file->handle)) {
    setDosError(error);
    ok = false;
  }
  releaseLayers(*stream);
  GlobalFree(stream->file->block);
  LocalFree(stream->block);
  return ok ? TRUE : FALSE;
}

FILEKIT_API DWORD QFILEGETBYTESREAD(QFILEHANDLE handle) {
  Stream* stream = findStream(handle);
  if (!stream) return 0;
  const BufferedFile& file = *stream->file;
  return file.bytesRead - ((file.mode & kModeReading) ? file.count : 0);
}

FILEKIT_API DWORD QFILEGETBYTESWRITTEN(QFILEHANDLE handle, WORD which) {
  Stream* stream = findStream(handle);
  if (!stream) return 0;
  const BufferedFile& file = *stream->file;
  DWORD toFile = file.bytesWritten + filePendingBytes(file);
  switch (which) {
    case 1: return toFile;
    case 2:
      if (!(stream->layers & kLayerCompression)) return stream->bytesAccepted;
      if (stream->layers & kLayerLine) {
        const StreamLayer* compression = streamLayer(kLayerCompression);
        return compression && compression->count ? compression->count(*stream) : 0;
      }
      return toFile;
    case 3: {
      const StreamLayer* line = activeLayer(*stream, kLayerLine);
      return line && line->count ? line->count(*stream) : 0;
    }
    default: setFileError(QFILE_ERR_MISC); return 0;
  }
}

FILEKIT_API DWORD QFILEGETSIZE(QFILEHANDLE handle) {
  Stream* stream = findStream(handle);
  if (!stream) return 0;
  DWORD size = 0;
  if (WORD error = DosGetFileSize(stream->file->handle, &size)) setDosError(error);
  return size;
}

FILEKIT_API WORD QFILEGETDOSHANDLE(QFILEHANDLE handle) {
  Stream* stream = findStream(handle);
  if (!stream || stream->layers) return 0;
  const BufferedFile& file = *stream->file;
  bool buffered = ((file.mode & kModeReading) && file.count) || filePendingBytes(file) || file.marked;
  return buffered ? 0 : file.handle;
}

FILEKIT_API BOOL QFILEGETDATE(QFILEHANDLE handle, FILEDATE* date) {
  Stream* stream = findStream(handle);
  if (!stream) return FALSE;
  if (!date) {
    setFileError(QFILE_ERR_INTERNAL);
    return FALSE;
  }
  WORD time = 0, day = 0;
  if (WORD error = DosGetFileTime(stream->file->handle, &time, &day)) {
    setDosError(error);
    return FALSE;
  }
  date->day = static_cast<BYTE>(day & 0x1F);
  date->month = static_cast<BYTE>((day >> 5) & 0x0F);
  date->year = static_cast<BYTE>((day >> 9) + 80);
  date->second = static_cast<BYTE>((time & 0x1F) * 2);
  date->minute = static_cast<BYTE>((time >> 5) & 0x3F);
  date->hour = static_cast<BYTE>(time >> 11);
  return TRUE;
}

FILEKIT_API BOOL QFILESETDATE(QFILEHANDLE handle, const FILEDATE* date) {
  Stream* stream = findStream(handle);
  if (!stream) return FALSE;
  if (!date || date->year < 80) {
    setFileError(date ? QFILE_ERR_MISC : QFILE_ERR_INTERNAL);
    return FALSE;
  }
  // Data still buffered would stamp the file again when written out.
  if (!fileFlush(*stream->file)) return FALSE;
  int second = (date->second + 1) & ~1;
  WORD time = static_cast<WORD>((date->hour << 11) | (date->minute << 5) | (second / 2));
  WORD day = static_cast<WORD>(((date->year - 80) << 9) | (date->month << 5) | date->day);
  if (WORD error = DosSetFileTime(stream->file->handle, time, day)) {
    setDosError(error);
    return FALSE;
  }
  return TRUE;
}

FILEKIT_API BOOL QFILEGETFILENAME(QFILEHANDLE handle, LPSTR buffer) {
  Stream* stream = findStream(handle);
  if (!stream) return FALSE;
  if (!buffer) {
    setFileError(QFILE_ERR_INTERNAL);
    return FALSE;
  }
  std::memcpy(buffer, stream->fullName, std::strlen(stream->fullName) + 1);
  return TRUE;
}

FILEKIT_API BOOL QFILEINSERTDATA(QFILEHANDLE handle, LPCVOID data, WORD length) {
  Stream* stream = findStream(handle);
  if (!stream) return FALSE;
  BufferedFile& file = *stream->file;
  bool readable = (file.mode & (kModeReading | kModeReadWrite)) && !((file.mode & kModeWriting) && file.next > 0);
  if (!readable) {
    setFileError(QFILE_ERR_ACCESS_DENIED);
    return FALSE;
  }
  if ((file.mode & kModeReading) && file.count > 0) {
    setFileError(QFILE_ERR_CANNOT_INSERT);
    return FALSE;
  }
  if (length >= kFileBufferSize) {
    setFileError(QFILE_ERR_INSERT_TOO_LONG);
    return FALSE;
  }
  if (!data && length) {
    setFileError(QFILE_ERR_INTERNAL);
    return FALSE;
  }
  file.mode = static_cast<BYTE>((file.mode & ~(kModeWriting | kModeEnd)) | kModeReading);
  if (length) std::memcpy(file.buffer, data, length);
  file.next = 0;
  file.count = length;
  file.bytesRead += length;
  if (const StreamLayer* line = activeLayer(*stream, kLayerLine); line && line->inserted && length)
    line->inserted(*stream, static_cast<const BYTE*>(data), length);
  return TRUE;
}
