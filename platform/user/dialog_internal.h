// Dialogs inside the platform: the parsed template and the state of a
// dialog window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "user/user_internal.h"

namespace platform::user {

struct DialogItem {
  int x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  DWORD style = 0;
  std::string className;
  std::string text;
  int textId = -1;
  std::vector<BYTE> extra;
};

struct DialogTemplate {
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string menuName;
  int menuId = -1;
  std::string className;
  std::string caption;
  int pointSize = 0;
  std::string faceName;
  std::vector<DialogItem> items;
};

// Reads a binary template, refusing anything that runs past its end.
bool parseDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out);

struct ModalRun {
  bool ended = false;
  int result = 0;
  HWND owner = 0;
  bool ownerDisabled = false;  // by this loop, which enables it again
};

struct DialogState {
  DLGPROC procedure = nullptr;
  HFONT font = 0;
  bool ownFont = false;
  int baseX = 8;
  int baseY = 16;
  WORD defaultId = 0;
  HWND savedFocus = 0;
  std::shared_ptr<ModalRun> modal;
  bool ended = false;
  int result = 0;
};

DialogState* dialogState(HWND dialog);
// Runs a dialog from a template in memory, its loop offering messages to the
// message filters with `filterCode`; -1 when it cannot be made.
int runDialogTemplate(HINSTANCE module, const std::vector<BYTE>& dialogTemplate, HWND owner, DLGPROC procedure,
                      LPARAM param, int filterCode);
bool isDialog(HWND window);
// The dialog class every template without a class of its own uses.
constexpr const char* kDialogClass = "#32770";
LRESULT CALLBACK dialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A check box or radio button chosen by the keyboard: checked like a click.
void buttonChosenByKeyboard(HWND button);

}  // namespace platform::user
