#include "dialogs/info_dialogs.h"

#include <filekit.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/user.h>
#include <platform/version.h>
#include <sys/sysinfo.h>
#include <uikit.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "../resources.h"
#include "../settings_resources.h"
#include "dialogs/dialog_help.h"

namespace ftpwin::dialogs {

namespace {

constexpr int kTextSize = 256;
constexpr char kProgramVersion[] = "4.00";
constexpr int kInfoFields = 8;
// FTPGETCONFIGVALUE's status items, in the order of the dialog's fields.
constexpr WORD kStatusItems[] = {4, 3, 1, 2};
constexpr int kModuleFields = 9;
constexpr int kSocketNameMax = 19;
constexpr int kLargeColourCount = 1023;
// The running cloud's pictures: full colour and 16-colour displays.
constexpr char kHoodPicture[] = "hood.bmp", kHood16Picture[] = "hood16.bmp";
// DOS dates count years from 1980, FILEDATE from 1900.
constexpr int kDosEpochOffset = 80;
constexpr int kMinimumWidth = 640, kMinimumHeight = 400, kFullColourBits = 7;

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

std::string loaded(UINT id) {
  char text[kTextSize] = "";
  LoadString(PlatformModuleInstance(), id, text, sizeof text);
  return text;
}

// ---- Connection Information ----

// OK and Cancel close an information dialog; Help (F1) shows its topic.
BOOL closeOrHelp(HWND dialog, WORD id) {
  if (id == FTPHELP_COMMAND) {
    showDialogHelp(dialog);
    return TRUE;
  }
  if (id != IDOK && id != IDCANCEL) return FALSE;
  EndDialog(dialog, id);
  return TRUE;
}

BOOL CALLBACK connectionInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto& r = *reinterpret_cast<ConnectionInfoRequest*>(lParam);
    if (!r.settings || !r.settings->loggedIn) {
      SetDlgItemText(dialog, IDC_INFO_STATE, loaded(IDS_NOT_OPEN).c_str());
    } else {
      std::string texts[kInfoFields];
      texts[0] = r.settings->texts[FTPS_SERVERNAME];
      texts[1] = r.settings->texts[FTPS_USERNAME];
      if (LPSTR banner = FTPGETSTRING(r.handle, r.settings, FTPGS_GREETING)) texts[2] = banner;
      char type[kTextSize] = "";
      FTPHOSTNAME(r.handle, r.settings, type, sizeof type);
      texts[3] = type;
      for (size_t i = 0; i < std::size(kStatusItems); ++i) {
        char value[kTextSize] = "";
        FTPGETCONFIGVALUE(r.handle, r.settings, FTPGROUP_STATUS, kStatusItems[i], value, sizeof value);
        texts[4 + i] = value[0] == ' ' ? value + 1 : value;
      }
      for (int i = 0; i < kInfoFields; ++i) SetDlgItemText(dialog, IDC_INFO_SERVER + i, texts[i].c_str());
    }
    QCENTERDIALOG(dialog, GetParent(dialog));
    return TRUE;
  }
  if (message == WM_COMMAND) return closeOrHelp(dialog, LOWORD(wParam));
  return FALSE;
}

// ---- Module Versions ----

std::string versionText(const std::vector<BYTE>& block, const char* translation, const char* key) {
  void* value = nullptr;
  UINT length = 0;
  std::string path = std::string("\\StringFileInfo\\") + translation + "\\" + key;
  if (!VerQueryValue(block.data(), path.c_str(), &value, &length) || !value) return {};
  return std::string(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), length));
}

// The module file's date (as the engine writes dates) and size, read
// through the DOS layer that named it; empty when it cannot be opened.
void fileFacts(FTPHANDLE handle, const std::string& dosPath, ModuleVersion& v) {
  WORD file = 0;
  if (dosPath.empty() || DosOpen(dosPath.c_str(), 0, &file) != 0) return;
  DWORD size = 0;
  WORD time = 0, date = 0;
  if (DosGetFileSize(file, &size) == 0) v.size = std::to_string(static_cast<unsigned long>(size));
  if (DosGetFileTime(file, &time, &date) == 0) {
    FILEDATE when{BYTE(date & 0x1F),        BYTE((date >> 5) & 0x0F), BYTE((date >> 9) + kDosEpochOffset), 0,
                  BYTE((time >> 5) & 0x3F), BYTE(time >> 11)};
    char day[16] = "", clock[24] = "";
    FTPFILLINDATE(handle, 0, &when, day, clock);
    if (!day[0])  // without a session the engine has no date format
      std::snprintf(day, sizeof day, "%04d-%02d-%02d", 1900 + when.year, when.month, when.day);
    if (!clock[0]) std::snprintf(clock, sizeof clock, "%02d:%02d", when.hour, when.minute);
    v.date = std::string(day) + "  " + clock;
  }
  DosClose(file);
}

