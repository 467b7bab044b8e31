// FTPGETVALUE, FTPSETVALUE and FTPGETSTRING.
#include <filekit.h>
#include <platform/kernel.h>

#include <algorithm>
#include <string>

#include <cstring>

#include "servertypes/server_table.h"
#include "session/result_codes.h"
#include "session/session.h"
#include "session/session_values.h"
#include "session/tls_state.h"
#include "settings/setting_access.h"

namespace ftpcore {

namespace {

bool autoDetect(const FTPSETTINGS* settings) { return settings && settingBool(*settings, FTPB_AUTO_DETECT_SERVER); }

bool columnPair(const FTPSETTINGS& settings, int column, int length) {
  return settingNumber(settings, column) != 0 && settingNumber(settings, length) != 0;
}

WORD listingColumnValue(const Session& s, const FTPSETTINGS* settings, WORD id) {
  bool automatic = settings && s.serverType != ServerType::Unknown && autoDetect(settings);
  if (automatic) return (s.detectedColumns >> (id - FTPGV_DATE_COLUMN)) & 1;
  if (!settings) return 0;
  bool date = columnPair(*settings, FTPNUM_SERVER_DATE_COLUMN, FTPNUM_SERVER_DATE_LENGTH);
  bool size = columnPair(*settings, FTPNUM_SERVER_SIZE_COLUMN, FTPNUM_SERVER_SIZE_LENGTH);
  bool attr = columnPair(*settings, FTPNUM_SERVER_ATTR_COLUMN, FTPNUM_SERVER_ATTR_LENGTH);
  switch (id) {
    case FTPGV_DATE_COLUMN: return date;
    case FTPGV_SIZE_COLUMN: return size;
    case FTPGV_ATTR_COLUMN: return attr;
    case FTPGV_DATE_SORTABLE: return settingEnum(*settings, FTPE_SERVER_DATE_STYLE) != 0 && date;
    case FTPGV_SIZE_SORTABLE: return size;
    default: return attr;
  }
}

WORD unixStyleListing(const Session& s, const FTPSETTINGS* settings) {
  if (!settings || settingBool(*settings, FTPB_FILENAMES_ONLY)) return 0;
  if (autoDetect(settings))
    return (s.serverType != ServerType::Unknown && (s.serverTraits & kTraitDirectoryTree)) ||
           (serverRow(s.serverType).has(kQuirkLibraryTree) && std::strcmp(s.currentDirectory, "QSYS") == 0);
  return settingEnum(*settings, FTPE_SERVER_DIRECTORY_STYLE) != kDirectoryStyleNone;
}

}  // namespace

namespace {

// Character sets go by the letters of ASCII-SERVER-TYPE and ASCII-CLIENT-TYPE.
constexpr char kDosCodePage = 'P';

// A Kanji set is the whole answer: the Kanji direction and the set.
struct KanjiCharset {
  char letter;
  WORD set;
};

constexpr KanjiCharset kKanjiCharsets[] = {
    {'j', QFILE_KANJI_JIS},
    {'e', QFILE_KANJI_EUC},
    {'d', QFILE_KANJI_DEC},
};

// An 8-bit set, and its national replacement set's conversion that a
// setting adds in each direction.
struct EightBitCharset {
  char letter;
  WORD toServer, fromServer;
  WORD toServerNrc, fromServerNrc;
  int toServerNrcSetting, fromServerNrcSetting;
};

constexpr EightBitCharset kEightBitCharsets[] = {
    {'D', QFILE_XLAT_TO_DEC, QFILE_XLAT_FROM_DEC, QFILE_XLAT_TO_DEC_NRC, QFILE_XLAT_FROM_DEC_NRC, FTPB_MCS_TO_NRC,
     FTPB_NRC_TO_MCS},
    {'I', QFILE_XLAT_TO_ISO, QFILE_XLAT_FROM_ISO, QFILE_XLAT_TO_ISO_NRC, QFILE_XLAT_FROM_ISO_NRC, FTPB_MCS_TO_NRC,
     FTPB_NRC_TO_MCS},
    {'R', QFILE_XLAT_TO_ROMAN8, QFILE_XLAT_FROM_ROMAN8, QFILE_XLAT_TO_ROMAN8_NRC, QFILE_XLAT_FROM_ROMAN8_NRC,
     FTPB_ROMAN8_TO_ISO7, FTPB_ISO7_TO_ROMAN8},
};

WORD eightBitFlags(const FTPSETTINGS& settings, WORD server, bool toServer) {
  for (const EightBitCharset& c : kEightBitCharsets) {
    if (server != WORD(c.letter)) continue;
    const bool nrc = settingBool(settings, toServer ? c.toServerNrcSetting : c.fromServerNrcSetting);
    const WORD flags = toServer ? c.toServer : c.fromServer;
    return WORD(flags | (nrc ? (toServer ? c.toServerNrc : c.fromServerNrc) : 0));
  }
  return 0;
}

}  // namespace

WORD translationFlags(const FTPSETTINGS* settings, bool toServer) {
  if (!settings) return 0;
  WORD server = settingEnum(*settings, FTPE_ASCII_SERVER_TYPE);
  WORD client = settingEnum(*settings, FTPE_ASCII_CLIENT_TYPE);
  for (const KanjiCharset& k : kKanjiCharsets)
    if (server == WORD(k.letter)) return WORD((toServer ? QFILE_XLAT_KANJI_OUT : QFILE_XLAT_KANJI_IN) | k.set);
  const bool clientDos = client == WORD(kDosCodePage);
  if (server == WORD(kDosCodePage)) {
    if (clientDos) return 0;
    return toServer ? QFILE_XLAT_ANSI_TO_OEM : QFILE_XLAT_OEM_TO_ANSI;
  }
  WORD flags = eightBitFlags(*settings, server, toServer);
  if (clientDos) flags |= toServer ? QFILE_XLAT_OEM_TO_ANSI : QFILE_XLAT_ANSI_TO_OEM;
  return flags;
}

namespace {
// A text handed over in a global memory block, read no further than the
// block or the longest path; 0 stands for no text.
constexpr size_t kHandedTextMax = 260;
std::string globalText(WORD handle) {
  if (!handle) return {};
  const char* text = static_cast<const char*>(GlobalLock(HGLOBAL(handle)));
  if (!text) return {};
  size_t limit = std::min<size_t>(GlobalSize(HGLOBAL(handle)), kHandedTextMax);
  std::string copy(text, strnlen(text, limit));
  GlobalUnlock(HGLOBAL(handle));
  return copy;
}

bool gFontPreferenceA = false;
bool gFontPreferenceB = false;
}  // namespace

bool listFontPreference() { return gFontPreferenceA; }
bool dialogFontPreference() { return gFontPreferenceB; }

}  // namespace ftpcore

