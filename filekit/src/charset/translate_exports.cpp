// One-shot translation of a text buffer and of a file name.
#include <platform/codepages.h>

#include <cstring>

#include <filekit.h>

#include "charset/conversion_tables.h"
#include "charset/reading_engine.h"
#include "charset/translation_state.h"
#include "charset/writing_engine.h"
#include "errors/errors.h"

namespace filekit::charset {

namespace {

struct BufferSource {
  const BYTE* next;
  const BYTE* end;
  int read() { return next < end ? *next++ : -1; }
};

struct BufferSink {
  BYTE* next;
  BYTE* end;
  int write(int code) {
    if (next >= end) return -1;
    *next++ = BYTE(code);
    return code & 0xFF;
  }
};

// The one table of the simple translation: the first of the six table bits
// chooses it, with the OEM steps around it folded in.
void buildSimpleTable(WORD flags, BYTE (&table)[256]) {
  struct Choice {
    WORD bit;
    ConversionTable table;
  };
  static constexpr Choice kChoices[] = {{kToRoman8, kAnsiToRoman8}, {kToDec, kAnsiToDec},
                                        {kToIso, kAnsiToIso},       {kFromIso, kIsoToAnsi},
                                        {kFromDec, kDecToAnsi},     {kFromRoman8, kRoman8ToAnsi}};
  const Choice* chosen = nullptr;
  for (const Choice& choice : kChoices)
    if (flags & choice.bit) {
      chosen = &choice;
      break;
    }
  for (int i = 0; i < 256; ++i) {
    BYTE c = BYTE(i);
    if (flags & kOemToAnsiFirst) c = PlatformOemToAnsiChar(c);
    if (chosen && c >= 0x80) c = convertThrough(chosen->table, c);
    if (flags & kAnsiToOemLast) c = PlatformAnsiToOemChar(c);
    table[i] = c;
  }
}

size_t sourceLength(LPCSTR source, short length) { return length == -1 ? std::strlen(source) : size_t(WORD(length)); }

short simpleTranslation(const BYTE* source, size_t length, BYTE* destination, size_t size, WORD flags) {
  const bool needsTables = (flags & (kToRoman8 | kToDec | kToIso | kFromIso | kFromDec | kFromRoman8)) != 0;
  if (needsTables && !loadConversionTables()) {
    setFileError(QFILE_ERR_MISC);
    return QFILE_ERR_MISC;
  }
  const size_t n = length < size - 1 ? length : size - 1;
  BYTE table[256];
  buildSimpleTable(flags, table);
  for (size_t i = 0; i < n; ++i) destination[i] = table[source[i]];
  destination[n] = 0;
  return 0;
}

short engineTranslation(const BYTE* source, size_t length, BYTE* destination, size_t size, WORD flags, WORD set) {
  TranslationState* state = nullptr;
  if (WORD error = buildState(flags, set, 0, &state)) {
    setFileError(short(error));
    return short(error);
  }
  BYTE* out = destination;
  BYTE* const limit = destination + size - 1;
  if (flags <= 0x00FF) {
    BufferSource input{source, source + length};
    while (out < limit) {
      int code = readTranslated(*state, input);
      if (code < 0) break;
      *out++ = BYTE(code);
    }
  } else {
    BufferSink sink{destination, limit};
    for (size_t i = 0; i < length; ++i)
      if (writeTranslated(*state, source[i], sink) < 0) break;
    finishWriting(*state, sink);
    out = sink.next;
  }
  *out = 0;
  freeState(state);
  return 0;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void preserveHighBytes(const BYTE* source, char* destination, WORD preserve) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (; *source; ++source) {
    const BYTE c = *source;
    if (c < 0x80) {
      *destination++ = char(c);
    } else if (preserve) {
      *destination++ = '_';
      *destination++ = '_';
      *destination++ = kHex[c >> 4];
      *destination++ = kHex[c & 0x0F];
    } else {
      *destination++ = char(c & 0x7F);
    }
  }
  *destination = 0;
}

void restoreHighBytes(const char* source, char* destination) {
  const size_t length = std::strlen(source);
  for (size_t i = 0; i < length;) {
    if (i + 4 <= length && source[i] == '_' && source[i + 1] == '_') {
      int high = hexDigit(source[i + 2]), low = hexDigit(source[i + 3]);
      if (high >= 0 && low >= 0) {
        *destination++ = char(high << 4 | low);
        i += 4;
        continue;
      }
    }
    *destination++ = source[i++];
  }
  *destination = 0;
}

}  // namespace

}  // namespace filekit::charset

using namespace filekit;
using namespace filekit::charset;

FILEKIT_API short QFILETRANSLATEBUFFER(LPCSTR source, short sourceLength, LPSTR destination, WORD destinationSize,
                                       WORD flags, WORD set) {
  if (!source || !destination) {
    setFileError(QFILE_ERR_INTERNAL);
    return QFILE_ERR_INTERNAL;
  }
  if (destinationSize == 0) return 0;  // not even room for the NUL
  const size_t length = charset::sourceLength(source, sourceLength);
  const auto* in = reinterpret_cast<const BYTE*>(source);
  auto* out = reinterpret_cast<BYTE*>(destination);
  if (!(flags && set)) return simpleTranslation(in, length, out, destinationSize, flags);
  return engineTranslation(in, length, out, destinationSize, flags, set);
}

FILEKIT_API short QFILETRANSLATEFILENAME(LPCSTR source, LPSTR destination, WORD flags, WORD preserve) {
  if (!source || !destination) {
    setFileError(QFILE_ERR_INTERNAL);
    return QFILE_ERR_INTERNAL;
  }
  if (flags & kKanjiToServer) {
    preserveHighBytes(reinterpret_cast<const BYTE*>(source), destination, preserve);
    return 0;
  }
  if (flags & kKanjiFromServer) {
    restoreHighBytes(source, destination);
    return 0;
  }
  return simpleTranslation(reinterpret_cast<const BYTE*>(source), std::strlen(source),
                           reinterpret_cast<BYTE*>(destination), 128, flags);
}
