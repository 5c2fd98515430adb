#include "problem/clipboard_entry.h"

#include <cctype>
#include <cstring>

#include "board/chess_exception.h"
#include "platform/text_utils.h"
#include "board/validation.h"
#include "problem/chess_problem.h"
#include "problem/collection_file.h"
#include "problem/collection_lexer.h"
#include "problem/display_services.h"
#include "problem/fen.h"
#include "problem/problem_collection.h"
#include "problem/theme_tags.h"

namespace {

// "After N[*] move(s): " prefixes count plies on from an earlier one.
std::wstring AfterMovesDescription(const std::wstring& description, int pliesAfterRoot)
{
    int p = 0;
    std::wstring rest = description;
    const size_t after = description.find(L"After ");
    if (after != std::wstring::npos) {
        size_t i = after + 6;
        int t = 0;
        bool digits = false;
        while (i < description.size() && iswdigit(description[i]) && t < 100000) {
            t = t * 10 + (description[i] - L'0');
            digits = true;
            ++i;
        }
        bool star = false;
        if (digits && i < description.size() && description[i] == L'*') {
            star = true;
            ++i;
        }
        const size_t a = description.find(L" move(s): ", i);
        const size_t b = description.find(L" moves: ", i);
        size_t end = std::wstring::npos;
        size_t length = 0;
        if (a == i && (b != i)) {
            end = a;
            length = 10;
        } else if (b == i) {
            end = b;
            length = 8;
        }
        if (digits && end != std::wstring::npos) {
            p = star ? 2 * t - 1 : 2 * t;
            rest = description.substr(end + length);
        }
    }
    const int c = pliesAfterRoot + p;
    return L"After " + std::to_wstring((c + 1) / 2) + (c % 2 ? L"*" : L"") + L" move(s): " + rest;
}

}  // namespace

std::wstring& WriteProblemEntry(const TChessboard& position, std::wstring& out, bool withVariants, unsigned labelMode,
                                bool withTags)
{
    const TChessProblem& problem = *position.m_pProblem;
    std::wstring description = position.m_nMoves == position.m_nRootMoves
                                   ? problem.m_sDescription
                                   : AfterMovesDescription(problem.m_sDescription, position.m_nRootMoves - position.m_nMoves);
    if (description.size() > 512)
        description.resize(512);
    out = L"#" + std::to_wstring(position.m_nMoves / 2 + 1) + L"\n";
    if (withTags) {
        std::wstring tags;
        out += WriteTagsBlock(problem, tags);
    }
    if (withVariants && position.m_nMoves == position.m_nRootMoves) {
        std::wstring variants;
        out += WriteVariantsBlock(problem.m_Variants, variants, labelMode);
        if (!problem.m_SortIndications[0].Empty())
            out += L"//@SortIndications: " + ToWide(SortIndicationsText(problem.m_SortIndications[0], true)) + L"\n";
    }
    out += L"{  Description: " + description + L"\n";
    out += L"  FEN: " + ToWide(PositionToFenString(position, true)) + L"\n";
    out += L"}";
    return out;
}

std::wstring WriteProblemEntryText(uint16_t pliesPlayed, uint16_t pliesLeft, const std::wstring& description)
{
    try {
        TChessProblem problem;
        problem.m_sDescription = L"After " + std::to_wstring((pliesPlayed + 1) / 2) + (pliesLeft % 2 == 0 ? L"*" : L"") +
                                 L" move(s): " + description;
        problem.m_nStipulationPlies = problem.m_nPlies = static_cast<uint16_t>(pliesLeft | 1);
        TChessboard& start = *problem.m_pStartBoard;
        start.m_nMoves = start.m_nRootMoves = pliesLeft;
        std::memcpy(start.m_Squares, ShownAnalysisSquares, 64);
        std::wstring out;
        return WriteProblemEntry(start, out, true, 0, true);
    } catch (...) {
        return std::wstring();
    }
}

