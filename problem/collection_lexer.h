// The lexer of the collection text: identifiers, one-character lexems and
// meta lines ("//!", "//#", "//@"), with blanks and comments skipped.
#pragma once

#include <string>
#include <vector>

// Every reader takes the cursor by reference and moves it past what it read.
// Failures throw std::string.
std::string NextLexem(const char*& cursor, bool mustExist, bool metaLines);
std::string NextLexemLine(const char*& cursor, bool mustExist, bool metaLines);
std::string ExpectIdentifier(const char*& cursor);
std::string ReadPlacementWord(const char*& cursor);
std::string ReadWord(const char*& cursor);
bool IsClosingBraceNext(const char* cursor);
void SplitAtBlanks(const std::string& text, std::vector<std::string>& parts);

// A piece of file text as a message shows it: up to 60 bytes (not cutting
// a UTF-8 character), then "..." when there was more.
std::string EchoLexem(const std::string& lexem);

bool IsLexemBlank(char c);
bool IsIdentifierStart(char c);
