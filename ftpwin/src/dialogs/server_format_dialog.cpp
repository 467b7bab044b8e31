#include "dialogs/server_format_dialog.h"

#include <platform/gdi.h>
#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "../resources.h"
#include "../settings_resources.h"
#include "dialogs/dialog_help.h"
#include "dialogs/option_pages.h"
#include "settings/settings_record.h"

namespace ftpwin::dialogs {

namespace {

constexpr int kRulerColumns = 200;
constexpr int kLargestColumn = 255;
constexpr int kColumnDigits = 3;
constexpr int kTextLimit = 64;
constexpr int kTextSize = 256;
constexpr WORD kDosDirectoryStyle = 3;
constexpr size_t kSampleBytes = 8192;
// The edit tells its dialog when its selection may have moved.
constexpr UINT kSampleSelectionMoved = WM_USER + 700;

constexpr ChoiceEntry kDirectoryStyles[] = {{IDS_DIRECTORY_STYLE_FIRST, 0},
                                            {IDS_DIRECTORY_STYLE_FIRST + 1, 1},
                                            {IDS_DIRECTORY_STYLE_FIRST + 2, 2},
                                            {IDS_DIRECTORY_STYLE_FIRST + 3, 3}};
constexpr ChoiceEntry kDateStyles[] = {
    {IDS_DATE_STYLE_FIRST, 0},       {IDS_DATE_STYLE_FIRST + 1, 5},   {IDS_DATE_STYLE_FIRST + 2, 6},
    {IDS_DATE_STYLE_FIRST + 3, 33},  {IDS_DATE_STYLE_FIRST + 4, 34},  {IDS_DATE_STYLE_FIRST + 5, 35},
    {IDS_DATE_STYLE_FIRST + 6, 161}, {IDS_DATE_STYLE_FIRST + 7, 162}, {IDS_DATE_STYLE_FIRST + 8, 163}};
constexpr ChoiceList kStyleLists[] = {{FTPE_SERVER_DIRECTORY_STYLE, kDirectoryStyles, 0},
                                      {FTPE_SERVER_DATE_STYLE, kDateStyles, 0}};

constexpr int kColumnKeywords[kSampleFields][2] = {
    {FTPNUM_SERVER_NAME_COLUMN, FTPNUM_SERVER_NAME_LENGTH},
    {FTPNUM_SERVER_DATE_COLUMN, FTPNUM_SERVER_DATE_LENGTH},
    {FTPNUM_SERVER_SIZE_COLUMN, FTPNUM_SERVER_SIZE_LENGTH},
    {FTPNUM_SERVER_ATTR_COLUMN, FTPNUM_SERVER_ATTR_LENGTH},
};

// The remembered sample: the last line shown, for the next opening.
std::string& rememberedSample() {
  static std::string line;
  return line;
}

struct FormatState {
  ServerFormatRequest* request;
  SampleField picking = kFieldName;
  size_t nextSample = 0;
  WNDPROC sampleProc = nullptr;
  bool updating = false;  // a change made by the dialog itself
  // The entry each style list showed at the start: a stored style that no
  // entry names is shown as "none" and kept unless the person picks another.
  int shownStyle[std::size(kStyleLists)] = {};
};

std::map<HWND, FormatState>& states() {
  static std::map<HWND, FormatState> open;
  return open;
}

WORD numberOf(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * sizeof value,
              sizeof value);
  return value;
}

void setNumber(FTPSETTINGS& s, int index, WORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * sizeof value, &value,
              sizeof value);
}

int fieldNumber(HWND dialog, int control) {
  BOOL read = FALSE;
  UINT value = GetDlgItemInt(dialog, control, &read, FALSE);
  return read ? std::min<int>(int(value), kLargestColumn) : 0;
}

std::string sampleLine(HWND dialog) {
  char text[kRulerColumns + kTextSize] = "";
  GetDlgItemText(dialog, IDC_SAMPLE_LINE, text, sizeof text);
  return text;
}

void refreshFieldSamples(HWND dialog) {
  std::string line = sampleLine(dialog);
  for (int f = 0; f < kSampleFields; ++f) {
    int column = fieldNumber(dialog, numberControl(kColumnKeywords[f][0]));
    int length = fieldNumber(dialog, numberControl(kColumnKeywords[f][1]));
    SetDlgItemText(dialog, IDC_FIELD_SAMPLE_FIRST + f, fieldSample(line, column, length).c_str());
  }
}

