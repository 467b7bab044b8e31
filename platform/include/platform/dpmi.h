// Real-mode services for protected-mode code: the real-mode interrupt
// vectors, calls into real-mode procedures, and descriptors (selectors)
// whose base and limit name a piece of conventional memory. The stand-in
// keeps conventional memory as the blocks of GlobalDosAlloc
// (dosmemory.h); a real-mode procedure is native code registered at a
// real-mode address, which is how a resident program (the DOS-resident
// network stack, dosnet.h) answers its calls.
#pragma once

#include <platform/types.h>

// Real-mode addresses travel as segment in the high word, offset in the low.
#define MAKEREALADDRESS(segment, offset) ((DWORD(WORD(segment)) << 16) | WORD(offset))
#define REALSEGMENT(address) WORD((address) >> 16)
#define REALOFFSET(address) WORD((address)&0xFFFF)
#define REALLINEAR(address) ((DWORD(REALSEGMENT(address)) << 4) + REALOFFSET(address))

// The register image of a real-mode call (50 bytes, the layout of the
// protected-mode host's call structure).
#pragma pack(push, 1)
typedef struct tagREALMODECALL {
  DWORD edi, esi, ebp, reserved, ebx, edx, ecx, eax;
  WORD flags, es, ds, fs, gs, ip, cs, sp, ss;
} REALMODECALL;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(REALMODECALL) == 50, "the real-mode call structure is 50 bytes");
static_assert(offsetof(REALMODECALL, eax) == 28 && offsetof(REALMODECALL, ip) == 42, "register offsets");
#endif

// The real-mode interrupt vector table (256 vectors of segment:offset).
PLATFORM_API DWORD DpmiGetRealModeVector(BYTE vector);
PLATFORM_API void DpmiSetRealModeVector(BYTE vector, DWORD address);

// Calls the real-mode procedure at call->cs:call->ip with `count` words
// copied to its stack (the first word on top). FALSE (the host's carry)
// when no procedure lives at that address; the registers come back in
// *call.
PLATFORM_API BOOL DpmiCallRealModeProcedure(REALMODECALL* call, const WORD* stackWords, WORD count);

// Descriptors: 0 from AllocSelector when none is free (or an allocation
// failure was injected); SetSelectorBase returns 0 when the base lies
// beyond what real-mode code can address.
PLATFORM_API UINT AllocSelector(UINT model);
PLATFORM_API UINT FreeSelector(UINT selector);  // 0 on success
PLATFORM_API UINT SetSelectorBase(UINT selector, DWORD linearBase);
PLATFORM_API DWORD GetSelectorBase(UINT selector);
PLATFORM_API UINT SetSelectorLimit(UINT selector, DWORD limit);
// The bytes selector:offset .. +length, or null when they lie outside the
// selector's limit or outside conventional memory that is in use.
PLATFORM_API void* PlatformSelectorPointer(UINT selector, DWORD offset, DWORD length);

// The resident side. A procedure answers calls made to its address; it
// returns FALSE to fail the call like a missing procedure.
typedef BOOL (*REALMODEPROC)(REALMODECALL* call, const WORD* stackWords, WORD count, void* context);
PLATFORM_API BOOL PlatformRegisterRealModeProcedure(DWORD address, REALMODEPROC procedure, void* context);
PLATFORM_API void PlatformRemoveRealModeProcedure(DWORD address);
// The bytes at a real-mode address and how many follow it up to the end
// of the block that holds them (*extent), or null (extent 0) when the
// address lies in no block.
PLATFORM_API void* PlatformRealModeBytes(DWORD address, DWORD* extent);
