#include "transfer/ascii_layers.h"

#include "session/session_values.h"
#include "settings/setting_access.h"

namespace ftpcore {

namespace {

constexpr WORD kKanjiBits = QFILE_XLAT_KANJI_OUT | QFILE_XLAT_KANJI_IN;
// The national replacement conversions of DEC and ISO sets take the set.
constexpr WORD kNrcToServer = QFILE_XLAT_TO_DEC_NRC | QFILE_XLAT_TO_ISO_NRC;
constexpr WORD kNrcFromServer = QFILE_XLAT_FROM_DEC_NRC | QFILE_XLAT_FROM_ISO_NRC;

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
  if (settingBool(settings, FTPB_SPACES_TO_TABS)) value |= QFILE_LINE_SPACES_TO_TABS;
  if (settingBool(settings, FTPB_WRITE_CTRLZ)) value |= QFILE_LINE_WRITE_CTRLZ;
  if (settingBool(settings, FTPB_DELETE_TRAILING_SPACES)) value |= QFILE_LINE_DELETE_TRAILING_SPACES;
  return value;
}

WORD sendLineValue(const FTPSETTINGS& settings) {
  WORD value = 0;
  if (settingBool(settings, FTPB_TABS_TO_SPACES)) value |= QFILE_LINE_TABS_TO_SPACES;
  if (settingBool(settings, FTPB_CTRL_Z_EOF)) value |= QFILE_LINE_CTRLZ_EOF;
  return value;
}

CharsetChoice receiveCharset(const FTPSETTINGS& settings) {
  WORD v = settingBool(settings, FTPB_TRANSLATE_FILES) ? translationFlags(&settings, false) : 0;
  if (!v) return {0, 0, 0};
  if (v & kKanjiBits) {
    WORD set = v & WORD(~kKanjiBits);
    bool detect = settingBool(settings, FTPB_KANJI_AUTO_DETECT);
    WORD mode = detect ? QFILE_KANJI_DETECT : 0;
    bool toHalf = settingBool(settings, FTPB_FULL_TO_HALF_FROM_SERVER) && !(set == QFILE_KANJI_EUC && !detect);
    if (toHalf) mode |= QFILE_KANJI_FULL_TO_HALF;
    return {WORD(v & kKanjiBits), set, mode};
  }
  return {v, nationalSet(settings, (v & kNrcFromServer) != 0), 0};
}

CharsetChoice sendCharset(const FTPSETTINGS& settings) {
  WORD v = settingBool(settings, FTPB_TRANSLATE_FILES) ? translationFlags(&settings, true) : 0;
  if (!v) return {0, 0, 0};
  if (v & kKanjiBits) {
    WORD set = v & WORD(~kKanjiBits);
    bool toFull = settingBool(settings, FTPB_HALF_TO_FULL_TO_SERVER) && set != QFILE_KANJI_EUC;
    WORD mode = toFull ? QFILE_KANJI_HALF_TO_FULL : 0;
    return {WORD(v & kKanjiBits), set, mode};
  }
  return {v, nationalSet(settings, (v & kNrcToServer) != 0), 0};
}

WORD armReceiveLayers(QFILEHANDLE stream, const FTPSETTINGS& settings) {
  return armLayers(stream, settings, receiveLineValue(settings), receiveCharset(settings));
}

WORD armSendLayers(QFILEHANDLE stream, const FTPSETTINGS& settings) {
  return armLayers(stream, settings, sendLineValue(settings), sendCharset(settings));
}

}  // namespace ftpcore
