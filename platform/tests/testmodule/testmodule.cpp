// A module that the tests load by name, bind by entry name and free.
#include <platform/module.h>

extern "C" __attribute__((visibility("default"))) int TESTMODULEADD(int a, int b) { return a + b; }

extern "C" __attribute__((visibility("default"))) HINSTANCE TESTMODULEINSTANCE(void) {
  return PlatformModuleInstance();
}
