#include <filekit.h>

#include "command/local_text.h"
#include "command/preview_window.h"
#include "settings/keyword_tables.h"

namespace ftpcore::command {

namespace {}

short previewClientFile(Command& c, const std::string& fileName, const std::string& shownName, WORD flags,
                        bool failed) {
  if (!c.notify || !c.notify->callback) return 0;
  QFILEHANDLE file = QFILEOPEN(fileName.c_str(), QFILE_OPEN_READ | QFILE_SHARE_DENY_WRITE);
  if (!file) return fileError(c);
  DWORD size = QFILEGETSIZE(file);
  QFILECLOSE(file);
  if (failed) {
    // What a failed receive left is shown as partial, and nothing at all is not shown.
    flags |= FTPVIEW_PARTIAL;
    if (size == 0) return 0;
  }
  FTPVIEWDIALOG(c.notify->window, &c.settings, fileName.c_str(), shownName.c_str(), flags, c.notify);
  FTPWRITECONFIGGLOBAL(c.handle, &c.settings, settings::kGroupBitNumber, -1);
  return 0;
}

}  // namespace ftpcore::command
