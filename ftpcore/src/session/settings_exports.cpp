// The settings store's exports.
#include <algorithm>
#include <ftpcore.h>

#include <cstring>
#include <string>

#include <platform/kernel.h>
#include <platform/module.h>

#include <ftpcore_strings.h>

#include "session/result_codes.h"
#include "session/session.h"
#include "session/tls_settings.h"
#include "settings/record_access.h"
#include "settings/setting_values.h"
#include "settings/settings_files.h"
#include "settings/settings_warnings.h"

namespace {

using namespace ftpcore::settings;
using ftpcore::kInvalidHandle;

constexpr short kConfigMissing = -995;

// The snapshots live in the session's work area.
bool snapshotsOf(FTPHANDLE handle, Snapshots* out) {
  ftpcore::Session* session = ftpcore::findSession(handle);
  if (!session || !session->workArea) return false;
  out->a = reinterpret_cast<FTPSETTINGS*>(session->workArea + ftpcore::kWorkAreaSnapshotA);
  out->b = reinterpret_cast<FTPSETTINGS*>(session->workArea + ftpcore::kWorkAreaSnapshotB);
  return true;
}

WarningSink warningsTo(HWND owner) {
  return [owner](const std::string& text) { showSettingsWarning(owner, text); };
}

int copyOut(const std::string& text, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  int length = int(std::min(text.size(), size_t(capacity - 1)));
  std::memcpy(buffer, text.data(), size_t(length));
  buffer[length] = '\0';
  return length;
}

std::string recentFile(int digit) {
  char value[260];
  std::string key = "Last Server " + std::to_string(digit);
  GetPrivateProfileString(kGlobalSection, key.c_str(), "", value, sizeof value, kGlobalFile);
  return value;
}

}  // namespace

FTPCORE_API short FTPREADCONFIG(FTPHANDLE handle, FTPSETTINGS* settings, LPCSTR fileName, WORD flags, HWND owner) {
  Snapshots snapshots{};
  if (!settings || !snapshotsOf(handle, &snapshots)) return kInvalidHandle;
  short result = readConnectionFile(*settings, snapshots, fileName, flags, warningsTo(owner));
  if (result == 0 && fileName && *fileName && !(flags & kReadDefaultsOnly))
    if (ftpcore::Session* s = ftpcore::findSession(handle)) readTlsKeys(*s, kConnectionSection, fileName);
  return result;
}

FTPCORE_API short FTPREADCONFIGGLOBAL(FTPHANDLE handle, FTPSETTINGS* settings, WORD flags, HWND owner, WORD groups,
                                      short index) {
  Snapshots snapshots{};
  if (!settings || !snapshotsOf(handle, &snapshots)) return kInvalidHandle;
  return readGlobal(*settings, snapshots, groups, index, flags, warningsTo(owner));
}

FTPCORE_API short FTPWRITECONFIG(FTPHANDLE handle, FTPSETTINGS* settings, WORD force, LPCSTR fileName) {
  Snapshots snapshots{};
  if (!settings || !snapshotsOf(handle, &snapshots)) return kInvalidHandle;
  bool newFile = settingsFileState(fileName) == FileState::Missing;
  short result = writeConnectionFile(*settings, snapshots, force != 0, fileName);
  ftpcore::Session* s = ftpcore::findSession(handle);
  if (result == 0 && s && !writeTlsKeys(*s, kConnectionSection, fileName, newFile))
    result = ftpcore::kSettingsWriteFailed;
  return result;
}

FTPCORE_API short FTPWRITECONFIGGLOBAL(FTPHANDLE handle, FTPSETTINGS* settings, WORD groups, short index) {
  Snapshots snapshots{};
  if (!settings || !snapshotsOf(handle, &snapshots)) return kInvalidHandle;
  return writeGlobal(*settings, snapshots, groups, index);
}

