// How a module's compiled resources reach the platform. The resource
// compiler generates, for every module, a table and a registration that runs
// when the module is loaded.
#pragma once

#include <platform/types.h>

typedef struct PlatformStringResource {
  UINT id;
  const char* text;  // code page 1252, NUL-terminated
  WORD length;
} PlatformStringResource;

typedef struct PlatformResource {
  WORD typeId;           // 0 when the type has a name
  const char* typeName;  // upper case; null when typeId is set
  WORD nameId;           // 0 when the resource has a name
  const char* name;      // upper case; null when nameId is set
  const BYTE* data;
  DWORD size;
} PlatformResource;

typedef struct PlatformModuleResources {
  const PlatformStringResource* strings;  // sorted by id
  DWORD stringCount;
  const PlatformResource* resources;
  DWORD resourceCount;
} PlatformModuleResources;

// The version resource of a module is also kept in its file's section of
// this name followed by the module name ("ondrel_version_FTPCORE"), where
// the version calls read it without loading the module.
#define PLATFORM_VERSION_SECTION_PREFIX "ondrel_version_"

// Registers a loaded module; `anchor` is any address inside it, from which
// the platform learns the module's file.
PLATFORM_API HINSTANCE PlatformRegisterModule(LPCSTR moduleName, const PlatformModuleResources* table,
                                              const void* anchor);
PLATFORM_API void PlatformUnregisterModule(HINSTANCE module);

// The calling module's own instance handle (each module defines its own).
#ifdef __cplusplus
extern "C"
#endif
    __attribute__((visibility("hidden"))) HINSTANCE
    PlatformModuleInstance(void);
