// The message and accept boxes' exports: the texts are gathered from the
// caller's arguments, then the library's dialog shows them.
#include <cstdarg>
#include <cstring>

#include <platform/kernel.h>
#include <platform/module.h>
#include <uikit.h>

#include "boxes/box_request.h"
#include "boxes/box_style.h"
#include "format/fatal_texts.h"
#include "format/message_format.h"

namespace uikit {
namespace {

void loadTitle(HINSTANCE module, DWORD style, ArgumentReader& args, BoxRequest& request) {
  if (style & QMB_TEXT_TITLE) {
    LPCSTR text = args.text();
    std::strncpy(request.title, text ? text : "", sizeof request.title - 1);
    return;
  }
  if (WORD id = args.word()) loadRequiredString(module, id, request.title, sizeof request.title, fatal::kMissingTitle);
}

void prepare(HWND owner, HINSTANCE module, DWORD style, UINT helpKeyword, ArgumentReader& args, BoxRequest& request) {
  if (helpKeyword && LoadString(module, helpKeyword, request.helpKeyword, sizeof request.helpKeyword) <= 0)
    request.helpKeyword[0] = '\0';
  request.owner = IsWindow(owner) ? owner : 0;
  request.style = style;
  if ((style & QMB_RESTORE_OWNER) && request.owner && IsIconic(request.owner)) ShowWindow(request.owner, SW_RESTORE);
  if (style & QMB_BEEP) MessageBeep(0);
  loadTitle(module, style, args, request);
  formatMessage(module, style, request.message, args);
}

}  // namespace

int runBox(BoxRequest& request) {
  return DialogBoxParam(PlatformModuleInstance(), "QMSGBOX", request.owner, QMBDLG, reinterpret_cast<LPARAM>(&request));
}

}  // namespace uikit

UIKIT_API int _QMESSAGEBOXF(HWND owner, HINSTANCE module, DWORD style, UINT helpKeyword, ...) {
  uikit::BoxRequest request;
  va_list list;
  va_start(list, helpKeyword);
  uikit::ArgumentReader args(&list);
  uikit::prepare(owner, module, style, helpKeyword, args, request);
  va_end(list);
  return uikit::runBox(request);
}

UIKIT_API int _QACCEPTBOXF(HWND owner, HINSTANCE module, DWORD style, UINT helpKeyword, LPSTR input, int inputSize,
                           ...) {
  uikit::BoxRequest request;
  request.accept = true;
  request.input = input;
  request.inputSize = inputSize < 0 ? 0 : inputSize;
  va_list list;
  va_start(list, inputSize);
  uikit::ArgumentReader args(&list);
  uikit::prepare(owner, module, style, helpKeyword, args, request);
  va_end(list);
  return uikit::runBox(request);
}
