// Basic types of the 16-bit windowing platform as this suite uses them.
// Handles and WPARAM stay 16 bits wide; LPARAM and LRESULT are pointer-sized
// so that a pointer travels in them, but packed word pairs use the low 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __cplusplus
#define PLATFORM_API extern "C" __attribute__((visibility("default")))
#else
#define PLATFORM_API __attribute__((visibility("default")))
#endif

#define CALLBACK
#define WINAPI
#define FAR
#define NEAR
#define PASCAL

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t UINT;
typedef int BOOL;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef intptr_t LONG_PTR;

typedef WORD WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

typedef WORD HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HRSRC;
typedef HANDLE HMENU;
typedef HANDLE HTASK;

typedef void (*FARPROC)(void);

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

#define LOBYTE(w) ((BYTE)((WORD)(w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi))) << 8))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))

// A resource name is either a string or a small integer in a pointer.
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

#define INFINITE 0xFFFFFFFFu
