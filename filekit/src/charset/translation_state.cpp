// Making and freeing translation states.
#include "charset/translation_state.h"

#include <platform/kernel.h>

#include <filekit.h>

#include "charset/conversion_tables.h"

namespace filekit::charset {

namespace {

void setKanjiEscapes(TranslationState& state) {
  auto set = [&](BYTE in0, BYTE in1, BYTE out0, BYTE out1) {
    state.kanjiIn[0] = in0;
    state.kanjiIn[1] = in1;
    state.kanjiOut[0] = out0;
    state.kanjiOut[1] = out1;
    state.set = kSetJis;
  };
  if (state.set == kSetJis) set('$', 'B', '(', 'J');
  if (state.set == kSetJisOld) set('$', '@', '(', 'J');
  if (state.set == kSetJisShort) set('K', 0, 'H', 0);
}

}  // namespace

WORD buildState(WORD flags, WORD set, WORD mode, TranslationState** result) {
  *result = nullptr;
  if (!loadConversionTables()) return QFILE_ERR_MISC;
  HLOCAL block = LocalAlloc(LPTR, sizeof(TranslationState));
  auto* state = static_cast<TranslationState*>(block ? LocalLock(block) : nullptr);
  if (!state) {
    if (block) LocalFree(block);
    return QFILE_ERR_NO_MEMORY;
  }
  state->block = block;
  state->flags = flags;
  state->set = set;
  state->halfToFull = (mode & kModeHalfToFull) ? 1 : 0;
  state->fullToHalf = (mode & kModeFullToHalf) ? 1 : 0;
  state->detectPending = (mode & kModeDetect) ? 1 : 0;
  setKanjiEscapes(*state);
  buildByteTable(*state);
  *result = state;
  return 0;
}

void freeState(TranslationState* state) {
  if (!state) return;
  HLOCAL block = state->block;
  LocalUnlock(block);
  LocalFree(block);
}

}  // namespace filekit::charset
