// The server profile wizard driven as a person would through the test API:
// profiles typed in, saved, shown again and refused when qftp.ini could not
// keep them; and a profile made here recognised at the next login, its
// listing read with the columns typed into the wizard.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/kernel.h>
#include <platform/user.h>
#include <uikit.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "login/server_profiles.h"
#include "settings/record_access.h"
#include "support/login_peer.h"
#include "support/login_session.h"
#include "support/scripted_peer.h"
#include "wizard/wizard_form.h"

namespace ftptest {
namespace {

using namespace ftpcore::login;
using namespace ftpcore::wizard;

constexpr int kName = 6261, kDisplayName = 6246, kBanner = 6241, kSyst = 6245, kPmText = 1000;

// Runs "(newservers)" with `steps` filling in the wizard; message boxes the
// wizard shows meanwhile are recorded and answered with OK.
class WizardRun {
 public:
  using Steps = std::function<void(HWND)>;

  WizardRun() { previous_ = PlatformSetDialogResponder(&WizardRun::respond, this); }
  ~WizardRun() { PlatformSetDialogResponder(previous_, nullptr); }

  short run(SessionFixture& f, Steps steps) {
    steps_ = std::move(steps);
    return FTPDOCOMMAND(f.handle, &f.settings, 0, "(newservers)", &f.notify);
  }

  std::vector<std::string> boxes;

 private:
  static void respond(HWND dialog, void* self) {
    WizardRun& run = *static_cast<WizardRun*>(self);
    if (GetDlgItem(dialog, kProfileList)) {
      run.steps_(dialog);
      // A test that forgot to end the wizard must not hang.
      PlatformPumpMessages(0);
      if (IsWindow(dialog) && PlatformActiveModalDialog() == dialog && IsWindowVisible(dialog)) {
        ADD_FAILURE() << "the wizard was left open";
        EndDialog(dialog, IDCANCEL);
      }
      return;
    }
    char text[600] = "";
    PlatformWindowText(GetDlgItem(dialog, QMB_TEXT_ID), text, sizeof text);
    run.boxes.push_back(text);
    PlatformClick(GetDlgItem(dialog, IDOK));
  }

  Steps steps_;
  PLATFORMDIALOGRESPONDER previous_ = nullptr;
};

void settle() { PlatformPumpMessages(0); }

void type(HWND dialog, int control, const char* text) {
  HWND field = GetDlgItem(dialog, control);
  PlatformClick(field);
  settle();
  SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
  PlatformPressKey(VK_DELETE, 0);
  PlatformTypeText(text);
  settle();
}

void click(HWND dialog, int control) {
  PlatformClick(GetDlgItem(dialog, control));
  settle();
}

void choose(HWND dialog, int control, const char* entry) {
  SendDlgItemMessage(dialog, control, CB_SELECTSTRING, WPARAM(-1), LPARAM(entry));
  settle();
}

void chooseKey(HWND dialog, const char* key) {
  HWND list = GetDlgItem(dialog, kProfileList);
  LRESULT at = SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(key));
  ASSERT_NE(at, LB_ERR) << key;
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, WPARAM(at), LPARAM(&item));
  PlatformClickAt(list, item.left + 2, (item.top + item.bottom) / 2, 0);
  settle();
}

std::string text(HWND dialog, int control) {
  char buffer[300] = "";
  GetDlgItemText(dialog, control, buffer, sizeof buffer);
  return buffer;
}

std::string comboText(HWND dialog, int control) {
  char buffer[100] = "";
  HWND combo = GetDlgItem(dialog, control);
  LRESULT at = SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (at >= 0) SendMessage(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(buffer));
  return buffer;
}