using namespace ftpcore;

FTPCORE_API WORD FTPGETVALUE(FTPHANDLE handle, FTPSETTINGS* settings, WORD id) {
  const Session* s = findSession(handle);
  if (!s) return 0;
  switch (id) {
    case FTPGV_UNIX_STYLE_LISTING: return unixStyleListing(*s, settings);
    case FTPGV_BUSY_SHOWN: return s->busyShown;
    case FTPGV_SORT_DIRECTORIES: return autoDetect(settings) && (s->serverTraits & kTraitSortDirectories) ? 1 : 0;
    case FTPGV_TRANSLATE_TO_SERVER: return translationFlags(settings, true);
    case FTPGV_TRANSLATE_FROM_SERVER: return translationFlags(settings, false);
    case FTPGV_STATUS_WINDOW: return s->statusWindow;
    case FTPGV_CASE_SENSITIVE_NAMES: return (s->serverTraits & kTraitCaseSensitiveNames) ? 1 : 0;
    case FTPGV_BUSY: return s->busy;
    case FTPGV_DATE_COLUMN:
    case FTPGV_SIZE_COLUMN:
    case FTPGV_ATTR_COLUMN:
    case FTPGV_DATE_SORTABLE:
    case FTPGV_SIZE_SORTABLE:
    case FTPGV_ATTR_SORTABLE: return listingColumnValue(*s, settings, id);
    case FTPGV_DAY_FIRST_DATES: return (s->detectedColumns & kColumnsDayFirst) ? 1 : 0;
    case FTPGV_PRESERVE_NAMES: return (s->serverTraits & kTraitPreserveNames) ? 1 : 0;
    case FTPGV_TOKEN_LISTING: return s->tokenListingOff ? 0 : 1;
    case FTPGV_ASK_FEATURES: return s->featuresOff ? 0 : 1;
    case FTPGV_SERVER_FEATURES: return s->features.offers;
    case FTPGV_TLS_LEVEL: return s->tls ? s->tls->level : WORD(FTPTLS_OFF);
    case FTPGV_TLS_STATE:
      if (!s->tls || !s->tls->control) return FTPTLS_STATE_CLEAR;
      return s->tls->data ? FTPTLS_STATE_DATA : FTPTLS_STATE_CONTROL;
    case FTPGV_EXTENDED_PASSIVE: return s->extendedPassiveOff ? 0 : 1;
    case FTPGV_SIZE_AND_DATE: return s->sizeAndDateOff ? 0 : 1;
    case FTPGV_RESUME_FULL_ON_REFUSAL: return s->resumeFailsOnRefusal ? 0 : 1;
    case FTPGV_SERVER_DATES: return s->serverDatesKept;
    default: return 0;
  }
}

