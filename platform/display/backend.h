// A display that shows the windows somewhere. The headless display shows
// them nowhere and needs no backend; an interactive one (SDL2, when
// ONDREL_DISPLAY asks for "sdl" and a screen is there) mirrors every visible
// top-level window into a native window and turns native events into input.
#pragma once

#include <string>

#include "gdi/gdi_internal.h"

namespace platform::display {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Shows a top-level window's picture at its place on the screen, or hides it.
  virtual void show(HWND topLevel, const gdi::Surface& picture, const RECT& screen, const char* title,
                    bool visible) = 0;
  virtual void forget(HWND topLevel) = 0;
  // Turns waiting native events into input; returns how long the idle wait
  // may sleep before events are looked at again.
  virtual DWORD pumpEvents() = 0;
  // The host's clipboard as UTF-8 text; false where the host has none.
  virtual bool putHostClipboard(const std::string&) { return false; }
  virtual bool hostClipboard(std::string*) { return false; }
  // The host's screen saver: allowed, or held off (while a transfer runs).
  virtual void allowScreenSaver(bool) {}
  // The pointer's shape, named by the platform's standard cursor it is.
  virtual void showCursor(HCURSOR) {}
};

// The interactive backend in use, or null for the headless display.
Backend* backend();
// A top-level window whose picture, place or visibility changed.
void markDirty(HWND topLevel);
void forgetWindow(HWND topLevel);
// Brings the backend up to date: dirty windows shown, native events taken.
// Returns how long the idle wait may sleep (INFINITE without a backend).
DWORD serviceBackend();

// The host's clipboard through the backend, if any (see Backend).
bool putHostClipboard(const std::string& utf8);
bool hostClipboard(std::string* utf8);

// Made by the SDL2 backend's file; null when SDL2 is absent or cannot start.
Backend* makeSdlBackend();

}  // namespace platform::display
