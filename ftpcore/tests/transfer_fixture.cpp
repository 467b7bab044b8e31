#include "transfer_fixture.h"

#include <platform/dos.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "control/control_channel.h"
#include "transport/control_connection.h"

namespace ftptest {

namespace {

StatusRecorder* gRecorder = nullptr;

void record(StatusEvent event) {
  if (gRecorder) gRecorder->events.push_back(std::move(event));
}

HWND recordCreate(HWND, WORD kind, int, int, ftpcore::StatusCancelProc, FTPHANDLE) {
  if (!gRecorder || gRecorder->refuseCreation) return 0;
  record({0, "", kind, false, "create"});
  return StatusRecorder::kWindow;
}
void recordDestroy(HWND) { record({0, "", 0, false, "destroy"}); }
void recordNumber(HWND, WORD field, DWORD value) {
  record({field, "", value, false, ""});
  if (field == ftpcore::fieldBytes && gRecorder && gRecorder->onBytes) gRecorder->onBytes(value);
}
void recordText(HWND, WORD field, const char* text) { record({field, text ? text : "", 0, true, ""}); }
void recordStart(HWND) { record({0, "", 0, false, "start"}); }
void recordStop(HWND) { record({0, "", 0, false, "stop"}); }
void recordControl(HWND, int control, bool show) { record({0, "", DWORD(control), false, show ? "show" : "hide"}); }
void recordRepaint(HWND) { record({0, "", 0, false, "repaint"}); }

constexpr ftpcore::StatusWindowCalls kRecordingCalls = {recordCreate, recordDestroy, recordNumber,  recordText,
                                                        recordStart,  recordStop,    recordControl, recordRepaint};

}  // namespace

StatusRecorder::StatusRecorder() {
  gRecorder = this;
  ftpcore::useStatusWindowCalls(&kRecordingCalls);
}

StatusRecorder::~StatusRecorder() {
  ftpcore::useStatusWindowCalls(nullptr);
  gRecorder = nullptr;
}

std::string StatusRecorder::lastText(WORD field) const {
  for (auto e = events.rbegin(); e != events.rend(); ++e)
    if (e->isText && e->field == field) return e->text;
  return "(never set)";
}

bool StatusRecorder::sawNumber(WORD field, DWORD value) const {
  for (const StatusEvent& e : events)
    if (!e.isText && e.field == field && e.number == value) return true;
  return false;
}

int StatusRecorder::count(const std::string& call) const {
  int n = 0;
  for (const StatusEvent& e : events) n += e.call == call;
  return n;
}

std::string hostFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

bool hostFileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void TransferTest::SetUp() {
  ASSERT_TRUE(server.running()) << "vsftpd did not start";
  ASSERT_NE(f.handle, 0);
  PlatformDosReset();
  ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
  ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
  f.setPort(server.port());
  f.session->notify = &f.notify;
  ASSERT_EQ(ftpcore::openControlConnection(s(), &f.settings, host(), &f.notify), 0);
  char line[132];
  int length = 0;
  short got;
  while ((got = ftpcore::readReplyLine(s(), &f.settings, line, sizeof line, &length, nullptr)) == -1) {
  }
  ASSERT_EQ(got, 0);
  ASSERT_EQ(ftpcore::exchangeCommand(s(), &f.settings, "USER anonymous\r", nullptr, 0, nullptr, 0), 0);
  ASSERT_EQ(ftpcore::exchangeCommand(s(), &f.settings, "PASS guest@example.invalid\r", nullptr, 0, nullptr, 0), 0);
  ASSERT_EQ(std::string(s().replyLine, 3), "230");
  f.session->notify = nullptr;
  // What login leaves behind: logged in, connected, ABOR known to work.
  s().state = ftpcore::kLiveMarker | ftpcore::kLoggedIn;
  s().serverTraits |= 0x0020;
  f.settings.connected = 1;
  f.settings.loggedIn = 1;
  ftpcore::setSettingNumber(f.settings, FTPNUM_SPACES_PER_TAB, 8);
  setBool(FTPB_AUTO_DETECT_SERVER, true);
  setBool(FTPB_DISPLAY_SERVER_TEXT, false);
  setMethod('I');
  setDisposition('D');
}

void TransferTest::TearDown() {
  FTPDESTROYSTATUSWINDOW(f.handle);
  PlatformDosReset();
}

short TransferTest::receive(const char* serverName, const char* localName, LONG size) {
  char name[300];
  std::snprintf(name, sizeof name, "%s", serverName);
  return FTPRECEIVEFILE(f.handle, &f.settings, localName, nullptr, name, &size, &f.notify);
}

short TransferTest::send(const char* localName, const char* serverName) {
  return FTPSENDFILE(f.handle, &f.settings, localName, nullptr, serverName, nullptr, 0, &f.notify);
}

void TransferTest::expectSessionUsable() {
  EXPECT_EQ(s().state & 0xFF, ftpcore::kLoggedIn);
  ASSERT_EQ(ftpcore::exchangeCommand(s(), &f.settings, "NOOP\r", nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(std::string(s().replyLine, 3), "200") << s().replyLine;
}

}  // namespace ftptest