void showPrompt(HWND dialog, SampleField field) {
  char name[kTextSize] = "", text[kTextSize * 2] = "";
  LoadString(PlatformModuleInstance(), IDS_FIELD_NAME_FIRST + UINT(field), name, sizeof name);
  _QWSPRINTF(PlatformModuleInstance(), 0, text, IDS_PICK_PROMPT, name);
  SetDlgItemText(dialog, IDC_PICK_PROMPT, text);
}

// The picked field's columns shown as a selection in the sample.
void selectField(HWND dialog, FormatState& st) {
  int column = fieldNumber(dialog, numberControl(kColumnKeywords[st.picking][0]));
  int length = fieldNumber(dialog, numberControl(kColumnKeywords[st.picking][1]));
  int start = std::max(column - 1, 0);
  SendDlgItemMessage(dialog, IDC_SAMPLE_LINE, EM_SETSEL, 0, MAKELONG(start, start + (column ? length : 0)));
}

// Characters selected in the sample set the picked field's column and length.
void selectionMoved(HWND dialog, FormatState& st) {
  DWORD selection = DWORD(SendDlgItemMessage(dialog, IDC_SAMPLE_LINE, EM_GETSEL, 0, 0));
  int start = LOWORD(selection), end = HIWORD(selection);
  if (end <= start) return;
  st.updating = true;
  SetDlgItemInt(dialog, numberControl(kColumnKeywords[st.picking][0]), UINT(std::min(start + 1, kLargestColumn)),
                FALSE);
  SetDlgItemInt(dialog, numberControl(kColumnKeywords[st.picking][1]), UINT(std::min(end - start, kLargestColumn)),
                FALSE);
  st.updating = false;
  refreshFieldSamples(dialog);
}

LRESULT CALLBACK sampleEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = GetParent(edit);
  auto it = states().find(dialog);
  if (it == states().end()) return DefWindowProc(edit, message, wParam, lParam);
  LRESULT result = CallWindowProc(it->second.sampleProc, edit, message, wParam, lParam);
  bool dragging = message == WM_MOUSEMOVE && (wParam & MK_LBUTTON);
  if (message == WM_LBUTTONUP || message == WM_KEYUP || dragging) PostMessage(dialog, kSampleSelectionMoved, 0, 0);
  return result;
}

void applyEnabling(HWND dialog) {
  bool automatic = IsDlgButtonChecked(dialog, switchControl(FTPB_AUTO_DETECT_SERVER)) != 0;
  bool namesOnly = IsDlgButtonChecked(dialog, switchControl(FTPB_FILENAMES_ONLY)) != 0;
  const int manual[] = {choiceControl(FTPE_SERVER_DIRECTORY_STYLE), choiceControl(FTPE_SERVER_DATE_STYLE),
                        switchControl(FTPB_SERVER_DATE_AM_PM), stringControl(FTPS_SERVER_DATE_PM)};
  for (int id : manual) EnableWindow(GetDlgItem(dialog, id), !automatic);
  bool columns = !automatic && !namesOnly;
  for (const auto& pair : kColumnKeywords)
    for (int keyword : pair) EnableWindow(GetDlgItem(dialog, numberControl(keyword)), columns);
  for (int f = 0; f < kSampleFields; ++f) EnableWindow(GetDlgItem(dialog, IDC_PICK_FILENAME + f), columns);
  EnableWindow(GetDlgItem(dialog, IDC_SAMPLE_LINE), columns);
}

void fillStyle(HWND dialog, const ChoiceList& list, WORD value) {
  HWND combo = GetDlgItem(dialog, choiceControl(list.keyword));
  for (const ChoiceEntry& e : list.entries) {
    char text[kTextSize] = "";
    LoadString(PlatformModuleInstance(), e.text, text, sizeof text);
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM(text));
  }
  SendMessage(combo, CB_SETCURSEL, WPARAM(choiceIndexOf(list, value)), 0);
}

void setCaption(HWND dialog, const ServerFormatRequest& r) {
  if (!r.loggedIn || !r.handle) return;
  char caption[kTextSize] = "", type[kTextSize] = "";
  GetWindowText(dialog, caption, sizeof caption);
  FTPHOSTNAME(r.handle, r.settings, type, sizeof type);
  SetWindowText(dialog, (std::string(caption) + " - " + type).c_str());
}

