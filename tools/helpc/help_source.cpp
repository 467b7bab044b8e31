#include "help_source.h"

#include <platform/help_format.h>

#include <cstring>
#include <set>
#include <sstream>

namespace helpc {
namespace {

struct Fault {
  int line;
  std::string what;
};

bool parseNumber(const std::string& text, uint32_t* value) {
  if (text.empty() || text.size() > 9) return false;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint32_t(c - '0');
  }
  *value = v;
  return true;
}

std::string trim(const std::string& text) {
  size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return {};
  size_t to = text.find_last_not_of(" \t");
  return text.substr(from, to - from + 1);
}

void appendText(std::vector<Run>& runs, const std::string& text) {
  if (text.empty()) return;
  if (!runs.empty() && !runs.back().link) runs.back().text += text;
  else runs.push_back({false, 0, text});
}

// One line of paragraph text: "{text|context}" is a link, "{{" a brace.
void addLine(std::vector<Run>& runs, const std::string& line, bool ownLine, int number) {
  if (!runs.empty() && ownLine) appendText(runs, "\n");
  std::string plain;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '{') {
      plain += line[i];
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '{') {
      plain += '{';
      ++i;
      continue;
    }
    size_t bar = line.find('|', i);
    size_t close = line.find('}', i);
    if (bar == std::string::npos || close == std::string::npos || bar > close)
      throw Fault{number, "a link is written {text|context}"};
    Run link{true, 0, line.substr(i + 1, bar - i - 1)};
    if (link.text.empty() || !parseNumber(trim(line.substr(bar + 1, close - bar - 1)), &link.target))
      throw Fault{number, "a link needs a text and a context number"};
    appendText(runs, plain);
    plain.clear();
    runs.push_back(link);
    i = close;
  }
  appendText(runs, plain);
}

void checkLimits(const Topic& topic) {
  auto tooLong = [&](const std::string& text, const char* what) {
    if (text.size() > HELP_MAX_TEXT) throw Fault{topic.line, std::string(what) + " is too long"};
  };
  tooLong(topic.title, "the title");
  if (topic.keywords.size() > HELP_MAX_KEYWORDS) throw Fault{topic.line, "too many keywords"};
  for (const std::string& keyword : topic.keywords) tooLong(keyword, "a keyword");
  if (topic.paragraphs.size() > HELP_MAX_PARAGRAPHS) throw Fault{topic.line, "too many paragraphs"};
  for (const auto& runs : topic.paragraphs) {
    if (runs.size() > HELP_MAX_RUNS) throw Fault{topic.line, "a paragraph has too many links"};
    for (const Run& run : runs) tooLong(run.text, "a paragraph");
  }
}

void checkWhole(const Source& source) {
  std::set<uint32_t> contexts;
  for (const Topic& topic : source.topics)
    if (!contexts.insert(topic.context).second)
      throw Fault{topic.line, "context " + std::to_string(topic.context) + " is used twice"};
  for (const Topic& topic : source.topics)
    for (const auto& runs : topic.paragraphs)
      for (const Run& run : runs)
        if (run.link && !contexts.count(run.target))
          throw Fault{topic.line, "a link leads to context " + std::to_string(run.target) + ", which has no topic"};
  if (source.topics.empty()) throw Fault{0, "the source has no topic"};
  if (source.topics.size() > HELP_MAX_TOPICS) throw Fault{0, "too many topics"};
  if (!contexts.count(source.contents)) throw Fault{0, "the contents topic is missing"};
}

class Parser {
 public:
  explicit Parser(Source& source) : source_(source) {}

  void line(const std::string& raw, int number) {
    for (unsigned char c : raw)
      if (c >= 0x80 || (c < 0x20 && c != '\t')) throw Fault{number, "only printable ASCII is allowed"};
    if (!raw.empty() && raw[0] == '#') return;
    std::string text = trim(raw);
    if (text.rfind(".topic ", 0) == 0) return startTopic(text.substr(7), number);
    if (text.rfind(".contents ", 0) == 0) return contents(text.substr(10), number);
    if (text.rfind(".keywords ", 0) == 0) return keywords(text.substr(10), number);
    if (text.empty()) {
      paragraphOpen_ = false;
      return;
    }
    if (!topic_) throw Fault{number, "text before the first .topic"};
    // A plain line is a paragraph; a '|' line is a line of the paragraph
    // before it.
    bool ownLine = raw[0] == '|';
    if (ownLine) text = raw.substr(1);
    if (!ownLine || !paragraphOpen_) {
      topic_->paragraphs.emplace_back();
      paragraphOpen_ = true;
    }
    addLine(topic_->paragraphs.back(), text, ownLine, number);
  }

