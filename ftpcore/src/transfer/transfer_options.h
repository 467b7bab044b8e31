// What a transfer takes from the settings record before it starts, and the
// checks that refuse it without touching the server or the disk.
#pragma once

#include "servertypes/server_table.h"
#include "session/session.h"

namespace ftpcore {

struct TransferOptions {
  char method;       // 'A', 'I' or 'L'
  char disposition;  // 'C', 'A' or 'D'
  WORD serverType;   // 0 when the server's type is not to be relied on
  WORD style;        // listing style, 0 with server type 0
  const ServerRow& row() const { return serverRow(serverType); }
};

// 0, 12 or 23; fills the options.
short readTransferOptions(const Session& s, const FTPSETTINGS& settings, TransferOptions* options);

// The status window's text for the method: kStrAsciiTransfer, kStrBinaryTransfer or
// kStrTenexTransfer.
unsigned methodTextId(char method);

// FTPSETTINGS status values are packed: copied, never referenced.
DWORD settingStatus(const FTPSETTINGS& settings, int slot);
void setSettingStatus(FTPSETTINGS& settings, int slot, DWORD value);

}  // namespace ftpcore
