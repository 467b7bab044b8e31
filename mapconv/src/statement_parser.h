// Turns the statements of a keyboard map into script statements.
#pragma once

#include "line_writer.h"
#include "name_tables.h"
#include "token_reader.h"
#include "warnings.h"

namespace mapconv {

class StatementParser {
 public:
  StatementParser(TokenReader& reader, LineWriter& writer, Warnings& warnings);

  // Converts statements until the input ends or a statement is not one of
  // ours (a key assignment without "=" ends the conversion).
  void run();

 private:
  enum class Outcome { done, noMatch, lineError };

  Outcome statement();
  void finishLine();
  Outcome terminalChoice();
  Outcome keyboardId();
  Outcome lockKey();
  Outcome keyAssignment();
  Outcome key(const Token& token);
  Outcome scanCode(const Token& first);
  Outcome functionList();
  Outcome function(const Token& token);
  Outcome keyNotRecognized(const Token& key, const Token& offending);
  Outcome lineSkipped(std::string_view message, const Token& token);

  TokenReader& reader_;
  LineWriter& writer_;
  Warnings& warnings_;
  NameTable functions_;
  OutputLine line_;
};

}  // namespace mapconv
