#include "token_reader.h"

namespace mapconv {
namespace {

constexpr int endOfInput = EOF;
constexpr int ctrlZ = 0x1A;

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

TokenReader::TokenReader(std::FILE* input) : input_(input), peeked_(endOfInput) {}

// Reads the way the maps' own DOS text mode did: CR LF is one line end and
// Ctrl-Z ends the input, so maps copied over unchanged read the same.
int TokenReader::nextChar() {
  if (peekedValid_) {
    peekedValid_ = false;
    return peeked_;
  }
  if (ended_) return endOfInput;
  int c = std::getc(input_);
  if (c == '\r') {
    int after = std::getc(input_);
    if (after == '\n') return '\n';
    if (after != endOfInput) std::ungetc(after, input_);
  }
  if (c == endOfInput || c == ctrlZ) {
    ended_ = true;
    return endOfInput;
  }
  return c;
}

int TokenReader::peekChar() {
  if (!peekedValid_) {
    peeked_ = nextChar();
    peekedValid_ = true;
  }
  return peeked_;
}

Token TokenReader::read() {
  if (pushedBack_) {
    pushedBack_ = false;
    if (last_.type == TokenType::endOfLine) ++line_;
    return last_;
  }
  last_ = scan();
  return last_;
}

void TokenReader::pushBack() {
  pushedBack_ = true;
  if (last_.type == TokenType::endOfLine) --line_;
}

void TokenReader::skipRestOfLine() {
  if (!pushedBack_ && (last_.type == TokenType::endOfLine || last_.type == TokenType::endOfFile)) return;
  for (;;) {
    TokenType type = read().type;
    if (type == TokenType::endOfLine) return;
    if (type == TokenType::endOfFile) {
      pushBack();
      return;
    }
  }
}

Token TokenReader::scan() {
  for (;;) {
    int c = nextChar();
    while (isBlank(c)) c = nextChar();
    Token token;
    token.line = line_;
    if (c == endOfInput) {
      token.type = TokenType::endOfFile;
      return token;
    }
    if (c == '&') {
      discardRestOfLine();
      continue;
    }
    keep(token, c);
    switch (c) {
      case '\n':
        token.text.clear();
        token.type = TokenType::endOfLine;
        ++line_;
        break;
      case '"': readQuoted(token); break;
      case ';':
        token.type = TokenType::comment;
        readRestOfLine(token);
        break;
      case '=': token.type = TokenType::equals; break;
      default:
        token.type = isDigit(c) ? TokenType::number : TokenType::word;
        readBare(token);
        break;
    }
    return token;
  }
}

// An open string runs to the line end and takes it along; only the end of
// the input inside a string is an error.
void TokenReader::readQuoted(Token& token) {
  token.type = TokenType::quotedString;
  for (;;) {
    int c = nextChar();
    if (c == endOfInput) {
      token.type = TokenType::error;
      return;
    }
    keep(token, c);
    if (c == '"') return;
    if (c == '\n') {
      ++line_;
      return;
    }
  }
}

// The line end stays in the input: it still ends the statement.
void TokenReader::readRestOfLine(Token& token) {
  while (peekChar() != endOfInput && peekChar() != '\n') keep(token, nextChar());
}

void TokenReader::readBare(Token& token) {
  while (peekChar() != endOfInput && peekChar() != '\n' && !isBlank(peekChar())) keep(token, nextChar());
}

void TokenReader::discardRestOfLine() {
  int c = nextChar();
  while (c != endOfInput && c != '\n') c = nextChar();
  if (c == '\n') ++line_;
}

void TokenReader::keep(Token& token, int c) {
  if (token.text.size() < maxTokenLength) token.text.push_back(static_cast<char>(c));
}

}  // namespace mapconv
