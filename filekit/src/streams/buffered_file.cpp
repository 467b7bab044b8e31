// The buffered file under every stream: one 4096-byte buffer that serves
// either reading or writing at a time.
#include <platform/dos.h>

#include <algorithm>
#include <cstring>

#include "errors/errors.h"
#include "streams/stream.h"

namespace filekit {

namespace {

bool failWith(BufferedFile& file, short code) {
  file.mode |= kModeError;
  setFileError(code);
  return false;
}

// A stream is read or written, not both at once: data waiting in the buffer
// for the other direction makes the call fail. Opened one way only, the
// other way is refused at once rather than when the buffer is written out.
bool enterReading(BufferedFile& file) {
  if (file.mode & kModeWriting) {
    if (!(file.mode & kModeReadWrite) || file.next > 0) return failWith(file, QFILE_ERR_ACCESS_DENIED);
    file.mode = static_cast<BYTE>((file.mode & ~kModeWriting) | kModeReading);
    file.count = 0;
    file.next = 0;
  } else if (!(file.mode & kModeReading)) {
    file.mode |= kModeReading;
    file.count = 0;
    file.next = 0;
  }
  return true;
}

bool enterWriting(BufferedFile& file) {
  if (file.mode & kModeReading) {
    if (!(file.mode & kModeReadWrite) || file.count > 0) return failWith(file, QFILE_ERR_ACCESS_DENIED);
    file.mode = static_cast<BYTE>(file.mode & ~kModeReading);
  }
  if (!(file.mode & kModeWriting)) {
    file.mode |= kModeWriting;
    file.next = 0;
    file.count = kFileBufferSize;
  }
  return true;
}

// -1 at the end of the file, -2 on an error, else the bytes now buffered.
int fill(BufferedFile& file) {
  WORD done = 0;
  if (WORD error = DosRead(file.handle, file.buffer, kFileBufferSize, &done)) {
    file.mode |= kModeError;
    setDosError(error);
    return kCodeError;
  }
  file.next = 0;
  file.count = done;
  if (done == 0) {
    file.mode |= kModeEnd;
    return kCodeEnd;
  }
  file.bytesRead += done;
  return done;
}

// A write that the system takes only in part is a full disk; what it did
// not take stays buffered, so nothing is lost should space come free.
bool writeOut(BufferedFile& file, const BYTE* data, WORD length, WORD& done) {
  done = 0;
  if (WORD error = DosWrite(file.handle, data, length, &done)) {
    file.mode |= kModeError;
    setDosError(error);
    return false;
  }
  file.bytesWritten += done;
  if (done != length) return failWith(file, QFILE_ERR_DISK_FULL);
  return true;
}

}  // namespace

bool fileFlush(BufferedFile& file) {
  if (!(file.mode & kModeWriting) || file.next == 0) return true;
  WORD done = 0;
  bool ok = writeOut(file, file.buffer, file.next, done);
  std::memmove(file.buffer, file.buffer + done, file.next - done);
  file.next = static_cast<WORD>(file.next - done);
  file.count = static_cast<WORD>(kFileBufferSize - file.next);
  return ok;
}

int fileReadCode(BufferedFile& file) {
  if (!enterReading(file)) return kCodeError;
  if (file.count == 0) {
    int filled = fill(file);
    if (filled < 0) return filled;
  }
  --file.count;
  return file.buffer[file.next++];
}

int fileRead(BufferedFile& file, BYTE* buffer, WORD count) {
  if (!enterReading(file)) return -1;
  size_t total = 0;
  while (total < count) {
    if (file.count == 0) {
      size_t wanted = count - total;
      if (wanted >= kFileBufferSize && !file.marked) {
        // Large reads skip the buffer.
        WORD done = 0;
        if (WORD error = DosRead(file.handle, buffer + total, static_cast<WORD>(wanted), &done)) {
          file.mode |= kModeError;
          setDosError(error);
          return total ? static_cast<int>(total) : -1;
        }
        if (done == 0) {
          file.mode |= kModeEnd;
          break;
        }
        file.bytesRead += done;
        total += done;
        continue;
      }
      int filled = fill(file);
      if (filled == kCodeEnd) break;
      if (filled < 0) return total ? static_cast<int>(total) : -1;
    }
    WORD take = static_cast<WORD>(std::min<size_t>(file.count, count - total));
    std::memcpy(buffer + total, file.buffer + file.next, take);
    file.next = static_cast<WORD>(file.next + take);
    file.count = static_cast<WORD>(file.count - take);
    total += take;
  }
  return static_cast<int>(total);
}

int fileWriteCode(BufferedFile& file, int code) {
  if (!enterWriting(file)) return kCodeError;
  if (file.next == kFileBufferSize && !fileFlush(file)) return kCodeError;
  file.buffer[file.next++] = static_cast<BYTE>(code);
  file.count = static_cast<WORD>(kFileBufferSize - file.next);
  return code & 0xFF;
}

int fileWrite(BufferedFile& file, const BYTE* data, WORD count) {
  if (!enterWriting(file)) return -1;
  size_t total = 0;
  while (total < count) {
    size_t remaining = count - total;
    if (file.next == 0 && remaining >= kFileBufferSize) {
      // Large writes skip the buffer.
      WORD done = 0;
      if (!writeOut(file, data + total, static_cast<WORD>(remaining), done)) return -1;
      total += done;
      continue;
    }
    if (file.next == kFileBufferSize && !fileFlush(file)) return -1;
    WORD take = static_cast<WORD>(std::min<size_t>(kFileBufferSize - file.next, remaining));
    std::memcpy(file.buffer + file.next, data + total, take);
    file.next = static_cast<WORD>(file.next + take);
    file.count = static_cast<WORD>(kFileBufferSize - file.next);
    total += take;
  }
  return static_cast<int>(total);
}

bool fileTell(BufferedFile& file, DWORD& position) {
  if (WORD error = DosSeek(file.handle, 0, DOS_SEEK_CUR, &position)) {
    setDosError(error);
    return false;
  }
  if (file.mode & kModeReading) position -= file.count;
  if (file.mode & kModeWriting) position += file.next;
  return true;
}

bool fileSeek(BufferedFile& file, LONG offset, WORD origin, DWORD* position) {
  if (!fileFlush(file)) return false;
  if ((file.mode & kModeReading) && origin == DOS_SEEK_CUR) offset -= file.count;
  DWORD where = 0;
  if (WORD error = DosSeek(file.handle, offset, origin, &where)) {
    file.mode |= kModeError;
    setDosError(error);
    return false;
  }
  file.next = 0;
  file.count = 0;
  file.mode = static_cast<BYTE>(file.mode & ~kModeEnd);
  if (file.mode & kModeReadWrite) file.mode = static_cast<BYTE>(file.mode & ~(kModeReading | kModeWriting));
  if (file.mode & kModeWriting) file.count = kFileBufferSize;
  if (position) *position = where;
  return true;
}

DWORD filePendingBytes(const BufferedFile& file) { return (file.mode & kModeWriting) ? file.next : 0; }

bool fileMark(BufferedFile& file) {
  if (file.mode & kModeWriting) return false;
  DWORD position = 0;
  if (WORD error = DosSeek(file.handle, 0, DOS_SEEK_CUR, &position)) {
    setDosError(error);
    return false;
  }
  file.saved = {file.count, file.next, file.mode, file.bytesRead, position};
  file.marked = 1;
  return true;
}

// Goes back to the mark: the buffer as it was is read again from the file.
bool fileReturn(BufferedFile& file) {
  if (!file.marked) return false;
  file.marked = 0;
  const SavedFileState& saved = file.saved;
  WORD length = static_cast<WORD>(saved.next + saved.count);
  DWORD start = saved.position - length;
  WORD done = 0;
  DWORD where = 0;
  if (WORD error = DosSeek(file.handle, static_cast<LONG>(start), DOS_SEEK_SET, &where)) {
    setDosError(error);
    return false;
  }
  if (WORD error = DosRead(file.handle, file.buffer, length, &done)) {
    setDosError(error);
    return false;
  }
  if (done != length) {
    setFileError(QFILE_ERR_MISC);
    return false;
  }
  file.count = saved.count;
  file.next = saved.next;
  file.mode = saved.mode;
  file.bytesRead = saved.bytesRead;
  return true;
}

}  // namespace filekit
