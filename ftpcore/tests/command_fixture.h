// A session for command lines: settings at their defaults, drive D: on a
// temporary client folder as the current directory, the sink recorded,
// and questions answered through the dialog responder.
#pragma once

#include <ftpcore.h>

#include <memory>
#include <string>
#include <vector>

#include <platform/display.h>

#include "support/session_fixture.h"
#include "test_home.h"

namespace ftptest {

struct Asked {
  std::string prompt;
  bool hidden;
};

// What a preview window showed: its title and its text.
struct Preview {
  std::string title;
  std::string text;
  bool nextFileEnabled;
  std::string font;  // the face the text is shown in
};

class CommandSession {
 public:
  CommandSession();
  ~CommandSession();
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;

  // Runs one line; the notices start afresh.
  short run(const std::string& line);
  std::vector<std::string> texts(WORD code) const;
  std::string output() const;  // the code-1 lines, each ended by "\n"
  std::string errors() const;  // the code-2 lines
  bool saw(WORD code) const { return f.saw(code); }
  std::vector<uintptr_t> flags(WORD code) const;

  // Answers the questions in order; nullptr cancels; none left cancels too.
  void answer(std::vector<const char*> answers) { answers_ = std::move(answers); }
  void setBoolean(int index, bool on);
  void setNumber(int index, WORD value);
  WORD enumeration(int index) const;

  std::string clientFile(const std::string& name) const { return client.file(name); }

  SessionFixture f{Stack::Winsock};
  platform::testing::TempFolder client;
  std::vector<Asked> asked;
  std::vector<Preview> previews;
  WORD previewCommand = 203;  // how the preview window is closed

 private:
  static void respond(HWND box, void* self);
  std::vector<const char*> answers_;
  PLATFORMDIALOGRESPONDER previous_ = nullptr;
};

// A writable server for the command families: our own ftpserver or
// Debian's vsftpd, both on 127.0.0.1.
class CommandPeer {
 public:
  virtual ~CommandPeer() = default;
  virtual bool running() const = 0;
  virtual unsigned short port() const = 0;
  virtual std::string user() const = 0;
  virtual std::string password() const = 0;
  // The host path of a file in the login directory.
  virtual std::string file(const std::string& name) const = 0;
};

std::unique_ptr<CommandPeer> makePeer(const std::string& kind);

std::string readHostFile(const std::string& path);
void writeHostFile(const std::string& path, const std::string& bytes);
bool hostExists(const std::string& path);

}  // namespace ftptest
