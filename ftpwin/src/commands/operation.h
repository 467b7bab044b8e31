// The file-operation routine's run: its sources, its destination and what
// it has done so far. Shared by the routine's pieces.
#pragma once

#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/file_names.h"

namespace ftpwin {

// One name to act on: a client name is a DOS path split into its directory
// (ending in '\') and its name; a server name is kept whole.
struct Source {
  std::string directory;
  std::string name;
  bool fromPattern = false;  // it came from a wildcard
};

struct InfoTotals {
  long files = 0;
  long bytes = 0;
  bool sizeUnknown = false;
  bool approximate = false;
  FTPDIRENTRY single{};  // the entry of a one-file run
};

struct OperationRun {
  MainWindow& w;
  WORD sides;
  FileOperation operation;
  bool server;  // the source side is the server
  std::string clientDirectory;
  bool hasDestination = false;
  std::string destination;
  std::vector<Source> sources;
  int transferred = 0;
  InfoTotals info;
  std::string unfinishedNote;  // what a get that did not finish left behind
};

// unfinished_get.cpp: notes the local file a get will write before it
// runs; failed() removes what a failed get made, or notes what it changed.
class UnfinishedGet {
 public:
  UnfinishedGet(OperationRun& run, const std::string& directory, const std::string& localName,
                const std::string& serverName);
  void failed();

 private:
  OperationRun& run_;
  std::string name_;
  std::string path_;
  bool existed_ = false;
  DWORD size_ = 0;
  FILEDATE date_{};
};

// The largest number of names a server wildcard may bring, and their bytes.
inline constexpr size_t kMaxCollectedNames = 32767;
inline constexpr size_t kMaxCollectedBytes = 1 << 20;

// file_sources.cpp
short gatherSources(OperationRun& run, HANDLE drop);
short readDestination(OperationRun& run);
std::string sourceText(MainWindow& w, bool server);

// file_actions.cpp
short transferOne(OperationRun& run, const Source& source);
short deleteOne(OperationRun& run, const Source& source);
short previewOne(OperationRun& run, const Source& source, bool more);
short confirmDelete(OperationRun& run);

// file_info.cpp
short informationOne(OperationRun& run, const Source& source);
// Replaces the server list's row of `name` by what the server told of it.
void storeServerEntry(MainWindow& w, const std::string& name, const FTPDIRENTRY& entry);
void showInformation(OperationRun& run);

// client_listing.cpp
short listClient(OperationRun& run);

// temp_file.cpp: a fresh empty file for a preview; its DOS name, "" when
// none could be made. removeTempFile deletes it again.
std::string makeTempFile(std::string* hostPath);
void removeTempFile(const std::string& hostPath);

}  // namespace ftpwin
