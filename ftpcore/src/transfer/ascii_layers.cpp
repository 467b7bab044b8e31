#include "transfer/ascii_layers.h"

#include "session/session_values.h"
#include "settings/setting_access.h"

namespace ftpcore {

namespace {

constexpr WORD kKanjiBits = 0x8080;
constexpr WORD kEucSet = 0x2A;

constexpr WORD kLineSpacesToTabs = 0x0001;
constexpr WORD kLineTabsToSpaces = 0x0002;
constexpr WORD kLineCtrlZEnds = 0x0100;
constexpr WORD kLineWriteCtrlZ = 0x0200;
constexpr WORD kLineDropTrailing = 0x0400;

constexpr WORD kModeKanjiDetect = 1;
constexpr WORD kModeHalfToFull = 2;
constexpr WORD kModeFullToHalf = 4;

// National replacement translation has no use for sets 3 and 5, and set 12
// stands for 15 there.
WORD nationalSet(const FTPSETTINGS& settings, bool nationalTranslation) {
  WORD set = settingEnum(settings, FTPE_NATIONAL_REPLACEMENT_SET);
  if (!nationalTranslation) return set;
  if (set == 3 || set == 5) return 0;
  if (set == 12) return 15;
  return set;
}

WORD armLayers(QFILEHANDLE stream, const FTPSETTINGS& settings, WORD line, const CharsetChoice& charset) {
  if (line) {
    WORD failed = QFILESETTRANSLATION(stream, line, settingNumber(settings, FTPNUM_SPACES_PER_TAB));
    if (failed) return failed;
  }
  if (charset.flags) return QFILESETCHARSETFLAGS(stream, charset.flags, charset.set, charset.mode);
  return 0;
}

}  // namespace

WORD receiveLineValue(const FTPSETTINGS& settings) {
  WORD value = 0;
  if (settingBool(settings, FTPB_SPACES_TO_TABS)) value |= kLineSpacesToTabs;
  if (settingBool(settings, FTPB_WRITE_CTRLZ)) value |= kLineWriteCtrlZ;
  if (settingBool(settings, FTPB_DELETE_TRAILING_SPACES)) value |= kLineDropTrailing;
  return value;
}

WORD sendLineValue(const FTPSETTINGS& settings) {
  WORD value = 0;
  if (settingBool(settings, FTPB_TABS_TO_SPACES)) value |= kLineTabsToSpaces;
  if (settingBool(settings, FTPB_CTRL_Z_EOF)) value |= kLineCtrlZEnds;
  return value;
}

CharsetChoice receiveCharset(const FTPSETTINGS& settings) {
  WORD v = settingBool(settings, FTPB_TRANSLATE_FILES) ? translationFlags(&settings, false) : 0;
  if (!v) return {0, 0, 0};
  if (v & kKanjiBits) {
    WORD set = v & 0x7F7F;
    bool detect = settingBool(settings, FTPB_KANJI_AUTO_DETECT);
    WORD mode = detect ? kModeKanjiDetect : 0;
    if (settingBool(settings, FTPB_FULL_TO_HALF_FROM_SERVER) && !(set == kEucSet && !detect)) mode |= kModeFullToHalf;
    return {WORD(v & kKanjiBits), set, mode};
  }
  return {v, nationalSet(settings, (v & 0x6000) != 0), 0};
}

CharsetChoice sendCharset(const FTPSETTINGS& settings) {
  WORD v = settingBool(settings, FTPB_TRANSLATE_FILES) ? translationFlags(&settings, true) : 0;
  if (!v) return {0, 0, 0};
  if (v & kKanjiBits) {
    WORD set = v & 0x7F7F;
    WORD mode = settingBool(settings, FTPB_HALF_TO_FULL_TO_SERVER) && set != kEucSet ? kModeHalfToFull : 0;
    return {WORD(v & kKanjiBits), set, mode};
  }
  return {v, nationalSet(settings, (v & 0x0060) != 0), 0};
}

WORD armReceiveLayers(QFILEHANDLE stream, const FTPSETTINGS& settings) {
  return armLayers(stream, settings, receiveLineValue(settings), receiveCharset(settings));
}

WORD armSendLayers(QFILEHANDLE stream, const FTPSETTINGS& settings) {
  return armLayers(stream, settings, sendLineValue(settings), sendCharset(settings));
}

}  // namespace ftpcore
