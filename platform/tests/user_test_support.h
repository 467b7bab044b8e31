// A window class that records the messages its windows receive.
#pragma once

#include <string>
#include <vector>

#include <platform/user.h>

namespace usertest {

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
};

inline std::vector<Received>& received() {
  static std::vector<Received> log;
  return log;
}

inline LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  received().push_back({window, message, wParam});
  return DefWindowProc(window, message, wParam, lParam);
}

inline const char* recordingClass() {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = recordingProc;
    wc.cbWndExtra = 6;
    wc.cbClsExtra = 2;
    wc.lpszClassName = "testRecorder";
    wc.style = CS_GLOBALCLASS;
    registered = RegisterClass(&wc);
  }
  return "testRecorder";
}

inline HWND createRecorder(HWND parent = 0, WORD id = 0, const char* text = "") {
  return CreateWindow(recordingClass(), text, parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 10, 10, parent, id, 0, nullptr);
}

// Removes every message that is waiting, returning their numbers in order.
inline std::vector<UINT> drain(HWND window = 0) {
  std::vector<UINT> messages;
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessage(&msg, window, 0, 0, PM_REMOVE); ++i) messages.push_back(msg.message);
  return messages;
}

}  // namespace usertest
