// Splits a keyboard map into tokens, one at a time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace mapconv {

enum class TokenType { quotedString, comment, word, number, equals, endOfLine, endOfFile, error };

struct Token {
  TokenType type = TokenType::endOfLine;
  std::string text;
  int line = 1;  // the input line the token starts on
};

class TokenReader {
 public:
  // Longer tokens are cut to this length; the rest of them is read and
  // dropped, so no input can make a token grow without bound.
  static constexpr std::size_t maxTokenLength = 255;

  explicit TokenReader(std::FILE* input);

  Token read();
  // Re-delivers the last token on the next read.
  void pushBack();
  // Drops the tokens up to and including the next line end, unless the
  // last token read already ended the line.
  void skipRestOfLine();

 private:
  int nextChar();
  int peekChar();
  Token scan();
  void readQuoted(Token& token);
  void readRestOfLine(Token& token);
  void readBare(Token& token);
  void discardRestOfLine();
  static void keep(Token& token, int c);

  std::FILE* input_;
  int peeked_;
  bool peekedValid_ = false;
  bool ended_ = false;
  int line_ = 1;
  Token last_;
  bool pushedBack_ = false;
};

}  // namespace mapconv
