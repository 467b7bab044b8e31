// The per-task error value and the mapping of DOS errors onto it.
#pragma once

#include <platform/types.h>

namespace filekit {

void setFileError(short code);
// Maps a DOS error number (0 included) and stores the result.
short setDosError(WORD dosError);
short fileErrorFromDos(WORD dosError);

}  // namespace filekit
