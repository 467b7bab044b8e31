#include "transfer/transfer_options.h"

#include <cstring>

#include <ftpcore_strings.h>

#include "settings/setting_access.h"
#include "transfer/transfer_codes.h"

namespace ftpcore {

short readTransferOptions(const Session& s, const FTPSETTINGS& settings, TransferOptions* options) {
  bool trustType = !settingBool(settings, FTPB_FILENAMES_ONLY) && settingBool(settings, FTPB_AUTO_DETECT_SERVER);
  options->serverType = trustType ? s.serverType : 0;
  options->style = options->serverType ? s.listingStyle : 0;
  WORD method = settingEnum(settings, FTPE_TRANSFER_METHOD);
  WORD disposition = settingEnum(settings, FTPE_TRANSFER_DISPOSITION);
  options->method = method ? char(method) : 'A';
  options->disposition = disposition ? char(disposition) : 'D';
  if (std::strchr("AIL", options->method) == nullptr || method > 0xFF) return kInvalidMethod;
  if (std::strchr("CADR", options->disposition) == nullptr || disposition > 0xFF) return kInvalidDisposition;
  return 0;
}

unsigned methodTextId(char method) {
  if (method == 'I') return kStrBinaryTransfer;
  if (method == 'L') return kStrTenexTransfer;
  return kStrAsciiTransfer;
}

DWORD settingStatus(const FTPSETTINGS& settings, int slot) {
  DWORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&settings) + offsetof(FTPSETTINGS, status) + 4 * slot, 4);
  return value;
}

void setSettingStatus(FTPSETTINGS& settings, int slot, DWORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&settings) + offsetof(FTPSETTINGS, status) + 4 * slot, &value, 4);
}

}  // namespace ftpcore
