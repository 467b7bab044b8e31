#include <filekit.h>

#include "command/local_text.h"

namespace ftpcore::command {

short previewClientFile(Command& c, const std::string& fileName, const std::string& shownName, WORD flags,
                        bool failed) {
  (void)shownName, (void)flags, (void)failed;
  if (!c.notify || !c.notify->callback) return 0;
  QFILEHANDLE file = QFILEOPEN(fileName.c_str(), 0x20);
  if (!file) return fileError(c);
  QFILECLOSE(file);
  // The preview window is not part of the engine yet.
  return 11;
}

}  // namespace ftpcore::command
