// Start-up's boxes. The formatted text reaches the box as an argument, never
// as its format, so percent signs and exclamation marks in names show as
// they are.
#include "messages.h"

#include <ftpwin.h>
#include <platform/format.h>
#include <platform/user.h>
#include <uikit.h>

#include <cstdarg>

#include "../resources.h"

namespace ftpwin {
namespace {

// A message's template is at most this long.
constexpr int kTemplateSize = 129;
constexpr DWORD kIconField = 0x00F0;

DWORD boxStyle(DWORD style) {
  DWORD box = QMB_OK | QMB_NOHELP | QMB_TEXT_FORMAT;
  // The icons are values of one field, not bits: the warning's value holds
  // the error's bit too.
  box |= (style & kIconField) == MB_ICONHAND ? QMB_ICONSTOP : QMB_ICONEXCLAMATION;
  if (style & kBeepFirst) box |= QMB_BEEP;
  return box;
}

}  // namespace

bool hasString(UINT id) {
  char probe[2] = "";
  return LoadString(FtpwinInstance(), id, probe, sizeof probe) > 0;
}

void showText(DWORD style, LPCSTR text) {
  _QMESSAGEBOXF(0, FtpwinInstance(), boxStyle(style), 0, WORD(IDS_CAPTION), "%s", text ? text : "");
}

void showPlainMessage(DWORD style, UINT caption, UINT id) {
  char text[PLATFORM_FORMAT_LIMIT] = "";
  LoadString(FtpwinInstance(), id, text, sizeof text);
  _QMESSAGEBOXF(0, FtpwinInstance(), boxStyle(style), 0, WORD(caption), "%s", text);
}

void showMessage(DWORD style, UINT id, ...) {
  char output[PLATFORM_FORMAT_LIMIT] = "";
  if (!hasString(id)) {
    if (id != IDS_UNKNOWN_MESSAGE) showMessage(style, IDS_UNKNOWN_MESSAGE, id);
    return;
  }
  char format[kTemplateSize] = "";
  LoadString(FtpwinInstance(), id, format, sizeof format);
  va_list arguments;
  va_start(arguments, id);
  PlatformFormatV(output, format, arguments);
  va_end(arguments);
  showText(style, output);
}

}  // namespace ftpwin

namespace ftpwin {

void showCodeMessage(DWORD style, UINT id, long code, LPCSTR name) {
  if (hasString(id)) showMessage(style, id, name);
  else showMessage(style, IDS_SOCKET_ERROR, name, LONG(code));
}

}  // namespace ftpwin
