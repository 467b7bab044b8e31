// The dialogs that only tell: Connection Information, Module Versions and
// About with its running cloud.
#pragma once

#include <ftpcore.h>

#include <string>
#include <vector>

namespace ftpwin::dialogs {

struct ConnectionInfoRequest {
  FTPHANDLE handle = 0;
  FTPSETTINGS* settings = nullptr;
};
void showConnectionInfo(HWND owner, ConnectionInfoRequest& request);

// One module of the list: the name shown (lower-cased) and the name the
// version calls take.
struct ModuleName {
  std::string shown;
  std::string file;
};
// The program's own module, the libraries it is built on, and the socket
// library (not for the DOS-resident stack).
std::vector<ModuleName> programModules(WORD stackKind, const std::string& socketLibrary);
// A module's version texts, "" where its resource has none.
struct ModuleVersion {
  std::string fileName, description, version, date, size, product, productVersion, company, language;
};
// The file's date is written by the session's date format when one is given.
ModuleVersion moduleVersion(const ModuleName& module, FTPHANDLE handle = 0);
void showModuleVersions(HWND owner, const std::vector<ModuleName>& modules);

struct AboutRequest {
  WORD stackKind = FTPSTACK_DOS;
  std::string socketLibrary;     // its name, for the Windows Sockets and JSB stacks
  std::string stackDescription;  // what the stack says of itself
  std::string picture;           // the cloud's pictures; empty: the program's hood.bmp
};
void showAbout(HWND owner, AboutRequest& request);

}  // namespace ftpwin::dialogs