void startDialog(HWND dialog, FormatState& st) {
  const FTPSETTINGS& s = *st.request->settings;
  for (int keyword : {FTPB_AUTO_DETECT_SERVER, FTPB_FILENAMES_ONLY, FTPB_SHORT_UNIX_LISTING, FTPB_SERVER_DATE_AM_PM})
    CheckDlgButton(dialog, switchControl(keyword), settings::switchOf(s, keyword));
  for (size_t i = 0; i < std::size(kStyleLists); ++i) {
    const WORD value = settings::choiceOf(s, kStyleLists[i].keyword);
    fillStyle(dialog, kStyleLists[i], value);
    st.shownStyle[i] = choiceIndexOf(kStyleLists[i], value);
  }
  SetDlgItemText(dialog, stringControl(FTPS_SERVER_DATE_PM), settings::textOf(s, FTPS_SERVER_DATE_PM).c_str());
  SendDlgItemMessage(dialog, stringControl(FTPS_SERVER_DATE_PM), EM_LIMITTEXT, kTextLimit, 0);
  st.updating = true;
  for (const auto& pair : kColumnKeywords) {
    for (int keyword : pair) {
      HWND field = GetDlgItem(dialog, numberControl(keyword));
      SendMessage(field, NUMFIELD_SETSIGNED, 0, 0);
      SendMessage(field, NUMFIELD_SETRANGE, 0, MAKELONG(0, kLargestColumn));
      SendMessage(field, EM_LIMITTEXT, kColumnDigits, 0);
      SetDlgItemInt(dialog, numberControl(keyword), numberOf(s, keyword), FALSE);
    }
  }
  std::string& sample = rememberedSample();
  SetDlgItemText(dialog, IDC_SAMPLE_LINE, sample.empty() ? columnRuler().c_str() : sample.c_str());
  st.updating = false;
  CheckRadioButton(dialog, IDC_PICK_FILENAME, IDC_PICK_FILENAME + kSampleFields - 1, IDC_PICK_FILENAME);
  showPrompt(dialog, kFieldName);
  EnableWindow(GetDlgItem(dialog, IDC_NEW_SAMPLE), st.request->loggedIn || !st.request->sampleLines.empty());
  HWND edit = GetDlgItem(dialog, IDC_SAMPLE_LINE);
  // Columns line up in a fixed-pitch font.
  SendMessage(edit, WM_SETFONT, WPARAM(GetStockObject(ANSI_FIXED_FONT)), 0);
  st.sampleProc = SetWindowProc(edit, sampleEditProc);
  setCaption(dialog, *st.request);
  applyEnabling(dialog);
  refreshFieldSamples(dialog);
}

// The server's listing, fetched once, as sample lines.
void fetchSamples(ServerFormatRequest& r) {
  if (!r.sampleLines.empty() || !r.loggedIn || !r.handle) return;
  static std::vector<std::string>* sink;
  static size_t bytes;
  std::vector<std::string> lines;
  sink = &lines;
  bytes = 0;
  FTPNOTIFY notify = r.notify ? *r.notify : FTPNOTIFY{};
  notify.callback = [](HWND, WORD code, WORD, void* data) {
    if (code != FTPN_OUTPUT || !data || bytes >= kSampleBytes) return;
    std::string line(static_cast<const char*>(data));
    bytes += line.size() + 1;
    if (bytes <= kSampleBytes) sink->push_back(line);
  };
  FTPGETHOSTDIRECTORY(r.handle, r.settings, FTPDIRECTORY_TEXT, nullptr, &notify);
  r.sampleLines = std::move(lines);
}

void newSample(HWND dialog, FormatState& st) {
  fetchSamples(*st.request);
  const std::vector<std::string>& lines = st.request->sampleLines;
  if (lines.empty()) return;
  const std::string& line = lines[st.nextSample++ % lines.size()];
  rememberedSample() = line;
  SetDlgItemText(dialog, IDC_SAMPLE_LINE, line.c_str());
  refreshFieldSamples(dialog);
  selectField(dialog, st);
}

