// The clipboard: text only, held in a global memory block the clipboard owns.
// Where the display has a host clipboard, text put here is handed to the host
// as UTF-8 with its LF line ends, and text the host holds that did not come
// from here is taken in as code page 1252 with CR LF when it is asked for.
#include <platform/codepages.h>
#include <platform/kernel.h>

#include <cstring>
#include <string>

#include "display/backend.h"
#include "user/user_internal.h"

namespace {

// More than any edit can hold: the rest of a larger host text is cut off.
constexpr size_t kMostTaken = 1024 * 1024;
// The longest UTF-8 form of one ANSI character.
constexpr size_t kUtf8PerAnsi = 3;

HWND gOpenBy = 0;
bool gOpen = false;
HGLOBAL gText = 0;
std::string gShared;  // what the host was last given or taken from, UTF-8

void release() {
  if (gText) GlobalFree(gText);
  gText = 0;
}

// The block's text up to its NUL, never past the block.
std::string textOf(HGLOBAL block) {
  DWORD size = GlobalSize(block);
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  std::string text;
  if (bytes) text.assign(bytes, strnlen(bytes, size));
  GlobalUnlock(block);
  return text;
}

void giveToHost(HGLOBAL block, UINT format) {
  std::string ansi = textOf(block);
  if (format == CF_OEMTEXT) OemToAnsiBuff(ansi.data(), ansi.data(), UINT(ansi.size()));
  std::string lines;
  for (size_t i = 0; i < ansi.size(); ++i)
    if (!(ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n')) lines += ansi[i];
  std::string utf8(lines.size() * kUtf8PerAnsi + 1, '\0');
  utf8.resize(size_t(PlatformAnsiToUtf8(lines.c_str(), utf8.data(), int(utf8.size()))));
  if (platform::display::putHostClipboard(utf8)) gShared = utf8;
}

void takeFromHost() {
  std::string host;
  if (!platform::display::hostClipboard(&host) || host == gShared) return;
  gShared = host;
  if (host.size() > kMostTaken) host.resize(kMostTaken);
  std::string ansi(host.size() + 1, '\0');
  ansi.resize(size_t(PlatformUtf8ToAnsi(host.c_str(), ansi.data(), int(ansi.size()))));
  std::string lines;
  for (size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '\n' && (i == 0 || ansi[i - 1] != '\r')) lines += '\r';
    lines += ansi[i];
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(lines.size() + 1));
  if (!block) return;  // out of memory: the old text stays
  if (char* bytes = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(bytes, lines.c_str(), lines.size() + 1);
    GlobalUnlock(block);
  }
  release();
  gText = block;
}

}  // namespace

PLATFORM_API BOOL OpenClipboard(HWND window) {
  if (gOpen) return FALSE;
  gOpen = true;
  gOpenBy = window;
  return TRUE;
}

PLATFORM_API BOOL CloseClipboard(void) {
  if (!gOpen) return FALSE;
  gOpen = false;
  gOpenBy = 0;
  return TRUE;
}

PLATFORM_API BOOL EmptyClipboard(void) {
  if (!gOpen) return FALSE;
  release();
  return TRUE;
}

PLATFORM_API HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (!gOpen || (format != CF_TEXT && format != CF_OEMTEXT) || !GlobalSize(data)) return 0;
  if (data != gText) release();
  gText = data;
  giveToHost(data, format);
  return data;
}

PLATFORM_API HANDLE GetClipboardData(UINT format) {
  if (!gOpen || (format != CF_TEXT && format != CF_OEMTEXT)) return 0;
  takeFromHost();
  return gText;
}

PLATFORM_API BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_OEMTEXT) return FALSE;
  takeFromHost();
  return gText != 0;
}
