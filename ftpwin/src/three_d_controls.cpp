#include "three_d_controls.h"

#include <platform/kernel.h>

#include "program_state.h"

namespace ftpwin {
namespace {

constexpr char kThreeDLibrary[] = "CTL3D.DLL";
constexpr UINT kFirstModuleHandle = 32;
using RegisterProc = BOOL (*)(HINSTANCE);

}  // namespace

void loadThreeDControls(bool wanted) {
  if (!wanted) return;
  const UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  HINSTANCE module = LoadLibrary(kThreeDLibrary);
  SetErrorMode(previous);
  if (module < kFirstModuleHandle) return;
  auto registerProgram = reinterpret_cast<RegisterProc>(GetProcAddress(module, "Ctl3dRegister"));
  auto subclass = reinterpret_cast<RegisterProc>(GetProcAddress(module, "Ctl3dAutoSubclass"));
  const HINSTANCE instance = program().instance;
  if (registerProgram && subclass && registerProgram(instance) && subclass(instance)) {
    program().threeDModule = module;
    return;
  }
  FreeLibrary(module);
}

}  // namespace ftpwin
