// File information: one entry per name from the server list, the server or
// the client, summed up in the status line and, unless quiet, in a box.
#include <cstdio>
#include <cstring>

#include "commands/operation.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"

namespace ftpwin {

namespace {

constexpr WORD kInfoLines = 1024;
// The line buffer opens with two words: bytes used and the line count.
constexpr WORD kRawLinesStart = 4;
constexpr DWORD kInfoBoxStyle = QMB_OK | QMB_ICONINFORMATION | QMB_NOHELP | QMB_TEXT_FORMAT | QMB_LEFT;

// The entry the server list holds for a name; false when it has none.
template <size_t N>
void copyField(char (&out)[N], const char* in) {
  const size_t n = strnlen(in, N - 1);
  std::memcpy(out, in, n);
  out[n] = '\0';
}

// The list hands out whole strings: each lands in a buffer that holds the
// longest, then goes into the entry's shorter field cut to its size.
bool listedEntry(const OperationRun& run, const std::string& name, FTPDIRENTRY* entry) {
  HWND list = GetDlgItem(run.w.window, kIdServerList);
  DWORD size = 0, dateKey = 0;
  *entry = FTPDIRENTRY{};
  char strings[5][FILELIST_MAX_STRING + 1] = {};
  if (!FILELISTGETITEM(list, name.c_str(), FILELIST_MATCH_EXACT, strings[0], strings[1], strings[2], strings[3],
                       strings[4], &size, &dateKey, nullptr))
    return false;
  copyField(entry->typeText, strings[0]);
  copyField(entry->sizeText, strings[1]);
  copyField(entry->dateText, strings[2]);
  copyField(entry->timeText, strings[3]);
  copyField(entry->attributes, strings[4]);
  std::snprintf(entry->name, sizeof entry->name, "%s", name.c_str());
  entry->size = size;
  entry->dateKey = dateKey;
  // Size texts come right-aligned: the first character after the blanks
  // tells whether there is a number.
  const char* digits = entry->sizeText + std::strspn(entry->sizeText, " ");
  if (*digits >= '0' && *digits <= '9') entry->flags |= FTPDIR_SIZE_VALID;
  if (entry->dateText[0]) entry->flags |= FTPDIR_DATE_VALID;
  if (entry->attributes[0]) entry->flags |= FTPDIR_ATTRIBUTES_VALID;
  if (entry->attributes[0] == 'd') entry->flags |= FTPDIR_DIRECTORY;
  return true;
}

void add(InfoTotals& totals, const FTPDIRENTRY& entry) {
  ++totals.files;
  totals.single = entry;
  if (entry.flags & FTPDIR_DIRECTORY) return;
  if (!(entry.flags & FTPDIR_SIZE_VALID)) totals.sizeUnknown = true;
  else totals.bytes += long(entry.size);
  if (entry.flags & FTPDIR_SIZE_ESTIMATED) totals.approximate = true;
}

std::string formatted(const MainWindow& w, int id, const char* text) { return formatString(w, id, text); }

std::string formattedNumber(const MainWindow& w, int id, long a, long b = 0) {
  return formatString(w, id, LONG(a), LONG(b));
}

std::string oneFileLine(const MainWindow& w, const FTPDIRENTRY& e) {
  if (e.flags & FTPDIR_DIRECTORY) return formatted(w, kStrIsDirectory, e.name);
  if (e.flags & FTPDIR_MIGRATED) return formatted(w, kStrIsOffline, e.name);
  std::string line = formatted(w, (e.flags & FTPDIR_MEMBER) ? kStrInfoMember : kStrInfoFile, e.name);
  if (e.flags & FTPDIR_SIZE_VALID)
    line += formattedNumber(w, (e.flags & FTPDIR_SIZE_ESTIMATED) ? kStrInfoSizeApproximate : kStrInfoSize,
                            long(e.size));
  if (e.dateText[0]) line += formatted(w, kStrInfoDate, (std::string(e.dateText) + " " + e.timeText).c_str());
  if (e.attributes[0]) line += formatted(w, kStrInfoAttributes, e.attributes);
  return line;
}

std::string summaryLine(const MainWindow& w, const InfoTotals& t) {
  if (t.files == 1) return oneFileLine(w, t.single);
  if (t.sizeUnknown) return formattedNumber(w, kStrSelectedUnknownSize, t.files);
  return formattedNumber(w, t.approximate ? kStrSelectedApproximate : kStrSelectedSize, t.files, t.bytes);
}

struct InfoDialog {
  const MainWindow* w;
  const InfoTotals* totals;
};
InfoDialog gInfo{};

void fillOne(HWND dialog) {
  const MainWindow& w = *gInfo.w;
  const FTPDIRENTRY& e = gInfo.totals->single;
  SetDlgItemText(dialog, kInfoOneName, e.name);
  std::string size;
  if (e.flags & FTPDIR_DIRECTORY) size = loadText(w, kStrDirectory);
  else if (e.flags & FTPDIR_MIGRATED) size = loadText(w, kStrOffline);
  else if (e.flags & FTPDIR_SIZE_VALID)
    size = (e.flags & FTPDIR_SIZE_ESTIMATED) ? formattedNumber(w, kStrApproximateBytes, long(e.size))
                                             : std::to_string(e.size);
  SetDlgItemText(dialog, kInfoOneSize, size.c_str());
  SetDlgItemText(dialog, kInfoOneDate, (std::string(e.dateText) + " " + e.timeText).c_str());
  SetDlgItemText(dialog, kInfoOneAttributes, e.attributes);
}

void fillMany(HWND dialog) {
  const InfoTotals& t = *gInfo.totals;
  SetDlgItemText(dialog, kInfoManyCount, std::to_string(t.files).c_str());
  std::string bytes = t.sizeUnknown ? "?" : std::to_string(t.bytes);
  if (t.approximate && !t.sizeUnknown) bytes = formattedNumber(*gInfo.w, kStrApproximateBytes, t.bytes);
  SetDlgItemText(dialog, kInfoManyBytes, bytes.c_str());
}

BOOL CALLBACK infoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    gInfo.totals->files == 1 ? fillOne(dialog) : fillMany(dialog);
    QCENTERDIALOG(dialog, gInfo.w->window);
    return TRUE;
  }
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(dialog, int(wParam));
    return TRUE;
  }
  return FALSE;
}