 private:
  void startTopic(const std::string& rest, int number) {
    std::string head = trim(rest);
    size_t space = head.find(' ');
    Topic topic;
    topic.line = number;
    if (space == std::string::npos || !parseNumber(head.substr(0, space), &topic.context))
      throw Fault{number, ".topic is followed by a context number and a title"};
    topic.title = trim(head.substr(space + 1));
    source_.topics.push_back(topic);
    topic_ = &source_.topics.back();
    paragraphOpen_ = false;
  }
  void contents(const std::string& rest, int number) {
    if (!parseNumber(trim(rest), &source_.contents)) throw Fault{number, ".contents takes a context number"};
    source_.contentsGiven = true;
  }
  void keywords(const std::string& rest, int number) {
    if (!topic_) throw Fault{number, ".keywords before the first .topic"};
    std::stringstream list(rest);
    for (std::string keyword; std::getline(list, keyword, ';');)
      if (!trim(keyword).empty()) topic_->keywords.push_back(trim(keyword));
  }

  Source& source_;
  Topic* topic_ = nullptr;
  bool paragraphOpen_ = false;
};

void putNumber(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void putText(std::vector<uint8_t>& out, const std::string& text) {
  putNumber(out, uint32_t(text.size()), 2);
  out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> topicRecord(const Topic& topic) {
  std::vector<uint8_t> out;
  putText(out, topic.title);
  putNumber(out, uint32_t(topic.keywords.size()), 2);
  for (const std::string& keyword : topic.keywords) putText(out, keyword);
  putNumber(out, uint32_t(topic.paragraphs.size()), 2);
  for (const auto& runs : topic.paragraphs) {
    putNumber(out, uint32_t(runs.size()), 2);
    for (const Run& run : runs) {
      putNumber(out, run.link ? HELP_RUN_LINK : HELP_RUN_TEXT, 1);
      if (run.link) putNumber(out, run.target, 4);
      putText(out, run.text);
    }
  }
  return out;
}

}  // namespace

bool readSource(const std::string& text, Source* source, std::string* error) {
  *source = {};
  source->topics.reserve(HELP_MAX_TOPICS + 1);  // the parser keeps a pointer to the last topic
  try {
    Parser parser(*source);
    std::stringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      parser.line(line, number);
      if (source->topics.size() > HELP_MAX_TOPICS) throw Fault{number, "too many topics"};
    }
    if (!source->contentsGiven && !source->topics.empty()) source->contents = source->topics.front().context;
    for (const Topic& topic : source->topics) checkLimits(topic);
    checkWhole(*source);
  } catch (const Fault& fault) {
    *error = std::to_string(fault.line) + ": " + fault.what;
    return false;
  }
  return true;
}

std::vector<uint8_t> compile(const Source& source) {
  std::vector<uint8_t> out(sizeof(HELPFILEHEADER));
  std::vector<HELPTOPICENTRY> table;
  for (const Topic& topic : source.topics) {
    std::vector<uint8_t> record = topicRecord(topic);
    table.push_back({topic.context, uint32_t(out.size()), uint32_t(record.size())});
    out.insert(out.end(), record.begin(), record.end());
  }
  uint32_t tableOffset = uint32_t(out.size());
  for (const HELPTOPICENTRY& entry : table) {
    putNumber(out, entry.context, 4);
    putNumber(out, entry.offset, 4);
    putNumber(out, entry.length, 4);
  }
  std::vector<uint8_t> header;
  header.insert(header.end(), HELP_FILE_MAGIC, HELP_FILE_MAGIC + HELP_FILE_MAGIC_SIZE);
  putNumber(header, HELP_FILE_VERSION, 2);
  putNumber(header, uint32_t(table.size()), 2);
  putNumber(header, source.contents, 4);
  putNumber(header, tableOffset, 4);
  std::memcpy(out.data(), header.data(), header.size());
  return out;
}

}  // namespace helpc
