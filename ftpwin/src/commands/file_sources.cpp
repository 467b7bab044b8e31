// The names a file operation acts on: dragged, dropped from the desktop or
// typed, with the patterns among them expanded, and the one destination.
#include <platform/codepages.h>
#include <platform/shell.h>

#include <cstring>

#include "commands/operation.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"

namespace ftpwin {

namespace {

constexpr WORD kMatchAttributes = QFILE_ATTR_HIDDEN | QFILE_ATTR_DIRECTORY;
constexpr WORD kDirectoryAttributes = QFILE_ATTR_DIRECTORY | QFILE_ATTR_DRIVE;

HWND topLevel(HWND window) {
  while (window && GetParent(window)) window = GetParent(window);
  return window;
}

// DOS names go on in lower case; a long-name drive's as the host has them.
std::string asShown(std::string text) {
  if (!text.empty() && !QFILELONGNAMES(text.c_str())) AnsiLowerBuff(text.data(), UINT(text.size()));
  return text;
}

// A client name as directory and name; without a directory of its own it
// is in the current client directory.
Source clientSource(const OperationRun& run, const std::string& path) {
  const size_t cut = path.find_last_of("\\:");
  Source s;
  if (cut == std::string::npos) {
    s.directory = run.clientDirectory;
    s.name = path;
  } else {
    s.directory = path.substr(0, cut + 1);
    s.name = path.substr(cut + 1);
  }
  return s;
}

bool isDirectory(const std::string& path) {
  WORD attributes = 0;
  return QFILEGETATTRIBUTES(path.c_str(), &attributes) && (attributes & kDirectoryAttributes);
}

short expandClientPattern(OperationRun& run, const std::string& pattern) {
  const Source base = clientSource(run, pattern);
  const std::string full = base.directory + base.name;
  QFILEMATCH match = QFILEINITMATCH(full.c_str(), kMatchAttributes, nullptr, nullptr, nullptr);
  if (!match) return 0;
  char name[QFILE_MATCH_BUFFER] = "";
  // Each match comes as a whole path; only files count: a pattern never
  // takes a directory along.
  while (QFILEGETMATCH(match, name)) {
    if (isDirectory(name)) continue;
    Source s = clientSource(run, asShown(name));
    s.fromPattern = true;
    run.sources.push_back(std::move(s));
  }
  QFILEDONEMATCH(match);
  return 0;
}

// The names a server pattern matches, gathered from a names-only listing,
// bounded in count and bytes.
struct Collector {
  std::vector<std::string> names;
  size_t bytes = 0;
  bool full = false;
};
Collector* gCollector = nullptr;

void collectName(HWND, WORD code, WORD, void* data) {
  if (!gCollector || code != FTPN_SERVER_FILE || !data) return;
  const char* name = static_cast<const char*>(data);
  const size_t length = std::strlen(name);
  if (gCollector->names.size() >= kMaxCollectedNames || gCollector->bytes + length > kMaxCollectedBytes) {
    gCollector->full = true;
    return;
  }
  gCollector->bytes += length + 1;
  gCollector->names.emplace_back(name, length);
}

short expandServerPattern(OperationRun& run, const std::string& pattern) {
  Collector collector;
  gCollector = &collector;
  FTPNOTIFY notify = run.w.notify;
  notify.callback = collectName;
  const short result = FTPGETHOSTDIRECTORY(run.w.session, run.w.settings, FTPDIRECTORY_NAMES, pattern.c_str(), &notify);
  gCollector = nullptr;
  if (result != 0 && result != FTPERR_UNKNOWN_FORMAT) return result;
  for (std::string& name : collector.names) run.sources.push_back({"", std::move(name), true});
  return 0;
}

short addName(OperationRun& run, const FileName& name) {
  if (!run.server) {
    if (hasClientWildcards(name)) return expandClientPattern(run, name.text);
    run.sources.push_back(clientSource(run, name.text));
    return 0;
  }
  char wildcards[2] = {};
  if (!name.quoted && FTPHOSTWILDCARDS(run.w.session, name.text.c_str(), wildcards))
    return expandServerPattern(run, name.text);
  run.sources.push_back({"", name.text, false});
  return 0;
}

short dragSources(OperationRun& run, HANDLE drag) {
  QDRAGINITIATOR initiator{};
  const WORD kind = QDRAGQUERYINITIATOR(drag, &initiator);
  const WORD wanted = run.server ? QDRAG_KIND_SERVER : QDRAG_KIND_CLIENT;
  // Only drags that started in this window count.
  if (kind != wanted || topLevel(initiator.source) != run.w.window) return kStoppedQuietly;
  const int count = QDRAGQUERYFILE(drag, -1, nullptr, 0);
  for (int i = 0; i < count; ++i) {
    char name[QDRAG_NAME_BUFFER] = "";
    QDRAGQUERYFILE(drag, i, name, sizeof name);
    if (run.server) run.sources.push_back({"", name, false});
    else run.sources.push_back(clientSource(run, asShown(name)));
  }
  return 0;
}

short desktopSources(OperationRun& run, HANDLE drop) {
  const UINT count = DragQueryFile(drop, DRAGQUERY_COUNT, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char name[QFILE_NAME_MAX] = "";
    if (DragQueryFile(drop, i, name, sizeof name) >= sizeof name - 1) return FTPERR_NO_CLIENT_FILE;
    run.sources.push_back(clientSource(run, asShown(name)));
  }
  return 0;
}

}  // namespace

std::string sourceText(MainWindow& w, bool server) {
  const std::string& cached = server ? w.serverSelection : w.clientSelection;
  if (!cached.empty()) return cached;
  return dialogText(w.window, server ? kIdServerNames : kIdClientNames);
}

short gatherSources(OperationRun& run, HANDLE drop) {
  if (drop) return (run.sides & kFromDrag) ? dragSources(run, drop) : desktopSources(run, drop);
  const ParsedNames parsed = parseFileNames(sourceText(run.w, run.server));
  for (const FileName& name : parsed.names)
    if (short error = addName(run, name)) return error;
  // A bad quote refuses the whole run: no name of it is acted on.
  return parsed.fault == NamesFault::None ? short(0) : short(FTPERR_UNTERMINATED_QUOTE);
}

short readDestination(OperationRun& run) {
  const ParsedNames parsed = parseFileNames(sourceText(run.w, !run.server));
  if (parsed.fault != NamesFault::None) {
    showStringMessage(run.w, kStrBadDestinationQuoting);
    return kStoppedQuietly;
  }
  if (parsed.names.size() > 1) {
    showStringMessage(run.w, kStrOneDestination);
    return kStoppedQuietly;
  }
  if (parsed.names.size() == 1) {
    run.hasDestination = true;
    run.destination = parsed.names.front().text;
  }
  return 0;
}

}  // namespace ftpwin