void store(HWND dialog, FormatState& st) {
  FTPSETTINGS& s = *st.request->settings;
  const WORD styleBefore = settings::choiceOf(s, FTPE_SERVER_DIRECTORY_STYLE);
  for (int keyword : {FTPB_AUTO_DETECT_SERVER, FTPB_FILENAMES_ONLY, FTPB_SHORT_UNIX_LISTING})
    s.booleans[keyword] = BYTE(IsDlgButtonChecked(dialog, switchControl(keyword)) != 0);
  if (settings::switchOf(s, FTPB_AUTO_DETECT_SERVER)) {
    if (st.request->handle) FTPDEFAULTHOSTFIELDS(st.request->handle, &s);
  } else {
    s.booleans[FTPB_SERVER_DATE_AM_PM] = BYTE(IsDlgButtonChecked(dialog, switchControl(FTPB_SERVER_DATE_AM_PM)) != 0);
    for (size_t i = 0; i < std::size(kStyleLists); ++i) {
      const ChoiceList& list = kStyleLists[i];
      int at = int(SendDlgItemMessage(dialog, choiceControl(list.keyword), CB_GETCURSEL, 0, 0));
      if (at >= 0 && at < int(list.entries.size()) && at != st.shownStyle[i])
        settings::setChoice(s, list.keyword, list.entries[size_t(at)].value);
    }
    char pm[kTextLimit + 1] = "";
    GetDlgItemText(dialog, stringControl(FTPS_SERVER_DATE_PM), pm, sizeof pm);
    std::snprintf(s.texts[FTPS_SERVER_DATE_PM], sizeof s.texts[0], "%s", pm);
    for (const auto& pair : kColumnKeywords)
      for (int keyword : pair) setNumber(s, keyword, WORD(fieldNumber(dialog, numberControl(keyword))));
  }
  // Only a style that became DOS drops the column: one that already was
  // keeps the column its listings were read with, and an unchanged page
  // changes nothing.
  const WORD styleNow = settings::choiceOf(s, FTPE_SERVER_DIRECTORY_STYLE);
  if (styleNow == kDosDirectoryStyle && styleBefore != kDosDirectoryStyle)
    setNumber(s, FTPNUM_SERVER_DIRECTORY_COLUMN, 0);
}

BOOL command(HWND dialog, FormatState& st, WORD id, WORD code) {
  if (id == IDOK || id == IDCANCEL) {
    if (id == IDOK) store(dialog, st);
    SetWindowProc(GetDlgItem(dialog, IDC_SAMPLE_LINE), st.sampleProc);
    states().erase(dialog);
    EndDialog(dialog, id == IDOK ? 1 : 0);
    return TRUE;
  }
  if (id >= IDC_PICK_FILENAME && id < IDC_PICK_FILENAME + kSampleFields) {
    st.picking = SampleField(id - IDC_PICK_FILENAME);
    CheckRadioButton(dialog, IDC_PICK_FILENAME, IDC_PICK_FILENAME + kSampleFields - 1, id);
    showPrompt(dialog, st.picking);
    selectField(dialog, st);
    return TRUE;
  }
  if (id == IDC_NEW_SAMPLE) {
    newSample(dialog, st);
    return TRUE;
  }
  if (id == FTPHELP_COMMAND) {
    showDialogHelp(dialog);
    return TRUE;
  }
  if (id >= numberControl(FTPNUM_SERVER_NAME_COLUMN) && id <= numberControl(FTPNUM_SERVER_ATTR_LENGTH) &&
      code == EN_CHANGE) {
    if (!st.updating) {
      refreshFieldSamples(dialog);
      selectField(dialog, st);
    }
    return TRUE;
  }
  if (id == switchControl(FTPB_AUTO_DETECT_SERVER) || id == switchControl(FTPB_FILENAMES_ONLY)) applyEnabling(dialog);
  return FALSE;
}

BOOL CALLBACK serverFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      FormatState& st = states()[dialog];
      st.request = reinterpret_cast<ServerFormatRequest*>(lParam);
      startDialog(dialog, st);
      QCENTERDIALOG(dialog, GetParent(dialog));
      return TRUE;
    }
    case kSampleSelectionMoved:
      if (auto it = states().find(dialog); it != states().end()) selectionMoved(dialog, it->second);
      return TRUE;
    case WM_COMMAND:
      if (auto it = states().find(dialog); it != states().end())
        return command(dialog, it->second, LOWORD(wParam), HIWORD(lParam));
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

int fieldColumnKeyword(SampleField field) { return kColumnKeywords[field][0]; }
int fieldLengthKeyword(SampleField field) { return kColumnKeywords[field][1]; }

std::string fieldSample(const std::string& line, int column, int length) {
  if (column < 1 || length < 1 || size_t(column) > line.size()) return {};
  return line.substr(size_t(column - 1), size_t(length));
}

std::string columnRuler() {
  std::string ruler;
  for (int column = 1; column <= kRulerColumns; ++column)
    ruler += column % 10 == 0 ? char('0' + (column / 10) % 10) : column % 5 == 0 ? ':' : '.';
  return ruler;
}

int runServerFormatDialog(HWND owner, ServerFormatRequest& request) {
  if (!request.settings) return 0;
  return HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(IDD_SERVER_FORMAT), owner, serverFormatProc,
                            reinterpret_cast<LPARAM>(&request)) == 1
             ? 1
             : 0;
}

}  // namespace ftpwin::dialogs
