// The formatter's exports.
#include <uikit.h>

#include "format/message_format.h"

UIKIT_API int _QWSPRINTF(HINSTANCE module, DWORD style, LPSTR output, ...) {
  va_list list;
  va_start(list, output);
  uikit::ArgumentReader args(&list);
  int length = uikit::formatMessage(module, style, output, args);
  va_end(list);
  return length;
}

UIKIT_API int QWVSPRINTF(HINSTANCE module, DWORD style, LPSTR output, const void* formatAndArguments) {
  uikit::ArgumentReader args(formatAndArguments);
  return uikit::formatMessage(module, style, output, args);
}
