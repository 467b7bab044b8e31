// The program-wide values and the release steps of the shut-down.
#include "program_state.h"

#include "main_window_record.h"

namespace ftpwin {
namespace {

ProgramState gProgram;

// Steps 8 and 9: only the chosen kind's own clean-up runs.
void releaseSocketLibrary() {
  ProgramState& state = program();
  if (state.stackKind == FTPSTACK_WINSOCK && state.wsaCleanup) state.wsaCleanup();
  if (state.stackKind == FTPSTACK_JSB && state.deinitSocketLibrary) state.deinitSocketLibrary();
  state.wsaCleanup = nullptr;
  state.deinitSocketLibrary = nullptr;
  if (state.libraryModule) FreeLibrary(state.libraryModule);
  state.libraryModule = 0;
}

void releaseThreeD() {
  ProgramState& state = program();
  if (!state.threeDModule) return;
  using UnregisterProc = BOOL (*)(HINSTANCE);
  if (auto unregister = reinterpret_cast<UnregisterProc>(GetProcAddress(state.threeDModule, "Ctl3dUnregister")))
    unregister(state.instance);
  FreeLibrary(state.threeDModule);
  state.threeDModule = 0;
}

}  // namespace

ProgramState& program() { return gProgram; }

void resetProgramState() { gProgram = ProgramState{}; }

void releaseEverything() {
  ProgramState& state = program();
  if (state.released) return;
  state.released = true;
  if (MainWindowRecord* record = lockMainWindowRecord(state.recordBlock)) {
    if (record->session) FTPCLOSEHANDLE(record->session);
    record->session = 0;
    freeSelectionTexts(*record);
    GlobalUnlock(state.recordBlock);
  }
  freeMainWindowRecord(state.recordBlock);
  state.recordBlock = 0;
  releaseSocketLibrary();
  releaseThreeD();
}

void releaseEarly() {
  ProgramState& state = program();
  releaseSocketLibrary();
  if (state.picture) FTPPICTUREERASE(state.picture);
  state.picture = 0;
}

}  // namespace ftpwin
