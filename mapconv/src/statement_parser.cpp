#include "statement_parser.h"

#include <string>

#include "messages.h"

namespace mapconv {
namespace {

constexpr std::size_t functionColumn = 25;

bool isWord(const Token& token, std::string_view word) {
  return token.type == TokenType::word && equalsIgnoringCase(token.text, word);
}

bool endsLine(const Token& token) {
  return token.type == TokenType::endOfLine || token.type == TokenType::endOfFile || token.type == TokenType::error;
}

bool isSingleUpperCaseLetter(std::string_view name) { return name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z'; }

std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string out(a);
  out.append(b);
  out.append(c);
  return out;
}

}  // namespace

StatementParser::StatementParser(TokenReader& reader, LineWriter& writer, Warnings& warnings)
    : reader_(reader), writer_(writer), warnings_(warnings), functions_(vtFunctions()) {}

void StatementParser::run() {
  for (;;) {
    line_.clear();
    Token first = reader_.read();
    if (first.type == TokenType::endOfFile) return;
    if (first.type == TokenType::endOfLine) {
      writer_.write(line_, first.line);
      continue;
    }
    Outcome outcome = Outcome::done;
    if (first.type == TokenType::comment) {
      line_.put(first.text);
    } else {
      reader_.pushBack();
      outcome = statement();
    }
    if (outcome == Outcome::noMatch) return;
    if (outcome == Outcome::lineError) {
      reader_.skipRestOfLine();
      continue;
    }
    finishLine();
  }
}

// The forms are tried in order on the same first token; each of the first
// three knows its keyword from that token alone and gives it back otherwise.
StatementParser::Outcome StatementParser::statement() {
  for (auto form : {&StatementParser::terminalChoice, &StatementParser::keyboardId, &StatementParser::lockKey,
                    &StatementParser::keyAssignment}) {
    line_.clear();
    Outcome outcome = (this->*form)();
    if (outcome != Outcome::noMatch) return outcome;
  }
  return Outcome::noMatch;
}

// A trailing comment is dropped. The line is written when the input line
// ends here, and also when the input does, so that a map whose last line
// has no line end keeps that line. Anything else is left to be read as the
// next statement.
void StatementParser::finishLine() {
  Token next = reader_.read();
  if (next.type == TokenType::comment) next = reader_.read();
  if (next.type == TokenType::endOfLine || next.type == TokenType::endOfFile) {
    writer_.write(line_, next.line);
  } else if (next.type != TokenType::error) {
    reader_.pushBack();
  }
}

// Only HP changes the table, and for the rest of the file; whatever else
// follows TERM on its line is read and ignored.
StatementParser::Outcome StatementParser::terminalChoice() {
  Token keyword = reader_.read();
  if (!isWord(keyword, "TERM")) {
    reader_.pushBack();
    return Outcome::noMatch;
  }
  bool equals = false;
  int position = 0;
  for (Token token = reader_.read(); !endsLine(token); token = reader_.read(), ++position) {
    if (position == 0) equals = token.type == TokenType::equals;
    if (position == 1 && equals && isWord(token, "HP")) functions_ = hpFunctions();
  }
  reader_.pushBack();
  return Outcome::done;
}

StatementParser::Outcome StatementParser::keyboardId() {
  Token keyword = reader_.read();
  if (!isWord(keyword, "KEYBOARD-ID")) {
    reader_.pushBack();
    return Outcome::noMatch;
  }
  Token equals = reader_.read();
  if (equals.type != TokenType::equals) return keyNotRecognized(keyword, equals);
  Token id = reader_.read();
  if (id.type != TokenType::word && id.type != TokenType::number) return keyNotRecognized(keyword, id);
  return Outcome::done;
}

StatementParser::Outcome StatementParser::lockKey() {
  Token keyword = reader_.read();
  if (!isWord(keyword, "SET")) {
    reader_.pushBack();
    return Outcome::noMatch;
  }
  Token lock = reader_.read();
  if (!isWord(lock, "NUM-LOCK") && !isWord(lock, "CAPS-LOCK")) return keyNotRecognized(keyword, lock);
  Token state = reader_.read();
  bool on = isWord(state, "ON");
  if (!on && !isWord(state, "OFF")) return keyNotRecognized(keyword, state);
  line_.put(joined("SET ", lock.text, on ? " YES" : " NO"));
  return Outcome::done;
}

StatementParser::Outcome StatementParser::keyAssignment() {
  line_.put("KEYMAP ");
  Token token = reader_.read();
  for (const ShiftRow* shift; token.type == TokenType::word && (shift = findShiftState(token.text)) != nullptr;
       token = reader_.read()) {
    line_.put(shift->script);
    if (shift->note == ShiftNote::converted) {
      warnings_.warn(token.line, text::format(text::shiftConverted, {token.text, shift->script}));
    } else if (shift->note == ShiftNote::ignored) {
      warnings_.warn(token.line, text::format(text::shiftIgnored, {token.text}));
    }
  }
  Outcome outcome = key(token);
  if (outcome != Outcome::done) return outcome;
  line_.padTo(functionColumn);
  Token equals = reader_.read();
  if (equals.type == TokenType::error) return Outcome::lineError;
  if (equals.type != TokenType::equals) return Outcome::noMatch;
  line_.put("TO ");
  return functionList();
}

StatementParser::Outcome StatementParser::key(const Token& token) {
  if (token.type == TokenType::number) return scanCode(token);
  const NameRow* row = token.type == TokenType::word ? findName(keyNames(), token.text) : nullptr;
  if (row == nullptr) {
    if (token.type == TokenType::error) return Outcome::lineError;
    return lineSkipped(text::format(text::keyUnknown, {token.text}), token);
  }
  if (row->script.empty()) return lineSkipped(text::format(text::keyUnsupported, {token.text}), token);
  line_.put(joined(isSingleUpperCaseLetter(token.text) ? "Shift+" : "", row->script, " "));
  return Outcome::done;
}

// The map gives only the scan code; the script wants a key name, so a
// placeholder is written and the user is told to finish the statement.
StatementParser::Outcome StatementParser::scanCode(const Token& first) {
  line_.put("(name of ");
  std::string closing = first.text;
  Token token = reader_.read();
  if (token.type == TokenType::number) {
    line_.put(joined(first.text, " "));
    closing = token.text;
    token = reader_.read();
  }
  for (; token.type == TokenType::word; token = reader_.read()) {
    if (equalsIgnoringCase(token.text, "E0-PREFIXED")) {
      line_.put("EXTENDED ");
    } else if (equalsIgnoringCase(token.text, "E1-CTRL-PREFIXED")) {
      return lineSkipped(text::e1Unsupported, token);
    }
  }
  reader_.pushBack();
  line_.put(joined(closing, ")"));
  warnings_.warn(token.line, text::scanCodeIncomplete);
  return Outcome::done;
}

StatementParser::Outcome StatementParser::functionList() {
  for (int count = 0;; ++count) {
    Token token = reader_.read();
    switch (token.type) {
      case TokenType::quotedString: line_.put(joined(token.text, " ")); break;
      case TokenType::number: line_.put(joined("\"^(", token.text, ")\" ")); break;
      case TokenType::word:
        if (Outcome outcome = function(token); outcome != Outcome::done) return outcome;
        break;
      case TokenType::error: return Outcome::lineError;
      default:
        // "=" with nothing after it is a problem with the line like any
        // other, so it gets a warning rather than a silent skip.
        if (count == 0) return lineSkipped(text::format(text::functionUnknown, {token.text}), token);
        reader_.pushBack();
        return Outcome::done;
    }
  }
}

StatementParser::Outcome StatementParser::function(const Token& token) {
  const NameRow* row = findName(functions_, token.text);
  if (row == nullptr) return lineSkipped(text::format(text::functionUnknown, {token.text}), token);
  if (row->script.empty()) return lineSkipped(text::format(text::functionUnsupported, {token.text}), token);
  std::string_view command = row->script;
  // The command line takes an optional string to run; without one the
  // function only opens the command window.
  if (equalsIgnoringCase(command, "QCL")) {
    bool withString = reader_.read().type == TokenType::quotedString;
    reader_.pushBack();
    if (!withString) command = "WindowCommandWindow";
  }
  line_.put(joined(command, " "));
  return Outcome::done;
}

// A malformed SET or KEYBOARD-ID statement is what the key assignment would
// make of it: its keyword is not a key.
StatementParser::Outcome StatementParser::keyNotRecognized(const Token& key, const Token& offending) {
  if (offending.type == TokenType::error) return Outcome::lineError;
  return lineSkipped(text::format(text::keyUnknown, {key.text}), key);
}

StatementParser::Outcome StatementParser::lineSkipped(std::string_view message, const Token& token) {
  warnings_.warn(token.line, message);
  return Outcome::lineError;
}

}  // namespace mapconv
