// FTPSETHOSTPATH: moving the server's current directory down into a
// subdirectory, up the path the client shows, or to a complete path.
#include <ftpcore.h>

#include <cstring>
#include <string>
#include <vector>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "control/reply_code.h"
#include "paths/path_family.h"
#include "session/bracket.h"
#include "session/result_codes.h"

using namespace ftpcore;
using namespace ftpcore::paths;

namespace {

constexpr int kCompletePath = 100;

// "<USER>" with ".SUB" before the closing character: "<USER.SUB>".
std::string insertBeforeClosing(const std::string& directory, const std::string& name) {
  if (directory.empty()) return "." + name;
  return directory.substr(0, directory.size() - 1) + "." + name + directory.back();
}

// "<USER.SUB.X>" less its last n components, or empty when too few.
std::string dropComponents(const std::string& directory, int n) {
  if (directory.size() < 2) return {};
  std::string inner = directory.substr(1, directory.size() - 2);
  for (int i = 0; i < n; ++i) {
    size_t dot = inner.rfind('.');
    if (dot == std::string::npos) return {};
    inner.resize(dot);
  }
  return directory.front() + inner + directory.back();
}

class PathMove {
 public:
  PathMove(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify)
      : s_(s),
        set_(settings),
        notify_(notify),
        family_(pathFamily(s, settings)),
        old_(s.currentDirectory, strnlen(s.currentDirectory, sizeof s.currentDirectory)) {}

  short run(int level, const char* name) {
    int depth = s_.pathDepth;
    if (level == -1) level = depth - 2;
    int target = level + 1;
    if (target == depth) {
      sendNotify(s_, FTPN_FINISHED, nullptr);
      return kOk;
    }
    const bool asGiven = family_.row().has(kQuirkChangesAsGiven);
    if (target > depth || asGiven) return down(target < kCompletePath, name ? name : "");
    return up(depth - target);
  }

 private:
  short down(bool relative, const std::string& name) {
    std::string command = "CWD ";
    if (!relative) command += name;
    else if (family_.style == kStyleVms) command += "[." + name + "]";
    else if (family_.splitter() == PathSplitter::Tops20) {
      if (old_.empty()) return done(kCannotChangeDirectory);
      command += insertBeforeClosing(old_, name);
    } else command += name;
    std::string moved = newDirectory(relative, name);
    short result = send(command);
    if (result != kOk) return result;
    if (!isCompletion(s_.replyLine)) return refused(moved);
    if (moved.size() < sizeof s_.currentDirectory) std::memcpy(s_.currentDirectory, moved.c_str(), moved.size() + 1);
    return done(kOk);
  }

  std::string newDirectory(bool relative, const std::string& name) const {
    bool fromOld = relative || (family_.style == kStyleUnix && name[0] != '/');
    if (!fromOld) return name;
    if (family_.style == kStyleVms || family_.splitter() == PathSplitter::Tops20)
      return insertBeforeClosing(old_, name);
    if (!family_.slashOrBackslash()) return old_;
    std::string moved = old_;
    char last = moved.empty() ? '\0' : moved.back();
    if (!moved.empty()) {
      if (family_.splitter() == PathSplitter::Ka9q) {
        if (last != '/' && last != '\\') moved += '/';
      } else if (family_.style == kStyleDos) {
        if (last != ':' && last != '\\') moved += '\\';
      } else if (last != '/') {
        moved += '/';
      }
    }
    moved += name;
    if (family_.splitter() == PathSplitter::Ka9q)
      for (char& c : moved)
        if (c == '\\') c = '/';
    return moved;
  }

  short up(int n) {
    std::vector<std::string> commands;
    if (family_.slashOrBackslash()) {
      std::string command = "CWD ..";
      for (int i = 1; i < n; ++i) command += family_.style == kStyleDos ? "\\.." : "/..";
      commands.push_back(command);
    } else if (family_.style == kStyleVms) {
      commands.push_back("CWD [-" + std::string(size_t(n - 1), '-') + "]");
    } else if (family_.splitter() == PathSplitter::Tops20) {
      std::string parent = dropComponents(old_, n);
      if (parent.empty()) return done(kCannotChangeDirectory);
      commands.push_back("CWD " + parent);
    } else {
      for (int i = 0; i < n; ++i) commands.push_back((s_.serverTraits & kTraitXCommands) ? "XCUP" : "CDUP");
    }
    for (const std::string& command : commands) {
      short result = send(command);
      if (result != kOk) return result;
      if (!isCompletion(s_.replyLine)) return refused(old_);
    }
    return done(kOk);
  }

  // One exchange; an error ends the move at once.
  short send(const std::string& command) {
    statusText(s_, kStrChangingDirectory);
    std::string line = command + "\r";
    short result = exchangeCommand(s_, set_, line.c_str(), nullptr, 0, notify_, kExchangeClearStatus);
    if (result != kOk) sendNotify(s_, FTPN_FINISHED, nullptr);
    return result;
  }

  // An OS/2 server may be left somewhere else after a refused change.
  short refused(const std::string& moved) {
    if (family_.row().has(kQuirkReturnsAfterRefusal) && replyCode(s_.replyLine) == replies::kFileUnavailable) {
      short result = send("CWD " + old_);
      if (result != kOk) {
        if (moved.size() < sizeof s_.currentDirectory)
          std::memcpy(s_.currentDirectory, moved.c_str(), moved.size() + 1);
        return result;
      }
      return kChangeRefused;
    }
    statusText(s_, 0);
    sendNotify(s_, FTPN_FINISHED, nullptr);
    return kChangeRefused;
  }

  short done(short result) {
    statusText(s_, 0);
    if (result == kOk) sendNotify(s_, FTPN_FINISHED, nullptr);
    return result;
  }

  Session& s_;
  FTPSETTINGS* set_;
  FTPNOTIFY* notify_;
  PathFamily family_;
  std::string old_;
};

// A Mac Telnet listing cuts long names short with "..."; the server knows
// the whole name. Asked before this operation marks the session busy.
short completeShortenedName(FTPHANDLE handle, const Session& s, FTPSETTINGS* settings, int level, FTPNOTIFY* notify,
                            std::string* name) {
  int depth = s.pathDepth;
  int target = (level == -1 ? depth - 2 : level) + 1;
  bool shortened = name->size() > 10 && name->compare(name->size() - 3, 3, "...") == 0;
  if (!pathFamily(s, settings).row().has(kQuirkShortensNames) || target <= depth || !shortened) return kOk;
  FTPDIRENTRY entry{};
  short result = FTPHOSTFILEINFO(handle, settings, FTPFILEINFO_EXISTS, name->c_str(), nullptr, 0, &entry, notify);
  if (result != kOk) return result;
  if (entry.name[0]) name->assign(entry.name, strnlen(entry.name, sizeof entry.name));
  return kOk;
}

}  // namespace

FTPCORE_API short FTPSETHOSTPATH(FTPHANDLE handle, FTPSETTINGS* settings, short level, LPCSTR name, FTPNOTIFY* notify) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  if (LOBYTE(s->state) != kLoggedIn) return kNotLoggedIn;
  if (s->busy) return kInProgress;
  std::string given = name ? name : "";
  short result = completeShortenedName(handle, *s, settings, level, notify, &given);
  if (result != kOk) return result;
  s->busy = 1;
  beginBracket(*s, notify);
  result = PathMove(*s, settings, notify).run(level, given.c_str());
  endBracket(*s);
  return result;
}