std::wstring& ReadProblemEntry(TChessboard& position, std::wstring& description, const std::string& entry)
{
    const std::string text = entry;
    uint8_t savedSquares[64];
    std::memcpy(savedSquares, position.m_Squares, 64);
    const uint16_t savedMoves = position.m_nMoves, savedRoot = position.m_nRootMoves;
    TChessProblem* problem = position.m_pProblem;
    std::set<std::wstring> savedTags;
    TVariantMap savedVariants;
    TSortIndications savedIndications;
    if (problem) {
        savedTags = problem->m_sTags;
        savedVariants = problem->m_Variants;
        savedIndications = problem->m_SortIndications[0];
        problem->m_sTags.clear();
        problem->m_Variants.clear();
        problem->m_SortIndications[0].m_mByMove.clear();
    }
    auto restore = [&]() {
        std::memcpy(position.m_Squares, savedSquares, 64);
        position.m_nMoves = savedMoves;
        position.m_nRootMoves = savedRoot;
        if (problem) {
            problem->m_sTags = savedTags;
            problem->m_Variants = savedVariants;
            problem->m_SortIndications[0] = savedIndications;
        }
    };
    try {
        description.clear();
        std::memset(position.m_Squares, 0, 64);
        const char* cursor = text.c_str();
        if (NextLexemLine(cursor, true, false) != "#")
            throw std::wstring(SelectLanguageText(L"Niepoprawny opis szachownicy", L"Invalid chessboard definition",
                                                  L"Недійсне визначення шахової дошки"));
        const std::string movesText = ExpectIdentifier(cursor);
        int n = 0;
        for (char c : movesText) {
            if (c < '0' || c > '9' || n > 299)
                break;
            n = n * 10 + (c - '0');
        }
        if (n < 1 || n > 299)
            throw std::string("Stipulation out of range (#1 to #299): ") + EchoLexem(movesText);
        position.m_nMoves = position.m_nRootMoves = static_cast<uint16_t>(2 * n - 1);
        std::string lexem = NextLexemLine(cursor, true, problem != nullptr);
        if (problem)
            lexem = ReadMetaBlocks(*problem, cursor, lexem, true, true);
        if (lexem != "{")
            throw std::string("Opening bracket expected.");
        std::string keyword = UpperCase(NextLexemLine(cursor, true, false));
        if (keyword == "D" || keyword == "DESC" || keyword == "DESCRIPTION") {
            if (NextLexemLine(cursor, true, false) != ":")
                throw std::string("Colon ':' expected after description identifier.");
            const char* end = cursor;
            while (*end && *end != '\r' && *end != '\n')
                ++end;
            description = TrimCharW(ToWide(std::string(cursor, end)), L' ');
            const char* lineFeed = std::strchr(end, '\n');
            if (!lineFeed)
                throw std::string("Invalid data");
            cursor = lineFeed + 1;
            keyword = UpperCase(NextLexemLine(cursor, true, false));
        }
        if (keyword == "FEN") {
            if (NextLexemLine(cursor, true, false) != ":")
                throw std::string("Colon ':' expected after FEN identifier.");
            const std::string word = ReadPlacementWord(cursor);
            uint8_t squares[64];
            if (word.empty() || !ReadPlacementSquares(word, squares))
                throw std::string("Improper FEN code");
            std::memcpy(position.m_Squares, squares, 64);
        } else if (keyword == "W" || keyword == "WH" || keyword == "WHITE") {
            const std::string piece = ReadPieceLists(position, cursor, false);
            // The lexem after Black's last piece must close the entry.
            if (piece != "}")
                throw std::string("Closing bracket expected.");
            cursor = nullptr;
        } else {
            throw std::string("White figures identifier expected (W, WH or WHITE).");
        }
        if (cursor && NextLexemLine(cursor, true, false) != "}")
            throw std::string("Closing bracket expected.");
        ValidatePosition(position, true);
        if (problem) {
            problem->SetMateInN(position.m_nRootMoves / 2 + 1);
            StartRegisterSetStartPosition(problem->m_StartRegister, position, nullptr);
        }
    } catch (...) {
        restore();
        throw;
    }
    return description;
}