void showModule(HWND dialog, const std::vector<ModuleName>& modules) {
  LRESULT at = SendDlgItemMessage(dialog, IDC_MODULE_LIST, LB_GETCURSEL, 0, 0);
  if (at < 0 || size_t(at) >= modules.size()) return;
  ModuleVersion v = moduleVersion(modules[size_t(at)], 0);
  const std::string* fields[kModuleFields] = {&v.fileName, &v.description,    &v.version, &v.date,    &v.size,
                                              &v.product,  &v.productVersion, &v.company, &v.language};
  for (int i = 0; i < kModuleFields; ++i) SetDlgItemText(dialog, IDC_MODULE_FIELD_FIRST + i, fields[i]->c_str());
}

std::map<HWND, const std::vector<ModuleName>*>& moduleLists() {
  static std::map<HWND, const std::vector<ModuleName>*> open;
  return open;
}

BOOL CALLBACK moduleVersionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* modules = reinterpret_cast<const std::vector<ModuleName>*>(lParam);
    moduleLists()[dialog] = modules;
    for (const ModuleName& m : *modules)
      SendDlgItemMessage(dialog, IDC_MODULE_LIST, LB_ADDSTRING, 0, LPARAM(m.shown.c_str()));
    SendDlgItemMessage(dialog, IDC_MODULE_LIST, LB_SETCURSEL, 0, 0);
    showModule(dialog, *modules);
    QCENTERDIALOG(dialog, GetParent(dialog));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  WORD id = LOWORD(wParam);
  if (id == IDC_MODULE_LIST && HIWORD(lParam) == LBN_SELCHANGE) {
    showModule(dialog, *moduleLists()[dialog]);
    return TRUE;
  }
  if (id == IDOK || id == IDCANCEL) moduleLists().erase(dialog);
  return closeOrHelp(dialog, id);
}

// ---- About ----

std::string picturePath(const AboutRequest& r, const PLATFORMDISPLAYMETRICS& m) {
  if (!r.picture.empty()) return r.picture;
  if (m.bitsPerPixel <= 1 || m.width < kMinimumWidth || m.height < kMinimumHeight) return {};
  char folder[kTextSize] = "";
  GETINSTANCEDIRECTORY(PlatformModuleInstance(), folder, sizeof folder);
  std::string path = std::string(folder) + "\\" + (m.bitsPerPixel > kFullColourBits ? kHoodPicture : kHood16Picture);
  WORD attributes = 0;
  return QFILEGETATTRIBUTES(path.c_str(), &attributes) ? path : std::string();
}

