// The process's modules: every module that registered its resources, and
// every shared object opened by LoadLibrary.
#pragma once

#include <platform/module.h>
#include <platform/shared/handle_table.h>

#include <mutex>
#include <string>

namespace platform {

struct Module {
  std::string name;      // upper case, without extension: "FILEKIT"
  std::string fileName;  // host path of the shared object or program
  const PlatformModuleResources* resources = nullptr;
  void* library = nullptr;  // dlopen handle, when known
  int usage = 0;            // LoadLibrary references
  bool opened = false;      // we called dlopen and must dlclose
};

std::recursive_mutex& moduleMutex();
HandleTable<Module>& moduleTable();

}  // namespace platform
