// The stream record, the buffered file under it, and the protocol by which
// conversion layers stack on a stream.
#pragma once

#include <filekit.h>

namespace filekit {

constexpr WORD kFileBufferSize = 4096;

// Buffered file modes.
constexpr BYTE kModeReading = 0x01;
constexpr BYTE kModeWriting = 0x02;  // the buffer holds data to write
constexpr BYTE kModeReadWrite = 0x04;
constexpr BYTE kModeEnd = 0x08;
constexpr BYTE kModeError = 0x10;

struct SavedFileState {
  WORD count;
  WORD next;
  BYTE mode;
  DWORD bytesRead;
  DWORD position;  // file position of the buffer's end when it was saved
};

struct BufferedFile {
  WORD count;  // reading: bytes unread in the buffer; writing: free bytes left
  WORD next;   // position of the next byte in the buffer
  BYTE buffer[kFileBufferSize];
  WORD handle;  // DOS file handle
  BYTE mode;
  DWORD bytesRead;
  DWORD bytesWritten;
  SavedFileState saved;
  BYTE marked;
  HGLOBAL block;  // the allocation holding this record
};

// Layer bits of a stream, and the order they stack in from the caller down:
// compression or record layer, character-set layer, line layer, the file.
constexpr BYTE kLayerCompression = 0x01;
constexpr BYTE kLayerCharset = 0x02;
constexpr BYTE kLayerLine = 0x04;
constexpr BYTE kLayerRecord = 0x08;

// Codes passed between layers: 0-255 bytes, -1 end of data, -2 or below an
// error, kLineEndToken for a line end recognised by the line layer.
constexpr int kCodeEnd = -1;
constexpr int kCodeError = -2;
constexpr int kLineEndToken = 511;

struct Stream {
  BYTE layers;
  BufferedFile* file;
  HLOCAL compressionState;
  HLOCAL charsetState;
  HLOCAL lineState;
  DWORD bytesAccepted;
  short recordLength;
  BYTE recordState[6];
  char fullName[128];
  HLOCAL block;  // the allocation holding this record
};

// What a conversion layer provides. A layer switched on by its setter finds
// the layers below it with readBelow/writeBelow.
struct StreamLayer {
  int (*readCode)(Stream& stream);             // next code toward the caller
  int (*writeCode)(Stream& stream, int code);  // negative on failure
  // Called at close before the buffer is written out (a closing Ctrl-Z).
  BOOL (*finish)(Stream& stream);
  // Frees the layer's record.
  void (*release)(Stream& stream);
  // Data placed in front of the unread data by QFILEINSERTDATA.
  void (*inserted)(Stream& stream, const BYTE* data, WORD length);
  // The layer's own count for QFILEGETBYTESWRITTEN (2 for compression, 3 for lines).
  DWORD (*count)(Stream& stream);
  // Shown each block of QFILEWRITE before its codes (Kanji detection).
  void (*beginBlock)(Stream& stream, const BYTE* data, WORD length);
  // Whole requests, for a top layer whose output depends on the caller's
  // block (records fitted into the buffer, length words not split).
  int (*readBlock)(Stream& stream, BYTE* buffer, WORD count) = nullptr;
  int (*writeBlock)(Stream& stream, const BYTE* data, WORD count) = nullptr;
};

// Installs the implementation of one layer bit (one of kLayer*).
void setStreamLayer(BYTE bit, const StreamLayer* layer);
const StreamLayer* streamLayer(BYTE bit);

// The next code from below the given layer (kLayerCompression or
// kLayerRecord for the top), and the same for writing.
int readBelow(Stream& stream, BYTE layer);
int writeBelow(Stream& stream, BYTE layer, int code);

// Buffered file operations; errors are stored as the task's file error.
int fileReadCode(BufferedFile& file);
int fileWriteCode(BufferedFile& file, int code);
int fileRead(BufferedFile& file, BYTE* buffer, WORD count);
int fileWrite(BufferedFile& file, const BYTE* data, WORD count);
bool fileFlush(BufferedFile& file);
// Writes out pending data and moves to a position; the buffer forgets its
// direction.
bool fileSeek(BufferedFile& file, LONG offset, WORD origin, DWORD* position);
// The position the caller's reads and writes have reached.
bool fileTell(BufferedFile& file, DWORD& position);
DWORD filePendingBytes(const BufferedFile& file);
// Mark and return, for layers that look ahead and read again.
bool fileMark(BufferedFile& file);
bool fileReturn(BufferedFile& file);

// The stream behind a handle, or null (error 11 stored unless quiet).
Stream* findStream(QFILEHANDLE handle, bool quiet = false);

}  // namespace filekit
