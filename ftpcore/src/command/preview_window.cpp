// FTPVIEWDIALOG and its dialog procedure.
#include "command/preview_window.h"

#include <filekit.h>
#include <platform/gdi.h>
#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

#include <algorithm>
#include <map>

#include <ftpcore_strings.h>

#include "command/preview_font.h"
#include "session/bracket.h"
#include "settings/record_access.h"
#include "settings/setting_access.h"

namespace ftpcore::command {

namespace {

constexpr UINT kDialog = 200;
constexpr int kEdit = 201, kNextFile = 202, kExit = 203, kCopy = 204;
constexpr char kCtrlZ = 0x1A;

struct PreviewRequest {
  FTPSETTINGS* settings;
  std::string source;
  std::string name;
  WORD flags;
  bool partial = false;
  int result = 0;
  PreviewFont font{};  // kept until the dialog ends
};

// Modal previews may nest; each dialog finds its own request.
std::map<HWND, PreviewRequest*>& requests() {
  static std::map<HWND, PreviewRequest*> open;
  return open;
}

// The file's first block and whether more followed; false when it cannot be read.
bool readBlock(PreviewRequest& r, std::string* text) {
  QFILEHANDLE file = QFILEOPEN(r.source.c_str(), QFILE_OPEN_READ | QFILE_SHARE_DENY_WRITE);
  if (!file) return false;
  if (settings::isOn(*r.settings, FTPB_TRANSLATE_FILES) && settingEnum(*r.settings, FTPE_ASCII_CLIENT_TYPE) == 'P')
    QFILESETCHARSET(file, 1, 0);
  std::string block(kPreviewBlock - 1, '\0');
  int got = 0;
  for (int n;
       got < int(block.size()) && (n = QFILEREAD(file, block.data() + got, WORD(block.size() - size_t(got)))) > 0;)
    got += n;
  block.resize(size_t(got));
  if (!block.empty() && block.back() == kCtrlZ) block.pop_back();
  char more;
  if (QFILEREAD(file, &more, 1) == 1) r.partial = true;
  QFILECLOSE(file);
  *text = std::move(block);
  return true;
}

std::string titleOf(const PreviewRequest& r) {
  WORD kind = r.flags & (FTPVIEW_CLIENT_FILE | FTPVIEW_SERVER_FILE);
  if (!kind) return r.name;
  std::string title = tableTextOf(kind & FTPVIEW_CLIENT_FILE ? kStrPreviewClientTitle : kStrPreviewServerTitle);
  if (r.partial || (r.flags & FTPVIEW_PARTIAL)) title += tableTextOf(kStrPreviewPartial);
  return title + " - " + r.name;
}

void placeWindow(HWND dialog, HWND owner, FTPSETTINGS& s) {
  int left = settingNumber(s, FTPNUM_PREVIEW_WINDOW_LEFT), top = settingNumber(s, FTPNUM_PREVIEW_WINDOW_TOP);
  int width = settingNumber(s, FTPNUM_PREVIEW_WINDOW_WIDTH), height = settingNumber(s, FTPNUM_PREVIEW_WINDOW_HEIGHT);
  if (left || top || width || height) {
    MoveWindow(dialog, left, top, width, height, TRUE);
  } else {
    QCENTERDIALOG(dialog, owner);
    rememberPlace(dialog, s);
  }
  if (settings::isOn(s, FTPB_PREVIEW_WINDOW_MAXIMIZED)) ShowWindow(dialog, SW_MAXIMIZE);
}

void fitEdit(HWND dialog) {
  RECT area;
  GetClientRect(dialog, &area);
  MoveWindow(GetDlgItem(dialog, kEdit), 0, 0, area.right - area.left, area.bottom - area.top, TRUE);
}

void initialise(HWND dialog, PreviewRequest& r) {
  HWND owner = GetParent(dialog);
  if (!(r.flags & FTPVIEW_NEXT_FILE)) EnableMenuItem(GetMenu(dialog), kNextFile, MF_GRAYED);
  HWND edit = GetDlgItem(dialog, kEdit);
  bool fixed = (r.flags & FTPVIEW_FIXED_FONT) != 0;
  // The suite's own font; a stock OEM font of its kind when its file is
  // missing or refused.
  HFONT font = fixed ? 0 : r.font.open();
  if (!font) font = HFONT(GetStockObject(fixed ? SYSTEM_FIXED_FONT : OEM_FIXED_FONT));
  SendMessage(edit, WM_SETFONT, WPARAM(font), 0);
  int tab = settingNumber(*r.settings, FTPNUM_SPACES_PER_TAB) * 4;
  SendMessage(edit, EM_SETTABSTOPS, 1, LPARAM(&tab));
  std::string text;
  if (r.flags & FTPVIEW_GIVEN_TEXT) text = r.source;
  else if (!readBlock(r, &text)) text = tableTextOf(kStrPreviewNoFile);
  text = cleanPreviewText(text, !fixed);
  SendMessage(edit, EM_LIMITTEXT, WPARAM(kPreviewBlock), 0);
  if (!SetWindowText(edit, text.c_str())) SetWindowText(edit, tableTextOf(kStrPreviewOutOfMemory).c_str());
  SetWindowText(dialog, titleOf(r).c_str());
  placeWindow(dialog, owner, *r.settings);
  fitEdit(dialog);
}

// The engine's help file, at the topic named by the dialog's title.
void showHelp(HWND dialog) {
  char file[FTPHELP_NAME_SIZE] = "";
  FTPGETHELPFILENAME(PlatformModuleInstance(), file, FTPHELP_CLIENT);
  WINHELPDIALOG(GetParent(dialog), file, dialog);
}

void finish(HWND dialog, int result) {
  requests().erase(dialog);
  EndDialog(dialog, result);
}

BOOL command(HWND dialog, PreviewRequest& r, WORD id) {
  switch (id) {
    case IDOK: finish(dialog, (r.flags & FTPVIEW_NEXT_FILE) ? 1 : 0); return TRUE;
    case kNextFile: finish(dialog, 1); return TRUE;
    case IDCANCEL:
    case kExit: finish(dialog, 0); return TRUE;
    case kCopy: SendMessage(GetDlgItem(dialog, kEdit), WM_COPY, 0, 0); return TRUE;
    case FTPHELP_COMMAND: showHelp(dialog); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

std::string tableTextOf(unsigned id) {
  char text[160] = "";
  int length = engineString(id, text, sizeof text);
  return std::string(text, size_t(length > 0 ? length : 0));
}

void rememberPlace(HWND dialog, FTPSETTINGS& s) {
  if (IsZoomed(dialog)) {
    settings::setWordValue(s, settings::Group::Boolean, FTPB_PREVIEW_WINDOW_MAXIMIZED, 1);
    return;
  }
  settings::setWordValue(s, settings::Group::Boolean, FTPB_PREVIEW_WINDOW_MAXIMIZED, 0);
  RECT at;
  GetWindowRect(dialog, &at);
  int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int width = std::min<int>(at.right - at.left, screenWidth), height = std::min<int>(at.bottom - at.top, screenHeight);
  // A window pushed past the right or bottom edge is not remembered there.
  if (at.left + width > screenWidth || at.top + height > screenHeight) return;
  setSettingNumber(s, FTPNUM_PREVIEW_WINDOW_LEFT, WORD(std::max<int>(0, at.left)));
  setSettingNumber(s, FTPNUM_PREVIEW_WINDOW_TOP, WORD(std::max<int>(0, at.top)));
  setSettingNumber(s, FTPNUM_PREVIEW_WINDOW_WIDTH, WORD(width));
  setSettingNumber(s, FTPNUM_PREVIEW_WINDOW_HEIGHT, WORD(height));
}

std::string cleanPreviewText(const std::string& raw, bool sevenBit) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size() && out.size() < kPreviewBlock - 1; ++i) {
    unsigned char c = static_cast<unsigned char>(raw[i]);
    unsigned char tested = sevenBit ? c & 0x7F : c;
    if (c == '\n' && (i == 0 || raw[i - 1] != '\r')) {
      if (out.size() + 2 > kPreviewBlock - 1) break;
      out += '\r';
    }
    bool lineEnd = c == '\n' || (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n');
    out += tested < 32 && c != '\t' && !lineEnd ? '.' : char(c);
  }
  return out;
}

}  // namespace ftpcore::command

using namespace ftpcore::command;

FTPCORE_API BOOL FTPVIEWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* r = reinterpret_cast<PreviewRequest*>(lParam);
    requests()[dialog] = r;
    initialise(dialog, *r);
    return TRUE;
  }
  auto found = requests().find(dialog);
  if (found == requests().end()) return FALSE;
  PreviewRequest& r = *found->second;
  switch (message) {
    case WM_SIZE:
      fitEdit(dialog);
      rememberPlace(dialog, *r.settings);
      return TRUE;
    case WM_MOVE: rememberPlace(dialog, *r.settings); return TRUE;
    case WM_COMMAND: return command(dialog, r, WORD(wParam));
    case WM_CLOSE: finish(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

FTPCORE_API short FTPVIEWDIALOG(HWND owner, FTPSETTINGS* settings, LPCSTR source, LPCSTR name, WORD flags,
                                FTPNOTIFY* notify) {
  (void)notify;
  if (!settings || !source) return 0;
  PreviewRequest request{settings, source, name ? name : "", flags};
  int result = HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(kDialog), owner, FTPVIEWDLGPROC,
                                  LPARAM(&request));
  requests().erase(HWND(0));
  return short(result == 1 ? 1 : 0);
}