FTPCORE_API short FTPCONFIGEXISTS(LPCSTR fileName, WORD quiet, HWND owner) {
  if (!fileName || !*fileName) return 0;
  if (settingsFileState(fileName) != FileState::Missing) return 0;
  if (!quiet) {
    char text[256] = "";
    LoadString(PlatformModuleInstance(), ftpcore::kStrCannotOpenSettings, text, sizeof text);
    showSettingsWarning(owner, std::string(text) + fileName);
  }
  return kConfigMissing;
}

FTPCORE_API short FTPCONFIGCHANGED(FTPHANDLE handle, FTPSETTINGS* settings, LPSTR text, WORD capacity) {
  Snapshots snapshots{};
  if (!settings || !snapshotsOf(handle, &snapshots)) return 0;
  std::string names;
  bool changed = changedSettings(*settings, *snapshots.b, &names);
  // The names go in whole, as far as they fit.
  if (text && capacity > 0) {
    std::string fitting;
    size_t start = 0;
    while (start < names.size()) {
      size_t end = names.find(", ", start);
      std::string candidate = (fitting.empty() ? "" : fitting + ", ") + names.substr(start, end - start);
      if (candidate.size() + 1 > capacity) break;
      fitting = candidate;
      start = end == std::string::npos ? names.size() : end + 2;
    }
    copyOut(fitting, text, capacity);
  }
  return changed ? 1 : 0;
}

FTPCORE_API void FTPREMEMBERSETTINGS(FTPHANDLE handle, FTPSETTINGS* settings) {
  Snapshots snapshots{};
  if (settings && snapshotsOf(handle, &snapshots)) *snapshots.b = *settings;
}

FTPCORE_API short FTPGETCONFIGINFO(LPCSTR fileName, LPSTR serverName, LPSTR userName, WORD capacity, BYTE* autoLogin) {
  if (settingsFileState(fileName) != FileState::Good) return 0;
  FTPSETTINGS scratch{};
  FTPSETTINGS a{}, b{};
  applyDefaults(scratch);
  readConnectionFile(scratch, {&a, &b}, fileName, kReadQuiet, [](const std::string&) {});
  copyOut(textValue(scratch, FTPS_SERVERNAME), serverName, capacity);
  copyOut(isOn(scratch, FTPB_ANONYMOUS) ? "anonymous" : textValue(scratch, FTPS_USERNAME), userName, capacity);
  if (autoLogin) *autoLogin = isOn(scratch, FTPB_AUTO_LOGIN) ? 1 : 0;
  return 1;
}

FTPCORE_API short FTPGETCONFIGHOSTS(short index, LPSTR buffer, WORD capacity) {
  short count = 0;
  size_t used = 0;
  for (int digit = 1; digit <= 9; ++digit) {
    if (index != 0 && digit != index) continue;
    std::string value = recentFile(digit);
    if (value.empty()) continue;
    if (!buffer || used + value.size() + 1 > capacity) break;
    std::memcpy(buffer + used, value.c_str(), value.size() + 1);
    used += value.size() + 1;
    ++count;
  }
  return count;
}

FTPCORE_API short FTPDELETECONFIGHOST(LPCSTR fileName) {
  for (int digit = 1; digit <= 9 && fileName; ++digit) {
    if (strcasecmp(recentFile(digit).c_str(), fileName) != 0) continue;
    std::string key = "Last Server " + std::to_string(digit);
    WritePrivateProfileString(kGlobalSection, key.c_str(), nullptr, kGlobalFile);
  }
  return 1;
}

FTPCORE_API short FTPGETCONFIGVALUE(FTPHANDLE handle, FTPSETTINGS* settings, WORD group, WORD index, LPSTR buffer,
                                    WORD capacity) {
  if (!settings || !ftpcore::findSession(handle) || group < 1 || group > 5) return 0;
  auto which = Group(group);
  const Keyword* entry = keyword(which, index);
  if (!entry || !(entry->flags & kFlagShown)) return 0;
  return short(copyOut(valueText(*settings, which, index), buffer, capacity));
}

FTPCORE_API WORD FTPRANGEMIN(WORD index) { return rangeMin(index); }
FTPCORE_API WORD FTPRANGEMAX(WORD index) { return rangeMax(index); }
