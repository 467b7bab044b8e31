// A session logged in to a writable vsftpd (the way login leaves it),
// drive D: on a temporary folder for the local files, and a status window
// that records what the transfers show in it.
#pragma once

#include <ftpcore.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/setting_access.h"
#include "support/session_fixture.h"
#include "transfer/status_window.h"
#include "transfer_peer.h"

namespace ftptest {

struct StatusEvent {
  WORD field;  // 0 for the calls that are not field settings
  std::string text;
  DWORD number;
  bool isText;
  std::string call;  // "create", "destroy", "start", "stop", "hide", "show", "repaint"
};

// The recording window: one at a time, events in order.
class StatusRecorder {
 public:
  StatusRecorder();
  ~StatusRecorder();
  std::vector<StatusEvent> events;
  bool refuseCreation = false;
  // Called after each bytes field update with the bytes shown.
  std::function<void(DWORD)> onBytes;
  std::string lastText(WORD field) const;
  bool sawNumber(WORD field, DWORD value) const;
  int count(const std::string& call) const;
  static constexpr HWND kWindow = 0x5A5A;
};

std::string hostFileText(const std::string& path);
void writeHostFile(const std::string& path, const std::string& bytes);
bool hostFileExists(const std::string& path);

class TransferTest : public ::testing::Test {
 protected:
  explicit TransferTest(unsigned maxRate = 0, Stack stack = Stack::Winsock, const std::string& serverLines = "")
      : server(maxRate, serverLines), f(stack) {}
  void SetUp() override;
  // The host the control connection is opened to.
  virtual const char* host() const { return "127.0.0.1"; }
  void TearDown() override;

  // The file on drive D: and on the server.
  std::string local(const std::string& name) const { return folder.file(name); }
  std::string remote(const std::string& name) const { return server.rootFile(name); }

  void setMethod(char method) { ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_METHOD, WORD(method)); }
  void setDisposition(char d) { ftpcore::setSettingEnum(f.settings, FTPE_TRANSFER_DISPOSITION, WORD(d)); }
  void setBool(int index, bool on) { f.settings.booleans[index] = on ? 1 : 0; }
  ftpcore::Session& s() { return *f.session; }

  short receive(const char* serverName, const char* localName = nullptr, LONG size = -1);
  short send(const char* localName, const char* serverName = nullptr);
  // A command the session can still carry after the transfer.
  void expectSessionUsable();

  WritableVsftpd server;
  platform::testing::TempFolder folder;
  SessionFixture f;
  StatusRecorder status;
};

}  // namespace ftptest
