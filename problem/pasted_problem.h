// Problems copied from web pages of outside problem databases: the record
// read from the pasted lines and its application to the shown position.
#pragma once

#include <string>

#include "board/chessboard.h"

struct TPastedProblem {
    bool m_bRecognised = false;
    std::string m_sFen;
    std::wstring m_sSource;
    int m_nYear = 0;
    int m_nPrize = 0;
    std::wstring m_sReference;
    int m_nMateIn = 0;
};

// The reference key at the end of a description's first line ("P1234567",
// "Y" + a number, or "M" + the word after a colon before a FEN), or empty.
std::wstring ParseDatabaseReference(const std::wstring& text);
TPastedProblem& ParsePastedProblemText(const TChessboard& position, TPastedProblem& record, const std::wstring& text);
bool ParseSourceReference(const std::wstring& line, std::wstring& reference);
void ApplyPastedProblemData(TChessboard& position, const TPastedProblem& record);
