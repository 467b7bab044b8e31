// A display that shows the windows somewhere. The headless display shows
// them nowhere and needs no backend; an interactive one (SDL2, when
// ONDREL_DISPLAY asks for "sdl" and a screen is there) mirrors every visible
// top-level window into a native window and turns native events into input.
#pragma once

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
};

// The interactive backend in use, or null for the headless display.
Backend* backend();
// A top-level window whose picture, place or visibility changed.
void markDirty(HWND topLevel);
void forgetWindow(HWND topLevel);
// Brings the backend up to date: dirty windows shown, native events taken.
// Returns how long the idle wait may sleep (INFINITE without a backend).
DWORD serviceBackend();

// Made by the SDL2 backend's file; null when SDL2 is absent or cannot start.
Backend* makeSdlBackend();

}  // namespace platform::display
