// Version information of module and font files: the version resource that
// a resource script's VERSIONINFO statement compiles, and the calls that read
// it from a file.
//
// The resource is a tree of blocks in the 16-bit layout. Each block is
//   WORD length      the block with its value and its children
//   WORD valueLength bytes of the value (a text's terminator included)
//   the key, NUL-terminated, padded to a multiple of 4 from the block's start
//   the value, padded to a multiple of 4
//   the children, each starting at a multiple of 4
// The root's key is "VS_VERSION_INFO" and its value a VS_FIXEDFILEINFO; its
// children are "StringFileInfo" (one block per language and code page, such
// as "040904E4", holding text values) and "VarFileInfo" ("Translation": a
// language WORD and a code page WORD per translation).
#pragma once

#include <platform/types.h>

typedef struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // VS_FFI_SIGNATURE
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;  // major in the high word, minor in the low word
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;
#ifdef __cplusplus
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "the fixed file information is 52 bytes");
static_assert(offsetof(VS_FIXEDFILEINFO, dwFileVersionMS) == 8, "file version at 8");
static_assert(offsetof(VS_FIXEDFILEINFO, dwFileFlagsMask) == 24, "flags mask at 24");
static_assert(offsetof(VS_FIXEDFILEINFO, dwFileType) == 36, "file type at 36");
static_assert(offsetof(VS_FIXEDFILEINFO, dwFileDateLS) == 48, "file date at 48");
#endif

// The header every block starts with.
typedef struct VERSIONBLOCKHEADER {
  WORD length;
  WORD valueLength;
} VERSIONBLOCKHEADER;
#ifdef __cplusplus
static_assert(sizeof(VERSIONBLOCKHEADER) == 4, "a block header is two words");
#endif

#define VS_VERSION_INFO 1
#define VS_VERSION_KEY "VS_VERSION_INFO"
#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L
#define VS_FFI_FILEFLAGSMASK 0x0000003FL

#define VS_FF_DEBUG 0x00000001L
#define VS_FF_PRERELEASE 0x00000002L
#define VS_FF_PATCHED 0x00000004L
#define VS_FF_PRIVATEBUILD 0x00000008L
#define VS_FF_INFOINFERRED 0x00000010L
#define VS_FF_SPECIALBUILD 0x00000020L

#define VOS_UNKNOWN 0x00000000L
#define VOS_DOS 0x00010000L
#define VOS__WINDOWS16 0x00000001L
#define VOS_DOS_WINDOWS16 0x00010001L

#define VFT_UNKNOWN 0x00000000L
#define VFT_APP 0x00000001L
#define VFT_DLL 0x00000002L
#define VFT_DRV 0x00000003L
#define VFT_FONT 0x00000004L
#define VFT_STATIC_LIB 0x00000007L

#define VFT2_UNKNOWN 0x00000000L
#define VFT2_DRV_NETWORK 0x00000006L
#define VFT2_FONT_RASTER 0x00000001L
#define VFT2_FONT_VECTOR 0x00000002L

// The language and code page of the suite's texts: U.S. English, code page
// 1252 ("040904E4" in StringFileInfo).
#define VERSION_LANGUAGE_US_ENGLISH 0x0409
#define VERSION_CODEPAGE_ANSI 1252

// A file is named as a program sees it: a DOS name through the drive map
// ("C:\WINDOWS\Q_FTP.FON"), the name GetModuleFileName gives a module, or a
// module name the platform knows ("FTPCORE.DLL", "winsock"). Module files
// carry their version resource in themselves, so a file need not be loaded.
// The size is 0 when the file is missing or has no sound version resource;
// *handle (when given) is set to 0 and is ignored by GetFileVersionInfo.
PLATFORM_API DWORD GetFileVersionInfoSize(LPCSTR fileName, DWORD* handle);
// Copies the version resource into `data`. With a buffer shorter than the
// resource the copy is cut and its length says so, so that only the blocks
// that were copied whole can be found.
PLATFORM_API BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, void* data);
// Finds a value in a copied resource: "\" the fixed information,
// "\StringFileInfo\040904E4\FileVersion" a text (its length counts the
// terminator), "\VarFileInfo\Translation" the translations (length in
// bytes). Keys compare without regard to case. FALSE for a path that does
// not exist and for a block that does not hold together.
PLATFORM_API BOOL VerQueryValue(const void* block, LPCSTR subBlock, void** value, UINT* length);
