// The resource compiler's tokens: words (upper-cased), numbers, strings
// (decoded to code page 1252), commas and '|'.
#pragma once

#include <cctype>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind { Word, Number, String, Comma, Or, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;      // words upper-cased; strings decoded to code page 1252
  std::string spelling;  // a word as the script writes it
  long number = 0;
  int line = 0;
};

// Code points of the bytes 0x80..0x9F in code page 1252 (0 = unassigned).
inline constexpr uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

inline int toCp1252(uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == codePoint) return 0x80 + i;
  return -1;
}

class Lexer {
 public:
  Lexer(std::string text, std::string path) : text_(std::move(text)), path_(std::move(path)) {}

  // Names from #define lines: a word spelled as one of them reads as its
  // number.
  void useDefines(std::map<std::string, long> defines) { defines_ = std::move(defines); }

  Token next() {
    if (hasPushed_) {
      hasPushed_ = false;
      return pushed_;
    }
    skipSpaceAndComments();
    Token token;
    token.line = line_;
    if (pos_ >= text_.size()) return token;
    char c = text_[pos_];
    if (c == ',') {
      ++pos_;
      token.kind = TokenKind::Comma;
    } else if (c == '|') {
      ++pos_;
      token.kind = TokenKind::Or;
    } else if (c == '"') {
      token.kind = TokenKind::String;
      token.text = readString();
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      token.kind = TokenKind::Number;
      token.number = readNumber();
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '{' || c == '}') {
      token.kind = TokenKind::Word;
      size_t start = pos_;
      token.text = readWord();
      token.spelling = text_.substr(start, pos_ - start);
      if (auto defined = defines_.find(token.spelling); defined != defines_.end()) {
        token.kind = TokenKind::Number;
        token.number = defined->second;
      }
    } else {
      fail(std::string("unexpected character '") + c + "'");
    }
    return token;
  }

  // One token of look-ahead: the next call to next() returns it again.
  void pushBack(const Token& token) {
    pushed_ = token;
    hasPushed_ = true;
  }

  [[noreturn]] void fail(const std::string& message) const {
    throw std::runtime_error(path_ + ":" + std::to_string(line_) + ": " + message);
  }

 private:
  void skipSpaceAndComments() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (text_.compare(pos_, 2, "//") == 0) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (text_.compare(pos_, 2, "/*") == 0) {
        size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string::npos) fail("unterminated comment");
        for (size_t i = pos_; i < end; ++i) line_ += text_[i] == '\n';
        pos_ = end + 2;
      } else {
        return;
      }
    }
  }

  std::string readWord() {
    if (text_[pos_] == '{' || text_[pos_] == '}') return text_[pos_++] == '{' ? "BEGIN" : "END";
    std::string word;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
    return word;
  }

  long readNumber() {
    size_t used = 0;
    long value = 0;
    try {
      value = std::stol(text_.substr(pos_, 24), &used, 0);
    } catch (const std::exception&) {
      fail("bad number");
    }
    pos_ += used;
    while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l')) ++pos_;
    return value;
  }

  uint32_t readUtf8() {
    auto byte = static_cast<unsigned char>(text_[pos_++]);
    if (byte < 0x80) return byte;
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
    if (extra < 0) fail("invalid UTF-8 in string");
    uint32_t codePoint = byte & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
      if (pos_ >= text_.size() || (static_cast<unsigned char>(text_[pos_]) & 0xC0) != 0x80)
        fail("invalid UTF-8 in string");
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(text_[pos_++]) & 0x3F);
    }
    return codePoint;
  }

  char readEscape() {
    char c = text_[pos_++];
    switch (c) {
      case 'n': return '\n';
      case 't': return '\t';
      case 'r': return '\r';
      case 'a': return '\a';
      case '0': return '\0';
      case '\\': return '\\';
      case '"': return '"';
      case 'x': {
        std::string digits = text_.substr(pos_, 2);
        size_t used = 0;
        int value = std::stoi(digits, &used, 16);
        pos_ += used;
        return static_cast<char>(value);
      }
      default: fail(std::string("unknown escape \\") + c);
    }
  }

  std::string readString() {
    ++pos_;
    std::string out;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') fail("unterminated string");
      char c = text_[pos_];
      if (c == '"') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {  // "" stands for one quote
          out += '"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        return out;
      }
      if (c == '\\' && pos_ + 1 < text_.size()) {
        ++pos_;
        out += readEscape();
        continue;
      }
      int byte = toCp1252(readUtf8());
      if (byte < 0) fail("character not in code page 1252");
      out += static_cast<char>(byte);
    }
  }

  std::string text_;
  std::string path_;
  std::map<std::string, long> defines_;
  size_t pos_ = 0;
  int line_ = 1;
  Token pushed_;
  bool hasPushed_ = false;
};

// Readers of the statements whose data is a template: they start after the
// type word and return the template's bytes.
std::vector<uint8_t> readDialogTemplate(Lexer& lexer);
std::vector<uint8_t> readMenuTemplate(Lexer& lexer);
std::vector<uint8_t> readAcceleratorTable(Lexer& lexer);
std::vector<uint8_t> readVersionInfo(Lexer& lexer);

}  // namespace rc
