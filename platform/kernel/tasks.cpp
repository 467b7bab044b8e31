// Tasks: every thread of the process gets a small number of its own.
#include <platform/kernel.h>

#include <atomic>

namespace {
std::atomic<WORD> gNextTask{1};
}

PLATFORM_API HTASK GetCurrentTask(void) {
  thread_local HTASK task = 0;
  if (task == 0) {
    do task = gNextTask++;
    while (task == 0);
  }
  return task;
}
