#include "command_fixture.h"

#include <platform/dos.h>
#include <platform/user.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server_process.h"
#include "settings/record_access.h"
#include "settings/setting_access.h"
#include "transfer_peer.h"

namespace ftptest {

CommandSession::CommandSession() {
  PlatformDosReset();
  PlatformDosMapDrive(3, client.path().c_str());
  DosSetDrive(3);
  DosChangeDir("\\");
  ftpcore::settings::applyDefaults(f.settings);
  f.settings.size = FTPSETTINGS_SIZE;
  f.setTimeouts(10, 10);
  setBoolean(FTPB_DISPLAY_SERVER_TEXT, true);
  previous_ = PlatformSetDialogResponder(&CommandSession::respond, this);
}

CommandSession::~CommandSession() {
  if (f.settings.connected) FTPDISCONNECT(f.handle, &f.settings, &f.notify);
  PlatformSetDialogResponder(previous_, nullptr);
  PlatformDosReset();
}

void CommandSession::respond(HWND box, void* self) {
  CommandSession& session = *static_cast<CommandSession*>(self);
  if (HWND edit = GetDlgItem(box, 201)) {
    std::string text(40000, '\0'), title(300, '\0');
    text.resize(size_t(std::max(0, PlatformWindowText(edit, text.data(), int(text.size())))));
    title.resize(size_t(std::max(0, PlatformWindowText(box, title.data(), int(title.size())))));
    bool next = EnableMenuItem(GetMenu(box), 202, MF_ENABLED) == MF_ENABLED;
    EnableMenuItem(GetMenu(box), 202, next ? MF_ENABLED : MF_GRAYED);
    LOGFONT font{};
    GetObject(HGDIOBJ(SendMessage(edit, WM_GETFONT, 0, 0)), sizeof font, &font);
    session.previews.push_back({title, text, next, font.lfFaceName});
    SendMessage(box, WM_COMMAND, session.previewCommand, 0);
    return;
  }
  char prompt[200] = "";
  PlatformWindowText(GetDlgItem(box, QMB_TEXT_ID), prompt, sizeof prompt);
  HWND input = GetDlgItem(box, QMB_INPUT_ID);
  if (!input) {
    session.asked.push_back({prompt, false});
    PlatformClick(GetDlgItem(box, IDOK));
    return;
  }
  session.asked.push_back({prompt, (GetWindowLong(input, GWL_STYLE) & ES_PASSWORD) != 0});
  std::vector<const char*>& answers = session.answers_;
  if (answers.empty() || !answers.front()) {
    if (!answers.empty()) answers.erase(answers.begin());
    PlatformClick(GetDlgItem(box, IDCANCEL));
    return;
  }
  PlatformTypeText(answers.front());
  answers.erase(answers.begin());
  PlatformClick(GetDlgItem(box, IDOK));
}

short CommandSession::run(const std::string& line) {
  f.notices.clear();
  return FTPDOCOMMAND(f.handle, &f.settings, 0, line.c_str(), &f.notify);
}

std::vector<std::string> CommandSession::texts(WORD code) const {
  std::vector<std::string> out;
  for (const Notice& n : f.notices)
    if (n.code == code) out.push_back(n.text);
  return out;
}

std::vector<uintptr_t> CommandSession::flags(WORD code) const {
  std::vector<uintptr_t> out;
  for (const Notice& n : f.notices)
    if (n.code == code) out.push_back(n.flag);
  return out;
}

std::string CommandSession::output() const {
  std::string out;
  for (const std::string& line : texts(1)) out += line + "\n";
  return out;
}

std::string CommandSession::errors() const {
  std::string out;
  for (const std::string& line : texts(2)) out += line + "\n";
  return out;
}

void CommandSession::setBoolean(int index, bool on) {
  ftpcore::settings::setWordValue(f.settings, ftpcore::settings::Group::Boolean, index, on ? 1 : 0);
}

void CommandSession::setNumber(int index, WORD value) { ftpcore::setSettingNumber(f.settings, index, value); }

WORD CommandSession::enumeration(int index) const { return ftpcore::settingEnum(f.settings, index); }

namespace {

const char* const kUsers = servertest::kAliceUsers;

class OwnServer : public CommandPeer {
 public:
  OwnServer() : process_(kUsers) { std::filesystem::create_directories(process_.rootFile("pub")); }
  bool running() const override { return process_.started(); }
  unsigned short port() const override { return static_cast<unsigned short>(process_.port()); }
  std::string user() const override { return "alice"; }
  std::string password() const override { return "wonder"; }
  std::string file(const std::string& name) const override { return process_.rootFile("pub/" + name); }

 private:
  servertest::ServerProcess process_;
};

class Vsftpd : public CommandPeer {
 public:
  bool running() const override { return server_.running(); }
  unsigned short port() const override { return server_.port(); }
  std::string user() const override { return "anonymous"; }
  std::string password() const override { return "guest@example.invalid"; }
  std::string file(const std::string& name) const override { return server_.rootFile(name); }

 private:
  WritableVsftpd server_;
};

}  // namespace

std::unique_ptr<CommandPeer> makePeer(const std::string& kind) {
  if (kind == "ftpserver") return std::make_unique<OwnServer>();
  return std::make_unique<Vsftpd>();
}

std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

bool hostExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace ftptest
