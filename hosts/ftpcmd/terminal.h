// The terminal side of ftpcmd: text out in UTF-8, lines in, and the
// engine's questions answered there (or cancelled without a terminal).
#pragma once

#include <cstdio>
#include <string>

// The engine's code page 1252 as UTF-8.
std::string toUtf8(const std::string& text);
// The same for the terminal, with control characters in caret form (ESC
// as ^[, DEL as ^?) so that text from a server cannot drive the terminal;
// tabs stay, and so do line breaks when asked for (CR LF becomes LF).
std::string shownOnTerminal(const std::string& text, bool lineBreaks = false);
// UTF-8 typed at the terminal as code page 1252 ('?' for what it lacks).
std::string fromUtf8(const std::string& text);

// Reads one line without its line end; false at the end of input.
bool readLine(std::FILE* in, std::string* line);
// With the prompt, line editing and history when interactive.
bool readCommandLine(std::FILE* in, bool interactive, std::string* line);

// Line editing and the history kept in the platform home (ftpcmd_history).
void startLineEditing();
void stopLineEditing();

// Installs the dialog responder that answers boxes on the terminal.
void answerBoxesOnTerminal(bool interactive);

// The terminal's width in characters (80 when unknown).
int terminalColumns();
