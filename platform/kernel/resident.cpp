// Resident programs, loaded as the platform home's platform.ini says.
#include <platform/dosnet.h>
#include <platform/kernel.h>

#include <cstdlib>
#include <mutex>

#include "kernel/resident_internal.h"

namespace {

constexpr const char* kDosNetModule = "DOSNET.DLL";
constexpr HINSTANCE kFirstModuleHandle = 32;  // below it LoadLibrary reports an error

std::recursive_mutex gMutex;
bool gBooted = false;
HINSTANCE gDosNet = 0;

// A resident program goes when the process ends, before the memory it
// holds: registered after the platform's own statics were made, this runs
// before they are destroyed.
void removeAtExit() { platform::resetResidentPrograms(); }

bool dosNetInstalled() { return PlatformSettingInt(DOSNET_SECTION, "Installed", 0) != 0; }

}  // namespace

namespace platform {

void bootResidentPrograms() {
  std::lock_guard lock(gMutex);
  if (gBooted) return;
  gBooted = true;
  if (!dosNetInstalled()) return;
  HINSTANCE module = LoadLibrary(kDosNetModule);
  if (module < kFirstModuleHandle) return;
  auto install = reinterpret_cast<DOSNET_INSTALL>(GetProcAddress(module, DOSNET_INSTALL_ENTRY));
  if (!install || !install()) {
    FreeLibrary(module);
    clearRealModeServices();
    return;
  }
  gDosNet = module;
  static const bool registered = std::atexit(removeAtExit) == 0;
  (void)registered;
}

void resetResidentPrograms() {
  std::lock_guard lock(gMutex);
  if (gDosNet) {
    auto remove = reinterpret_cast<DOSNET_REMOVE>(GetProcAddress(gDosNet, DOSNET_REMOVE_ENTRY));
    if (remove) remove();
    FreeLibrary(gDosNet);
    gDosNet = 0;
  }
  clearRealModeServices();
  gBooted = false;
}

}  // namespace platform