std::vector<std::string> listedKeys(HWND dialog) {
  std::vector<std::string> keys;
  HWND list = GetDlgItem(dialog, kProfileList);
  for (LRESULT i = 0, n = SendMessage(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
    std::string key(size_t(SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, '\0');
    SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(key.data()));
    keys.push_back(key.c_str());
  }
  return keys;
}

std::optional<ServerProfile> stored(const char* key) {
  std::optional<ProfileRecord> record = readStoredProfile(key);
  if (!record) return std::nullopt;
  return profileOf(*record);
}

// A field of the packed entry, read without a misaligned reference.
#define UNALIGNED_FIELD(entry, field)                                                                          \
  [&] {                                                                                                        \
    decltype(FTPDIRENTRY::field) value;                                                                        \
    std::memcpy(&value, reinterpret_cast<const char*>(&(entry)) + offsetof(FTPDIRENTRY, field), sizeof value); \
    return value;                                                                                              \
  }()

// The least a profile needs, typed in.
void typeNames(HWND dialog, const char* key, const char* display) {
  type(dialog, kName, key);
  type(dialog, kDisplayName, display);
}

// A server no built-in type knows: fixed columns, numeric dates.
const char kZephyrListing[] =
    "REPORT.TXT      4711  93/07/14 10:22  RW\r\n"
    "NOTES.DOC        815  94/01/02 18:05  R \r\n";

TEST(ServerWizard, AProfileMadeInTheWizardIsRecognisedAtLoginAndItsColumnsReadTheListing) {
  using Peer = ScriptedPeer;
  Peer peer({Peer::send("220 zephyr.example Zephyr FTP release 3.1 ready\r\n"), Peer::expect("USER"),
             Peer::send("331 Password please\r\n"), Peer::expect("PASS"), Peer::send("230 Welcome\r\n"),
             Peer::expect("SYST"), Peer::send("500 SYST not understood\r\n"), Peer::expect("PWD"),
             Peer::send("257 \"ROOT\" is current\r\n"), Peer::expect("ABOR"), Peer::send("225 Nothing to abort\r\n"),
             Peer::expect("PORT"), Peer::send("200 PORT fine\r\n"), Peer::expect("LIST"),
             Peer::send("150 Listing follows\r\n"), Peer::connectData(), Peer::sendData(kZephyrListing),
             Peer::closeData(), Peer::send("226 Done\r\n")});
  LoginSession login(peer.port());
  {
    WizardRun wizard;
    short result = wizard.run(login.f, [](HWND d) {
      typeNames(d, "Zephyr", "Zephyr Archive");
      type(d, kBanner, "Zephyr FTP");
      click(d, kGreetingAnywhere);
      type(d, 6242, "release ");
      type(d, kWildcards, "*?");
      const std::pair<int, const char*> columns[] = {{6252, "1"},  {6253, "12"}, {6256, "15"}, {6257, "6"},
                                                     {6254, "23"}, {6255, "14"}, {6258, "39"}, {6259, "2"}};
      for (auto [control, value] : columns) type(d, control, value);
      choose(d, kDateStyle, "yy/mm/dd hh:mm");
      for (int box : {6222, 6223, 6224}) click(d, box);
      click(d, IDOK);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(wizard.boxes.empty());
  }
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  EXPECT_EQ(login.s().serverType, 30);
  EXPECT_EQ(login.hostName(), "Zephyr Archive (version 3.1)");

  static std::vector<FTPDIRENTRY> entries;
  entries.clear();
  FTPNOTIFY notify = login.f.notify;
  notify.callback = [](HWND, WORD code, WORD, void* data) {
    if (code == FTPN_SERVER_FILE && data) entries.push_back(static_cast<FTPDIRITEM*>(data)->entry);
  };
  ASSERT_EQ(FTPGETHOSTDIRECTORY(login.f.handle, &login.f.settings, FTPDIRECTORY_VIEW | FTPDIRECTORY_FILES_ONLY, nullptr,
                                &notify),
            0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[0].name, "REPORT.TXT");
  EXPECT_EQ(UNALIGNED_FIELD(entries[0], size), 4711u);
  EXPECT_STREQ(entries[0].attributes, "RW");
  EXPECT_STREQ(entries[1].name, "NOTES.DOC");
  EXPECT_EQ(UNALIGNED_FIELD(entries[1], size), 815u);
  EXPECT_NE(UNALIGNED_FIELD(entries[1], dateKey), 0u) << "the date was read as yy/mm/dd";
  EXPECT_TRUE(peer.followedScript());
}

// What cannot be stored is refused with the dialog left open and nothing
// written; the person puts it right and OK then stores it.
TEST(ServerWizard, TextsQftpIniCouldNotKeepAreRefusedWithTheDialogLeftOpen) {
  struct Case {
    const char* name;
    int control;
    const char* typed;  // null: only the display name is left empty
    const char* box;    // the start of the box's text; null: a beep alone
  };
  const Case cases[] = {
      {"empty display name", kDisplayName, nullptr, nullptr},
      {"'=' in the key", kName, "Acme=1", "The profile name may not contain '='"},
      {"';' in the banner", kBanner, "Acme; ready", "The banner may not contain ';'"},
      {"'[' in the SYST text", kSyst, "[UNIX]", "The SYST text may not contain '['"},
      {"'~' in the pm text", kPmText, "p~m", "The pm text may not contain '~'"},
      {"a tab in the banner", kBanner, "Acme\tready", "The banner may not contain a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionFixture f(Stack::Winsock);
    WizardRun wizard;
    int beeps = PlatformBeepCount();
    bool ran = false;
    short result = wizard.run(f, [&](HWND d) {
      ran = true;
      typeNames(d, "Acme", c.typed ? "Acme Server" : "");
      if (c.typed) SetDlgItemText(d, c.control, c.typed);  // pasted, as a tab can only be
      click(d, IDOK);
      EXPECT_EQ(PlatformActiveModalDialog(), d) << "the dialog stays open";
      EXPECT_EQ(GetFocus(), GetDlgItem(d, c.control));
      if (!c.box) {
        EXPECT_EQ(PlatformBeepCount(), beeps + 1);
      }
      EXPECT_EQ(text(d, c.control), c.typed ? c.typed : "") << "what was typed is kept";
      char none[10] = "";
      GetPrivateProfileString(kProfileSection, nullptr, "", none, sizeof none, kProfileFile);
      EXPECT_STREQ(none, "") << "nothing was written";
      type(d, c.control, c.control == kName ? "Acme" : c.control == kDisplayName ? "Acme Server" : "fine");
      click(d, IDOK);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ran);
    if (c.box) {
      ASSERT_EQ(wizard.boxes.size(), 1u);
      EXPECT_EQ(wizard.boxes[0].rfind(c.box, 0), 0u) << wizard.boxes[0];
    } else {
      EXPECT_TRUE(wizard.boxes.empty());
    }
    ASSERT_TRUE(stored("Acme"));
    EXPECT_EQ(stored("Acme")->strings[psDisplayName], "Acme Server");
  }
}

// A one-line field drops line ends itself; what reaches the check is
// refused all the same, and so is each character the file gives meaning to.
TEST(ServerWizard, RefusedCharactersAreFoundWhereverTheyAre) {
  const std::pair<const char*, std::optional<size_t>> cases[] = {
      {"Acme FTPD", std::nullopt},
      {"", std::nullopt},
      {"a=b", 1},
      {";comment", 0},
      {"[section", 0},
      {"one~two", 3},
      {"line\r\nend", 4},
      {"end\n", 3},
      {"del\x7F", 3},
      {"caf\xE9", std::nullopt},
  };
  for (const auto& [text, at] : cases) EXPECT_EQ(refusedCharacter(text), at) << text;
}

// Every control goes into the record and comes back from it: the choice
// lists by their stored codes ("VMS 1 line" is 4), every check box by its bit.
TEST(ServerWizard, EveryFieldIsStoredAndShownAgain) {
  SessionFixture f(Stack::Winsock);
  WizardRun wizard;
  wizard.run(f, [](HWND d) {
    typeNames(d, "Vax", "VAX Archive");
    type(d, kBanner, "VAX FTP");
    type(d, kSyst, "215 VMS");
    click(d, kSystAnywhere);
    click(d, kIgnoreVersion);
    type(d, kPmText, "PM");
    choose(d, kHostStyle, "VMS");
    choose(d, kDirectoryStyle, "VMS 1 line");
    type(d, kDirectoryColumn, "44");
    choose(d, kDateStyle, "xx/xx/xx hh:mm");
    type(d, 6259, "999");  // beyond the largest column
    for (const BitBox& box : kBitBoxes) click(d, box.control);
    click(d, IDOK);
  });
  std::optional<ServerProfile> p = stored("Vax");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->layout.family, 7);
  EXPECT_EQ(p->layout.attrLength, kLargestColumn);
  EXPECT_EQ(p->behaviour.directoryStyle, 4);
  EXPECT_EQ(p->behaviour.directoryColumn, 44);
  EXPECT_EQ(p->behaviour.traits, 0x79DF);
  EXPECT_EQ(p->behaviour.columns, 0x3F);
  EXPECT_EQ(p->behaviour.dateStyle, 57 | 0x7B80);
  EXPECT_TRUE(p->systAnywhere && p->noVersion && !p->greetingAnywhere);
  EXPECT_EQ(p->strings[psSyst], "215 VMS");

  wizard.run(f, [](HWND d) {
    chooseKey(d, "Vax");
    EXPECT_EQ(text(d, kDisplayName), "VAX Archive");
    EXPECT_EQ(comboText(d, kHostStyle), "VMS");
    EXPECT_EQ(comboText(d, kDirectoryStyle), "VMS 1 line");
    EXPECT_EQ(comboText(d, kDateStyle), "xx/xx/xx hh:mm");
    EXPECT_EQ(text(d, kDirectoryColumn), "44");
    for (const BitBox& box : kBitBoxes) EXPECT_EQ(IsDlgButtonChecked(d, box.control), 1u) << box.control;
    EXPECT_EQ(IsDlgButtonChecked(d, kSystAnywhere), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, kGreetingAnywhere), 0u);
    click(d, IDCANCEL);
  });
}

TEST(ServerWizard, ChoosingAnotherProfileSavesTheOneOnScreenFirst) {
  SessionFixture f(Stack::Winsock);
  WizardRun wizard;
  wizard.run(f, [](HWND d) {
    typeNames(d, "First", "First Server");
    click(d, IDOK);
  });
  wizard.run(f, [](HWND d) {
    click(d, kNewButton);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kName));
    typeNames(d, "Second", "Second Server");
    chooseKey(d, "First");
    EXPECT_EQ(text(d, kName), "First") << "the chosen profile is shown";
    EXPECT_EQ(listedKeys(d), (std::vector<std::string>{"First", "Second"})) << "the list was read again";
    type(d, kDisplayName, "First, renamed");
    chooseKey(d, "Second");
    EXPECT_EQ(text(d, kDisplayName), "Second Server");
    click(d, IDCANCEL);
  });
  EXPECT_EQ(stored("Second")->strings[psDisplayName], "Second Server");
  EXPECT_EQ(stored("First")->strings[psDisplayName], "First, renamed");
}

// OK while the list has the focus shows the chosen profile and stays;
// Cancel writes nothing of what was typed.
TEST(ServerWizard, OkOnTheListLoadsAndCancelKeepsTheFileAsItWas) {
  SessionFixture f(Stack::Winsock);
  ServerProfile kept;
  kept.strings[psKey] = "Kept";
  kept.strings[psDisplayName] = "Kept Server";
  kept.strings[psGreeting] = "Kept FTPD";
  ASSERT_TRUE(storeProfile(kept));
  WizardRun wizard;
  wizard.run(f, [](HWND d) {
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kProfileList));
    SendDlgItemMessage(d, kProfileList, LB_SETCURSEL, 0, 0);
    PlatformPressKey(VK_RETURN, 0);
    settle();
    EXPECT_EQ(PlatformActiveModalDialog(), d);
    EXPECT_EQ(text(d, kBanner), "Kept FTPD");
    type(d, kDisplayName, "Changed");
    click(d, IDCANCEL);
  });
  EXPECT_EQ(stored("Kept")->strings[psDisplayName], "Kept Server");
}

