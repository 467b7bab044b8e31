#include "kernel/profile_document.h"

#include <platform/shared/text_case.h>

#include <cctype>

namespace platform {
namespace {

constexpr size_t npos = std::string::npos;

std::string_view trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// A value in matching quotes keeps its inner spaces; the quotes go.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Appending piece by piece keeps optimising builds free of a false
// overlap warning that chained operator+ draws.
std::string joined(std::string_view a, std::string_view b, std::string_view c, std::string_view d = {}) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size() + d.size());
  out.append(a).append(b).append(c).append(d);
  return out;
}

}  // namespace

ProfileDocument::Line ProfileDocument::classify(std::string text) {
  Line line;
  std::string_view body = trim(text);
  if (!body.empty() && body.front() == '[') {
    size_t close = body.find(']');
    line.kind = Kind::Section;
    line.name = std::string(trim(body.substr(1, close == npos ? npos : close - 1)));
  } else if (!body.empty() && body.front() != ';' && body.find('=') != npos) {
    size_t equals = body.find('=');
    line.kind = Kind::Key;
    line.name = std::string(trim(body.substr(0, equals)));
    line.value = std::string(unquote(trim(body.substr(equals + 1))));
  }
  line.text = std::move(text);
  return line;
}

ProfileDocument ProfileDocument::parse(std::string_view text) {
  ProfileDocument document;
  size_t first = text.find('\n');
  if (first != npos && first > 0 && text[first - 1] == '\r') document.lineEnd_ = "\r\n";
  document.endsWithLineEnd_ = text.empty() || text.back() == '\n';
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view raw = text.substr(pos, end == npos ? npos : end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    document.lines_.push_back(classify(std::string(raw)));
    pos = end == npos ? text.size() : end + 1;
  }
  return document;
}

std::string ProfileDocument::serialise() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    if (i + 1 < lines_.size() || endsWithLineEnd_) out += lineEnd_;
  }
  return out;
}

size_t ProfileDocument::findSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && equalsIgnoreCase(lines_[i].name, section)) return i;
  return npos;
}

size_t ProfileDocument::sectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

bool ProfileDocument::value(std::string_view section, std::string_view key, std::string* out) const {
  size_t header = findSection(section);
  if (header == npos) return false;
  for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
    if (lines_[i].kind == Kind::Key && equalsIgnoreCase(lines_[i].name, key)) {
      *out = lines_[i].value;
      return true;
    }
  }
  return false;
}

std::vector<std::string> ProfileDocument::sectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_)
    if (line.kind == Kind::Section) names.push_back(line.name);
  return names;
}

bool ProfileDocument::keyNames(std::string_view section, std::vector<std::string>* out) const {
  size_t header = findSection(section);
  if (header == npos) return false;
  for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i)
    if (lines_[i].kind == Kind::Key) out->push_back(lines_[i].name);
  return true;
}

bool ProfileDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
  size_t header = findSection(section);
  if (header == npos) {
    if (!lines_.empty() && !trim(lines_.back().text).empty()) lines_.push_back(classify(""));
    lines_.push_back(classify(joined("[", section, "]")));
    lines_.push_back(classify(joined("", key, "=", value)));
    endsWithLineEnd_ = true;
    return true;
  }
  size_t end = sectionEnd(header);
  size_t insertAt = header + 1;
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind != Kind::Key) continue;
    if (equalsIgnoreCase(lines_[i].name, key)) {
      Line updated = classify(joined("", lines_[i].name, "=", value));
      bool changed = updated.text != lines_[i].text;
      lines_[i] = std::move(updated);
      return changed;
    }
    insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + long(insertAt), classify(joined("", key, "=", value)));
  return true;
}

bool ProfileDocument::removeKey(std::string_view section, std::string_view key) {
  size_t header = findSection(section);
  if (header == npos) return false;
  bool changed = false;
  for (size_t i = sectionEnd(header); i-- > header + 1;) {
    if (lines_[i].kind == Kind::Key && equalsIgnoreCase(lines_[i].name, key)) {
      lines_.erase(lines_.begin() + long(i));
      changed = true;
    }
  }
  return changed;
}

bool ProfileDocument::removeSection(std::string_view section) {
  bool changed = false;
  for (size_t header = findSection(section); header != npos; header = findSection(section)) {
    lines_.erase(lines_.begin() + long(header), lines_.begin() + long(sectionEnd(header)));
    changed = true;
  }
  return changed;
}

}  // namespace platform
