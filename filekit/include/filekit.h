// FILEKIT: buffered file streams with character-set and line translation,
// file names and matching.
#pragma once

#include <platform/kernel.h>

#ifdef __cplusplus
#define FILEKIT_API extern "C" __attribute__((visibility("default")))
#else
#define FILEKIT_API __attribute__((visibility("default")))
#endif
