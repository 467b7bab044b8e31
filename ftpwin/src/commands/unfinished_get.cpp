// A get that did not finish (a reset, a dropped server, a cancel) must not
// leave a file that looks whole: the engine keeps what came, which the
// preview wants, so the window cleans up after its own gets. A file the
// get made is removed; a file it overwrote is reported as holding a part.
#include <cstring>

#include "commands/operation.h"
#include "ftpwin_strings.h"

namespace ftpwin {

namespace {

struct LocalStamp {
  bool exists = false;
  DWORD size = 0;
  FILEDATE date{};
};

LocalStamp stampOf(const std::string& path) {
  LocalStamp stamp;
  QFILEHANDLE file = QFILEOPEN(path.c_str(), QFILE_OPEN_READ);
  if (!file) return stamp;
  stamp.exists = true;
  stamp.size = QFILEGETSIZE(file);
  QFILEGETDATE(file, &stamp.date);
  QFILECLOSE(file);
  return stamp;
}

bool sameStamp(const LocalStamp& a, const LocalStamp& b) {
  return a.exists == b.exists && a.size == b.size && std::memcmp(&a.date, &b.date, sizeof a.date) == 0;
}

// The separators of the server path forms; the local name is the last part.
bool isServerSeparator(char c) { return c == '/' || c == '\\' || c == ':' || c == ']' || c == '>'; }

std::string lastPart(const std::string& serverName) {
  size_t start = 0;
  for (size_t i = 0; i < serverName.size(); ++i)
    if (isServerSeparator(serverName[i])) start = i + 1;
  return serverName.substr(start);
}

}  // namespace

UnfinishedGet::UnfinishedGet(OperationRun& run, const std::string& directory, const std::string& localName,
                             const std::string& serverName)
    : run_(run) {
  std::string name = localName.empty() ? lastPart(serverName) : localName;
  if (localName.empty() && run.w.settings->booleans[FTPB_CREATE_VALID_DOS_FILENAMES]) {
    std::vector<char> valid(name.size() + 1);
    if (QFILEMAKELOCALNAME(name.c_str(), valid.data())) name = valid.data();
  }
  name_ = name;
  path_ = directory + name;
  const LocalStamp before = stampOf(path_);
  existed_ = before.exists;
  size_ = before.size;
  std::memcpy(&date_, &before.date, sizeof date_);
}

void UnfinishedGet::failed() {
  const LocalStamp after = stampOf(path_);
  if (!after.exists) return;
  if (!existed_) {
    QFILEDELETE(path_.c_str());
    run_.unfinishedNote = formatString(run_.w, kStrGetPartRemoved, name_.c_str());
    return;
  }
  LocalStamp before;
  before.exists = true;
  before.size = size_;
  std::memcpy(&before.date, &date_, sizeof before.date);
  if (!sameStamp(before, after)) run_.unfinishedNote = formatString(run_.w, kStrGetPartKept, name_.c_str());
}

}  // namespace ftpwin
