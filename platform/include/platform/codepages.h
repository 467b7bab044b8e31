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