// The raw lines of a file information request, as the server sent them;
// a control character other than the line ends shows as '?', so that
// nothing the server sends can act on the box.
void showServerText(MainWindow& w, const std::vector<char>& lines) {
  WORD used = 0;
  std::memcpy(&used, lines.data(), sizeof used);
  if (used <= kRawLinesStart || used > lines.size()) return;
  std::string text(lines.data() + kRawLinesStart, lines.data() + used);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  if (text.size() <= 1) return;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ' && c != '\r' && c != '\n') c = '?';
  _QMESSAGEBOXF(w.window, w.module, kInfoBoxStyle, 0, WORD(kStrFileInformation), "%s", text.c_str());
}

}  // namespace

void storeServerEntry(MainWindow& w, const std::string& name, const FTPDIRENTRY& e) {
  FILELISTSETITEM(GetDlgItem(w.window, kIdServerList), name.c_str(), FILELIST_MATCH_EXACT, e.typeText, e.sizeText,
                  e.dateText, e.timeText, e.attributes, e.size, e.dateKey, 0);
}

short informationOne(OperationRun& run, const Source& source) {
  MainWindow& w = run.w;
  FTPDIRENTRY entry{};
  if (!run.server) {
    const std::string path = source.directory + source.name;
    if (short error = FTPLOCALFILEINFO(w.session, w.settings, path.c_str(), &entry)) return error;
    add(run.info, entry);
    return 0;
  }
  const bool quiet = run.sides & kQuiet;
  const bool listed = listedEntry(run, source.name, &entry);
  if (listed && (quiet || w.serverListDetailed) && !(entry.flags & FTPDIR_SIZE_ESTIMATED)) {
    add(run.info, entry);
    return 0;
  }
  if (quiet) {
    // No request to the server while a selection is only summed up.
    entry = FTPDIRENTRY{};
    std::snprintf(entry.name, sizeof entry.name, "%s", source.name.c_str());
    add(run.info, entry);
    return 0;
  }
  std::vector<char> lines(run.sources.size() == 1 ? kInfoLines : 0);
  const short error = FTPHOSTFILEINFO(w.session, w.settings, FTPFILEINFO_DETAILS, source.name.c_str(),
                                      lines.empty() ? nullptr : lines.data(), WORD(lines.size()), &entry, &w.notify);
  if (error) return error;
  if (listed && entry.name[0]) storeServerEntry(w, source.name, entry);
  if (!lines.empty()) showServerText(w, lines);
  add(run.info, entry);
  return 0;
}

void showInformation(OperationRun& run) {
  MainWindow& w = run.w;
  if (run.info.files == 0) return;
  const std::string line = summaryLine(w, run.info);
  setStatusText(w, FTPSTAT_AREA_MAIN, line);
  if (run.sides & kQuiet) return;
  if (w.settings->booleans[FTPB_FILENAMES_ONLY]) {
    _QMESSAGEBOXF(w.window, w.module, kInfoBoxStyle, 0, WORD(kStrFileInformation), "%s", line.c_str());
    return;
  }
  gInfo = {&w, &run.info};
  DialogBoxParam(w.module, MAKEINTRESOURCE(run.info.files == 1 ? kInfoOneTemplate : kInfoManyTemplate), w.window,
                 infoProc, 0);
  gInfo = {};
}

}  // namespace ftpwin
