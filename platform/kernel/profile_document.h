// One profile file held as its lines, so that a rewrite keeps comments,
// unknown lines and the order of everything it does not touch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileDocument {
 public:
  static ProfileDocument parse(std::string_view text);
  std::string serialise() const;

  // Reads; a missing section or key gives false.
  bool value(std::string_view section, std::string_view key, std::string* out) const;
  std::vector<std::string> sectionNames() const;
  bool keyNames(std::string_view section, std::vector<std::string>* out) const;

  // Writes; each returns whether the document changed.
  bool setValue(std::string_view section, std::string_view key, std::string_view value);
  bool removeKey(std::string_view section, std::string_view key);
  bool removeSection(std::string_view section);

 private:
  enum class Kind { Section, Key, Other };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;   // the line as it stands, without its line end
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed and unquoted
  };

  static Line classify(std::string text);
  // Index of the first section header with this name, or npos.
  size_t findSection(std::string_view section) const;
  // One past the last line belonging to the section that starts at `header`.
  size_t sectionEnd(size_t header) const;

  std::vector<Line> lines_;
  std::string lineEnd_ = "\n";
  bool endsWithLineEnd_ = true;
};

}  // namespace platform
