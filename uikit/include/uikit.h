// UIKIT: the controls and dialogs shared by the suite's programs.
#pragma once

#include <filekit.h>
#include <platform/user.h>

#ifdef __cplusplus
#define UIKIT_API extern "C" __attribute__((visibility("default")))
#else
#define UIKIT_API __attribute__((visibility("default")))
#endif
