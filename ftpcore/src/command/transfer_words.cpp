#include "command/transfer_words.h"

#include <platform/shared/text_case.h>

#include <ftpcore_strings.h>

#include "settings/setting_access.h"

namespace ftpcore::command {

namespace {

char dispositionWord(const std::string& word) {
  struct Choice {
    unsigned text;
    char disposition;
  };
  static constexpr Choice kChoices[] = {
      {kStrWordCancel, 'C'}, {kStrWordAppend, 'A'}, {kStrWordOverwrite, 'D'}, {kStrWordResume, 'R'}};
  for (const Choice& choice : kChoices)
    if (platform::equalsIgnoreCase(word, tableText(choice.text).c_str())) return choice.disposition;
  return 0;
}

bool takesDisposition(int entry) { return entry == cmGet || entry == cmMget || entry == cmPut || entry == cmMput; }

}  // namespace

short readTransferWords(Command& c, TransferWords* words) {
  std::vector<std::string>& t = c.tokens;
  if (takesDisposition(c.entry) && t.size() >= 3) {
    words->disposition = dispositionWord(t.back());
    if (words->disposition) t.pop_back();
  }
  bool single = c.entry == cmMput || c.entry == cmType || c.entry == cmPreview;
  if ((single && t.size() >= 3) || t.size() >= 5) return kSyntaxError;
  words->source = t[1].c_str();
  if (t.size() == 4) {
    if (!platform::equalsIgnoreCase(t[2], "to")) return kSyntaxError;
    words->target = t[3].c_str();
  } else if (t.size() == 3) {
    words->target = t[2].c_str();
  }
  return 0;
}

SettingsOverride::SettingsOverride(Command& c, char method, char disposition) : c_(c) {
  method_ = settingEnum(c.settings, FTPE_TRANSFER_METHOD);
  disposition_ = settingEnum(c.settings, FTPE_TRANSFER_DISPOSITION);
  if (disposition) setSettingEnum(c.settings, FTPE_TRANSFER_DISPOSITION, WORD(disposition));
  if (method) {
    setSettingEnum(c.settings, FTPE_TRANSFER_METHOD, WORD(method));
    methodChanged_ = true;
    notifyCaller(c, FTPN_TRANSFER_METHOD_CHANGED);
  }
  notifyCaller(c, FTPN_TRANSFER_COMMAND_STARTED);
}

SettingsOverride::~SettingsOverride() {
  setSettingEnum(c_.settings, FTPE_TRANSFER_DISPOSITION, disposition_);
  setSettingEnum(c_.settings, FTPE_TRANSFER_METHOD, method_);
  if (methodChanged_) notifyCaller(c_, FTPN_TRANSFER_METHOD_CHANGED);
  FTPDESTROYSTATUSWINDOW(c_.handle);
}

}  // namespace ftpcore::command