TEST(ServerWizard, StringsBeyondTheStoredAreaCutTheLastOne) {
  SessionFixture f(Stack::Winsock);
  WizardRun wizard;
  std::string banner(60, 'b'), pm(60, 'p');
  wizard.run(f, [&](HWND d) {
    typeNames(d, "Long", "Long Server");
    type(d, kBanner, banner.c_str());
    type(d, kPmText, pm.c_str());
    click(d, IDOK);
  });
  std::optional<ServerProfile> p = stored("Long");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->strings[psGreeting], banner);
  size_t total = 0;
  for (const std::string& s : p->strings) total += s.size() + 1;
  EXPECT_LT(total, 120u);
  EXPECT_FALSE(p->strings[psDatePm].empty());
  EXPECT_EQ(p->strings[psDatePm], pm.substr(0, p->strings[psDatePm].size()));
  EXPECT_LT(p->strings[psDatePm].size(), pm.size());
}

// Keys whose list is longer than any fixed buffer: the wizard lists every
// one whole, and login finds the profile stored last.
TEST(ServerWizard, EveryStoredKeyIsListedAndMatchedHoweverLongTheList) {
  LoginPeer peer("220 host Omega FTPD ready", plainLogin("500 SYST unknown", "257 \"ROOT\""));
  LoginSession login(peer.port());
  std::vector<std::string> keys;
  for (int i = 0; i < 50; ++i) {
    char key[64];
    std::snprintf(key, sizeof key, "Profile %02d of a long list of made-up servers", i);
    ServerProfile p;
    p.strings[psKey] = key;
    p.strings[psDisplayName] = i == 49 ? "Omega" : "Other";
    p.strings[psGreeting] = i == 49 ? "220 host Omega" : "220 nobody";
    ASSERT_TRUE(storeProfile(p));
    keys.push_back(key);
  }
  WizardRun wizard;
  wizard.run(login.f, [&](HWND d) {
    EXPECT_EQ(listedKeys(d), keys);
    click(d, IDCANCEL);
  });
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  EXPECT_EQ(login.s().serverType, 30);
  EXPECT_EQ(login.hostName(), "Omega");
}

}  // namespace
}  // namespace ftptest
