#include "transfer/transfer_progress.h"

#include <platform/kernel.h>

#include <cstring>

#include <ftpcore_strings.h>

#include "session/bracket.h"
#include "settings/setting_access.h"
#include "transfer/status_window.h"
#include "transfer/transfer_codes.h"
#include "transfer/transfer_options.h"

namespace ftpcore {

namespace {
FTPNOTIFY gQuietNotify{};
}  // namespace

FTPNOTIFY* bracketNotify(FTPNOTIFY* notify) { return notify ? notify : &gQuietNotify; }

void transferStatusText(Session& s, unsigned stringId, const char* localPath, const char* serverPath) {
  char text[300];
  if (!formatStringTexts(stringId, localPath, serverPath, text, sizeof text)) return;
  size_t length = std::strlen(text);
  bool progress = length >= 3 && std::strcmp(text + length - 3, "...") == 0;
  sendNotify(s, progress ? FTPN_STATUS_PROGRESS : FTPN_STATUS_FINAL, text);
}

void notifyFinished(FTPNOTIFY* notify) {
  if (notify && notify->callback) notify->callback(notify->window, FTPN_FINISHED, notify->extra, nullptr);
}

short openStatusWindow(FTPHANDLE handle, Session& s, const FTPSETTINGS& settings, FTPNOTIFY* notify) {
  if (settingBool(settings, FTPB_QUIET_STATUS) || s.statusWindow) return 0;
  HWND owner = notify ? notify->window : 0;
  return FTPCREATESTATUSWINDOW(handle, owner) == 0 ? 0 : kNoStatusWindow;
}

void showTransferStart(Session& s, const TransferView& view) {
  HWND w = s.statusWindow;
  if (!w) return;
  statusItemNumber(w, fieldDirection, view.direction);
  statusItemNumber(w, fieldSizeMode, view.sizeMode);
  statusItemRaw(w, fieldLocalName, view.localPath);
  statusItemRaw(w, fieldServerName, view.serverPath);
  statusItemNumber(w, fieldBytes, 0);
  statusItemNumber(w, fieldTotal, view.expected);
  statusItemRaw(w, fieldLine1, s.workArea ? s.workArea : "");
  statusItemText(w, fieldLine2, kStrProtocol);
  statusItemText(w, fieldLine3, methodTextId(view.method));
  statusWindowCalls().startClock(w);
}

ProgressMeter::ProgressMeter(Session& s) : session_(s), lastShown_(GetTickCount()) {}

bool ProgressMeter::add(DWORD bytes, const FTPSETTINGS& settings) {
  total_ += bytes;
  DWORD now = GetTickCount();
  if (now - lastShown_ <= kProgressInterval) return false;
  lastShown_ = now;
  if (session_.statusWindow) statusItemNumber(session_.statusWindow, fieldBytes, total_);
  // Other programs run at the pace of the progress display, which keeps a
  // fast link from paying for a message pump per block.
  if (!(settings.control & FTPSETTINGS_CONTROL_NO_PUMP)) pumpMessages();
  return true;
}

void ProgressMeter::finish(DWORD shown) {
  if (!session_.statusWindow) return;
  statusItemNumber(session_.statusWindow, fieldBytes, shown);
  statusWindowCalls().stopClock(session_.statusWindow);
}

void ProgressMeter::complete(DWORD expected) {
  if (!session_.statusWindow) return;
  statusItemNumber(session_.statusWindow, fieldBytes, total_ > expected ? total_ : expected);
  statusWindowCalls().stopClock(session_.statusWindow);
  statusWindowCalls().repaint(session_.statusWindow);
}

void startSelfCancel(Session& s, DWORD total) {
  if (!s.busyShown || s.cancelRequested) return;
  s.cancelRequested = kSelfCancel;
  statusItemNumber(s.statusWindow, fieldBytes, total);
  showCancelInWindow(s.statusWindow, kStrCancelling);
}

}  // namespace ftpcore
