// FTPCORE: FTP sessions, transfers, settings, the command language and the
// server engine. Shared with FTPWIN.
#pragma once

#include <uikit.h>

#ifdef __cplusplus
#define FTPCORE_API extern "C" __attribute__((visibility("default")))
#else
#define FTPCORE_API __attribute__((visibility("default")))
#endif
