// FILEKIT's line and character-set layers for ASCII transfers.
#pragma once

#include <filekit.h>

#include "session/session.h"

namespace ftpcore {

struct CharsetChoice {
  WORD flags;  // 0: no character-set layer
  WORD set;
  WORD mode;
};

WORD receiveLineValue(const FTPSETTINGS& settings);
WORD sendLineValue(const FTPSETTINGS& settings);
CharsetChoice receiveCharset(const FTPSETTINGS& settings);
CharsetChoice sendCharset(const FTPSETTINGS& settings);

// Both layers on a stream; 0 or the FILEKIT error of the layer that failed.
WORD armReceiveLayers(QFILEHANDLE stream, const FTPSETTINGS& settings);
WORD armSendLayers(QFILEHANDLE stream, const FTPSETTINGS& settings);

}  // namespace ftpcore
