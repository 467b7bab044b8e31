#include "interrupt.h"

#include <unistd.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t gRunning = 0;
volatile std::sig_atomic_t gCancelAsked = 0;
volatile std::sig_atomic_t gPending = 0;

void onInterrupt(int) {
  if (!gRunning || gCancelAsked) {
    // The terminal's line editor has put the terminal back before this
    // handler runs; only async-signal-safe calls from here.
    const char newline = '\n';
    ssize_t ignored = write(STDERR_FILENO, &newline, 1);
    (void)ignored;
    _exit(kInterruptedStatus);
  }
  gCancelAsked = 1;
  gPending = 1;
}

}  // namespace

void installInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

void setCommandRunning(bool running) {
  gCancelAsked = 0;
  gPending = 0;
  gRunning = running ? 1 : 0;
}

bool takeCancelRequest() {
  if (!gPending) return false;
  gPending = 0;
  return true;
}