FTPCORE_API void FTPSETVALUE(FTPHANDLE handle, FTPSETTINGS*, WORD id, WORD value) {
  // Library-wide preferences need no session.
  if (id == FTPSV_LIST_SYSTEM_FONT) {
    gFontPreferenceA = value != 0;
    return;
  }
  if (id == FTPSV_DIALOG_SYSTEM_FONT) {
    gFontPreferenceB = value != 0;
    return;
  }
  Session* s = findSession(handle);
  if (!s) return;
  switch (id) {
    case FTPSV_CANCEL:
      if (s->escalated) s->disconnectRequested = LOBYTE(value);
      else s->cancelRequested = LOBYTE(value);
      break;
    case FTPSV_HOLD_OUTPUT: s->holdOutput = LOBYTE(value); break;
    case FTPSV_FILE_ERROR: s->fileError = value; break;
    case FTPSV_LOOKUP_DONE: s->asyncStatus = int16_t(value); break;
    case FTPSV_TOKEN_LISTING: s->tokenListingOff = value == 0; break;
    case FTPSV_ASK_FEATURES: s->featuresOff = value == 0; break;
    case FTPSV_TLS_LEVEL:
      if (value <= FTPTLS_REQUIRED) tlsState(*s).level = value, tlsState(*s).levelChosen = true;
      break;
    case FTPSV_TLS_FINGERPRINT: tlsState(*s).fingerprint = globalText(value); break;
    case FTPSV_TLS_CERTIFICATE_FILE: tlsState(*s).certificateFile = globalText(value); break;
    case FTPSV_EXTENDED_PASSIVE: s->extendedPassiveOff = value == 0; break;
    case FTPSV_SIZE_AND_DATE: s->sizeAndDateOff = value == 0; break;
    case FTPSV_RESUME_FULL_ON_REFUSAL: s->resumeFailsOnRefusal = value == 0; break;
    case FTPSV_SERVER_DATES: s->serverDatesKept = value != 0; break;
    default: break;
  }
}

FTPCORE_API LPSTR FTPGETSTRING(FTPHANDLE handle, FTPSETTINGS*, WORD id) {
  Session* s = findSession(handle);
  if (!s) return nullptr;
  switch (id) {
    case FTPGS_GREETING: return s->workArea;
    case FTPGS_REPLY_LINE: return s->replyLine;
    case FTPGS_SAMPLE_LINE: return s->workArea ? s->workArea + kWorkAreaSampleLine : nullptr;
    case FTPGS_TLS_FINGERPRINT: return tlsState(*s).fingerprint.data();
    case FTPGS_TLS_CERTIFICATE_FILE: return tlsState(*s).certificateFile.data();
    case FTPGS_TLS_PEER_FINGERPRINT: return tlsState(*s).peerFingerprint.data();
    default: return nullptr;
  }
}
