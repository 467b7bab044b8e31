#include "shell/help_layout.h"

#include <algorithm>

namespace platform::help {
namespace {

// A word with the space before it (if any) and the run it belongs to.
struct Word {
  std::string text;
  bool spaceBefore = false;
  bool breakBefore = false;  // a forced line break comes first
  int link = -1;
};

std::vector<Word> wordsOf(const Paragraph& paragraph, std::vector<DWORD>& links) {
  std::vector<Word> words;
  bool space = false;
  bool lineBreak = false;
  for (const Run& run : paragraph.runs) {
    int link = -1;
    if (run.link) {
      link = int(links.size());
      links.push_back(run.target);
    }
    std::string current;
    auto flush = [&] {
      if (current.empty()) return;
      words.push_back({current, space && !words.empty(), lineBreak, link});
      current.clear();
      space = lineBreak = false;
    };
    for (char c : run.text) {
      if (c == ' ' || c == '\t') {
        flush();
        space = true;
      } else if (c == '\n') {
        flush();
        lineBreak = true;
      } else {
        current += c;
      }
    }
    flush();
  }
  return words;
}

class LineBuilder {
 public:
  LineBuilder(HDC dc, Layout& layout, int left, int right) : dc_(dc), layout_(layout), left_(left), right_(right) {}

  void start(int y) {
    y_ = y;
    x_ = left_;
    lineHeight_ = 0;
    first_ = layout_.pieces.size();
  }
  // Places a word with the current font; wraps before it when it does not fit.
  void place(const Word& word, bool title) {
    int space = word.spaceBefore ? extent(" ") : 0;
    int width = extent(word.text);
    if (word.breakBefore || (x_ > left_ && x_ + space + width > right_)) {
      newLine();
      space = 0;
    }
    Piece* last = layout_.pieces.size() > first_ ? &layout_.pieces.back() : nullptr;
    if (last && last->link == word.link && last->title == title && x_ > left_) {
      last->text += std::string(space ? " " : "") + word.text;
      last->width = x_ + space + width - last->x;
    } else {
      layout_.pieces.push_back({x_ + space, y_, width, height(), word.text, title, word.link});
    }
    x_ += space + width;
    lineHeight_ = std::max(lineHeight_, height());
  }
  // Ends the current line; returns the y below it.
  int finish() {
    newLine();
    return y_;
  }

 private:
  int extent(const std::string& text) {
    SIZE size{};
    GetTextExtentPoint(dc_, text.data(), int(text.size()), &size);
    return size.cx;
  }
  int height() {
    TEXTMETRIC metrics{};
    GetTextMetrics(dc_, &metrics);
    return metrics.tmHeight + metrics.tmExternalLeading;
  }
  void newLine() {
    int h = lineHeight_ ? lineHeight_ : height();
    for (size_t i = first_; i < layout_.pieces.size(); ++i) layout_.pieces[i].height = h;
    y_ += h;
    x_ = left_;
    lineHeight_ = 0;
    first_ = layout_.pieces.size();
  }

  HDC dc_;
  Layout& layout_;
  int left_;
  int right_;
  int x_ = 0;
  int y_ = 0;
  int lineHeight_ = 0;
  size_t first_ = 0;
};

}  // namespace

Layout layoutTopic(HDC dc, const Topic& topic, int width, int margin, const LayoutFonts& fonts) {
  Layout layout;
  LineBuilder lines(dc, layout, margin, std::max(margin + 1, width - margin));
  HGDIOBJ previous = SelectObject(dc, fonts.title);
  lines.start(margin);
  Paragraph title{{Run{false, 0, topic.title}}};
  std::vector<DWORD> none;
  for (const Word& word : wordsOf(title, none)) lines.place(word, true);
  int y = lines.finish();
  for (const Paragraph& paragraph : topic.paragraphs) {
    SelectObject(dc, fonts.text);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    y += metrics.tmHeight / 2;  // paragraphs stand apart by half a line
    lines.start(y);
    for (const Word& word : wordsOf(paragraph, layout.links)) {
      SelectObject(dc, word.link >= 0 ? fonts.link : fonts.text);
      lines.place(word, false);
    }
    y = lines.finish();
  }
  SelectObject(dc, previous);
  layout.height = y + margin;
  return layout;
}

}  // namespace platform::help
