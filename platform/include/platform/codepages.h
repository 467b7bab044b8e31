// The two character sets of the platform: ANSI (code page 1252) for every
// text of the windowing side, OEM (code page 437) for the DOS side.
//
// Characters that the other set lacks become their unaccented letter when
// one exists, a box-drawing character becomes '+', '-' or '|', and anything
// else becomes '_' (never a DOS wildcard, so converted names stay names).
// Source and destination may be the same buffer.
#pragma once

#include <platform/types.h>

PLATFORM_API BOOL AnsiToOem(LPCSTR ansi, LPSTR oem);
PLATFORM_API BOOL OemToAnsi(LPCSTR oem, LPSTR ansi);
PLATFORM_API void AnsiToOemBuff(LPCSTR ansi, LPSTR oem, UINT length);
PLATFORM_API void OemToAnsiBuff(LPCSTR oem, LPSTR ansi, UINT length);

// Case of ANSI text, in place; the Buff forms return the length converted.
PLATFORM_API LPSTR AnsiUpper(LPSTR text);
PLATFORM_API LPSTR AnsiLower(LPSTR text);
PLATFORM_API UINT AnsiUpperBuff(LPSTR text, UINT length);
PLATFORM_API UINT AnsiLowerBuff(LPSTR text, UINT length);

// One character at a time, for callers that convert as they go.
PLATFORM_API BYTE PlatformAnsiToOemChar(BYTE ansi);
PLATFORM_API BYTE PlatformOemToAnsiChar(BYTE oem);

// ANSI text and the host's UTF-8. The host's line ends are LF alone; these
// convert characters only. A code point with no ANSI form, and any byte that
// is not part of a well-formed UTF-8 sequence, is left out: text typed or
// pasted from the host loses what the platform cannot show, nothing else.
// Both write at most capacity - 1 bytes and a NUL, and return the length
// written.
PLATFORM_API int PlatformUtf8ToAnsi(LPCSTR utf8, LPSTR ansi, int capacity);
PLATFORM_API int PlatformAnsiToUtf8(LPCSTR ansi, LPSTR utf8, int capacity);
// One character: the code point of an ANSI byte (0 for the five codes 1252
// leaves unassigned), and the ANSI byte of a code point (-1: none).
PLATFORM_API DWORD PlatformAnsiCodePoint(BYTE ansi);
PLATFORM_API int PlatformAnsiFromCodePoint(DWORD codePoint);
