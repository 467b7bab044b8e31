// The command window's record and the steps its window procedure and its
// edit field's procedure share.
#pragma once

#include <ftpcore.h>
#include <platform/gdi.h>
#include <platform/user.h>

#include <array>
#include <string>

#include "command/output_lines.h"

namespace ftpcore::command {

// Kinds 0-6 have a prefix slot; any other kind is shown without one.
constexpr size_t kPrefixKinds = 7;
constexpr size_t kPrefixChars = 9;
constexpr size_t kPromptChars = 8;
constexpr int kInitialScrollBatch = 2;

struct CommandWindow {
  bool commandLine = true;
  OutputLines output;
  CommandHistory history;
  COLORREF text = 0, background = 0;
  COLORREF errorColour = 0, commandColour = 0;  // contrast with the background
  std::array<std::string, kPrefixKinds> prefixes;
  bool prefixesOff = false;
  std::string prompt;
  HFONT font = 0;
  RECT outputArea{}, editArea{};
  int lineHeight = 1, charWidth = 1, promptWidth = 0;
  int visibleLines = 1, charsPerLine = 1;
  int scrollBatch = kInitialScrollBatch;
  int pending = 0;          // lines added since the view was last brought up to date
  uint64_t paintedTop = 0;  // the top line the screen shows
  bool dragging = false;
  bool selectionTold = false;  // the owner was last told of a selection
  TextPoint dragAnchor;
  HWND scrollBar = 0, edit = 0;
  WNDPROC editProcedure = nullptr;
};

// The record of a command window, or null (not one, or made without memory).
CommandWindow* commandWindowOf(HWND window);

// Scrolls the output so that `top` is the first line shown.
void scrollOutputTo(HWND window, CommandWindow& w, uint64_t top);
// Line and page steps for the edit field's keys (negative: up).
void scrollOutputBy(HWND window, CommandWindow& w, long lines);
// Tells the owner when the output's selection came or went since it was
// last told.
void tellSelection(HWND window, CommandWindow& w);
// Copies the output selection to the clipboard; false without one.
bool copyOutputSelection(HWND window, CommandWindow& w);

}  // namespace ftpcore::command