void fillAbout(HWND dialog, const AboutRequest& r) {
  char text[kTextSize * 2] = "";
  HINSTANCE module = PlatformModuleInstance();
  _QWSPRINTF(module, 0, text, IDS_ABOUT_VERSION, kProgramVersion);
  SetDlgItemText(dialog, IDC_ABOUT_VERSION, text);
  // The processor and its mode are facts of the old platform; this one
  // names what it runs on.
  _QWSPRINTF(module, 0, text, IDS_ABOUT_PROCESSOR, sizeof(void*) == 8 ? "64" : "32");
  SetDlgItemText(dialog, IDC_ABOUT_PROCESSOR, text);
  PLATFORMDISPLAYMETRICS m{};
  PlatformGetDisplayMetrics(&m);
  unsigned long colours = 1ul << std::min(m.bitsPerPixel, 24);
  bool large = colours > kLargeColourCount;
  _QWSPRINTF(module, 0, text, IDS_ABOUT_DISPLAY, m.width, m.height, int(large ? colours / 1024 : colours),
             large ? "K" : "");
  SetDlgItemText(dialog, IDC_ABOUT_DISPLAY, text);
  struct sysinfo info {};
  unsigned long freeKb = sysinfo(&info) == 0 ? (unsigned long)(info.freeram / 1024 * info.mem_unit) : 0;
  _QWSPRINTF(module, 0, text, IDS_ABOUT_MEMORY, freeKb);
  SetDlgItemText(dialog, IDC_ABOUT_MEMORY, text);
  SetDlgItemText(dialog, IDC_ABOUT_SOCKETS,
                 r.stackKind == FTPSTACK_DOS ? loaded(IDS_ABOUT_NO_SOCKETS).c_str() : r.socketLibrary.c_str());
  SetDlgItemText(dialog, IDC_ABOUT_STACK, r.stackDescription.c_str());
  std::string picture = picturePath(r, m);
  HWND place = GetDlgItem(dialog, IDC_ABOUT_CLOUD);
  if (picture.empty() || !place) return;
  RECT area{};
  GetWindowRect(place, &area);
  POINT corner{area.left, area.top};
  ScreenToClient(dialog, &corner);
  ShowWindow(place, SW_HIDE);
  CreateWindow("ftpcorerunningcloud", picture.c_str(), WS_CHILD | WS_VISIBLE, corner.x, corner.y,
               area.right - area.left, area.bottom - area.top, dialog, HMENU(IDC_ABOUT_CLOUD + 1), module, nullptr);
}

BOOL CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    fillAbout(dialog, *reinterpret_cast<AboutRequest*>(lParam));
    QCENTERDIALOG(dialog, GetParent(dialog));
    return TRUE;
  }
  if (message == WM_COMMAND) return closeOrHelp(dialog, LOWORD(wParam));
  return FALSE;
}

}  // namespace

void showConnectionInfo(HWND owner, ConnectionInfoRequest& request) {
  HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(IDD_CONNECTION_INFO), owner, connectionInfoProc,
                     reinterpret_cast<LPARAM>(&request));
}

std::vector<ModuleName> programModules(WORD stackKind, const std::string& socketLibrary) {
  std::vector<ModuleName> modules = {
      {"ftpwin", "FTPWIN"}, {"ftpcore", "FTPCORE"}, {"uikit", "UIKIT"}, {"filekit", "FILEKIT"}};
  if (stackKind != FTPSTACK_DOS && !socketLibrary.empty()) {
    std::string name = socketLibrary.substr(0, socketLibrary.find('.')).substr(0, kSocketNameMax);
    modules.push_back({lower(name), socketLibrary});
  }
  return modules;
}

ModuleVersion moduleVersion(const ModuleName& module, FTPHANDLE handle) {
  ModuleVersion v;
  char path[kTextSize] = "";
  if (HMODULE loaded = GetModuleHandle(module.file.c_str())) GetModuleFileName(loaded, path, sizeof path);
  v.fileName = lower(path[0] ? path : module.file);
  fileFacts(handle, path, v);
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSize(module.file.c_str(), &ignored);
  if (!size) return v;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfo(module.file.c_str(), 0, size, block.data())) return v;
  void* value = nullptr;
  UINT length = 0;
  char translation[16] = "040904E4";
  if (VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    const BYTE* t = static_cast<const BYTE*>(value);
    std::snprintf(translation, sizeof translation, "%04X%04X", t[0] | t[1] << 8, t[2] | t[3] << 8);
  }
  v.description = versionText(block, translation, "FileDescription");
  v.version = versionText(block, translation, "FileVersion");
  v.product = versionText(block, translation, "ProductName");
  v.productVersion = versionText(block, translation, "ProductVersion");
  v.company = versionText(block, translation, "CompanyName");
  v.language = std::string(translation, 4) == "0409" ? "English (United States)" : translation;
  return v;
}

void showModuleVersions(HWND owner, const std::vector<ModuleName>& modules) {
  HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(IDD_MODULE_VERSIONS), owner, moduleVersionsProc,
                     reinterpret_cast<LPARAM>(&modules));
}

void showAbout(HWND owner, AboutRequest& request) {
  HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(IDD_ABOUT), owner, aboutProc,
                     reinterpret_cast<LPARAM>(&request));
}

}  // namespace ftpwin::dialogs
