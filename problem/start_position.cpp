#include "problem/start_position.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/chess_exception.h"
#include "platform/text_utils.h"
#include "board/validation.h"
#include "problem/chess_problem.h"
#include "problem/collection_lexer.h"
#include "problem/heuristic_names.h"
#include "problem/options.h"
#include "problem/problem_collection.h"

namespace {

void TransformStart(TChessProblem& problem, const uint8_t squares[64])
{
    TChessboard& start = *problem.m_pStartBoard;
    std::memcpy(start.m_Squares, squares, 64);
    try {
        ValidatePosition(start, true);
    } catch (const ChessException&) {
        // The transformed position stays, valid or not.
    }
    StartRegisterSetStartPosition(problem.m_StartRegister, start, nullptr);
}

}  // namespace

void ValidateStartPosition(TChessboard& position, uint16_t plies, bool reset, const TChessboard* count)
{
    position.m_nMoves = position.m_nRootMoves = plies;
    ValidatePosition(position, reset);
    // Validation leaves the checkers of both kings in the record.
    if ((plies & 1) && position.m_nBlackKingChecker >= 0)
        throw ChessException("Black king cannot be checked in the mate task starting postition.");
    if (!(plies & 1) && position.m_nWhiteKingChecker >= 0)
        throw ChessException("White king cannot be checked in the mate-defence task starting postition.");
    TChessProblem* problem = position.m_pProblem;
    if (!problem)
        return;
    problem->m_fProgressPercent.store(0.0f);
    problem->m_nNodes.store(0);
    problem->m_nCreditedNodes.store(0);
    const TChessboard& c = count ? *count : position;
    int pieces = 0, pawns = 0, whitePieces = 0, whitePawns = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = c.m_Squares[s];
        if (!code)
            continue;
        const bool pawn = PieceKind(code) == KIND_PAWN;
        const bool white = IsWhitePiece(code);
        (pawn ? pawns : pieces)++;
        if (white)
            (pawn ? whitePawns : whitePieces)++;
    }
    problem->m_nStartPieces = static_cast<uint8_t>(pieces);
    problem->m_nStartPawns = static_cast<uint8_t>(pawns);
    problem->m_nStartWhitePieces = static_cast<uint8_t>(whitePieces);
    problem->m_nStartWhitePawns = static_cast<uint8_t>(whitePawns);
    problem->m_nStartBlackPieces = static_cast<uint8_t>(pieces - whitePieces);
    problem->m_nStartBlackPawns = static_cast<uint8_t>(pawns - whitePawns);
    problem->m_nStartMen = static_cast<uint8_t>(pieces + pawns);
    problem->m_nStartWhiteMen = static_cast<uint8_t>(whitePieces + whitePawns);
    problem->m_nStartBlackMen = static_cast<uint8_t>(pieces + pawns - whitePieces - whitePawns);
    problem->m_nStartBlackQueens = c.m_nBlackQueens;
}

bool ConfirmManyQueens(const TChessProblem& problem, bool withWindow)
{
    const TChessboard& start = *problem.m_pStartBoard;
    int whitePawnsQueens = 0, blackPawnsQueens = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = start.m_Squares[s];
        if (code == WP || code == WQ)
            ++whitePawnsQueens;
        if (code == BP || code == BQ)
            ++blackPawnsQueens;
    }
    if (whitePawnsQueens <= 9 && blackPawnsQueens <= 9)
        return true;
    const wchar_t* note = SelectLanguageText(
        L"Uwaga: Na szachownicy znajduje się więcej niż 9 hetmanów i pionków tego samego koloru. Program jest "
        L"przystosowany do analizy pozycji, w których możliwych jest nie więcej niż 218 posunięć; w przeciwnym "
        L"razie jego zachowanie może być nieprzewidywalne.",
        L"Note: There are more than 9 queens and pawns of the same color. Program is able to properly handle only "
        L"legal positions (in which no more than 218 moves are possible); otherwise its behaviour may be "
        L"unpredictable.",
        L"Примітка: існує більше 9 ферзів і пішаків одного кольору. Програма здатна правильно обробляти тільки "
        L"легальні позиції (в яких можливо не більше 218 ходів); інакше його поведінка може бути непередбачуваною.");
    if (withWindow && problem.m_pfnQuestion) {
        const std::wstring text = std::wstring(note) + SelectLanguageText(L"\nCzy mimo to chcesz kontynuować?",
                                                                          L"\nDo you want to continue anyway?",
                                                                          L"\nВи все одно хочете продовжити?");
        return problem.m_pfnQuestion(text.c_str(), SelectLanguageText(L"Pytanie", L"Question", L"Питання")) != 0;
    }
    std::printf("\n%s\n", ToNarrow(note).c_str());
    return true;
}

uint64_t GetPromotionPositionTypeKey(TChessboard& position)
{
    int counts[2][5] = {};  // [colour][Q R B N P]
    int whiteKings = 0, blackKings = 0, promotionPawns = 0;
    bool whitePromotes = false;
    auto index = [](uint8_t kind) {
        switch (kind) {
        case KIND_QUEEN: return 0;
        case KIND_ROOK: return 1;
        case KIND_BISHOP: return 2;
        case KIND_KNIGHT: return 3;
        default: return 4;
        }
    };
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = position.m_Squares[s];
        if (!code)
            continue;
        const int rank = SquareRank(s);
        if (code == WP && rank == 0)
            throw ChessException("White pawn cannot be located on first line");
        if (code == BP && rank == 7)
            throw ChessException("Black pawn cannot be located on 8th line");
        if ((code == WP && rank == 7) || (code == BP && rank == 0)) {
            ++promotionPawns;
            whitePromotes = code == WP;
            continue;
        }
        if (code == WK) {
            ++whiteKings;
            continue;
        }
        if (code == BK) {
            ++blackKings;
            continue;
        }
        ++counts[IsWhitePiece(code) ? 0 : 1][index(PieceKind(code))];
    }
    position.m_nWhiteQueens = static_cast<uint8_t>(counts[0][0]);
    position.m_nWhiteRooks = static_cast<uint8_t>(counts[0][1]);
    position.m_nWhiteBishops = static_cast<uint8_t>(counts[0][2]);
    position.m_nWhiteKnights = static_cast<uint8_t>(counts[0][3]);
    position.m_nWhitePawns = static_cast<uint8_t>(counts[0][4]);
    position.m_nBlackQueens = static_cast<uint8_t>(counts[1][0]);
    position.m_nBlackRooks = static_cast<uint8_t>(counts[1][1]);
    position.m_nBlackBishops = static_cast<uint8_t>(counts[1][2]);
    position.m_nBlackKnights = static_cast<uint8_t>(counts[1][3]);
    position.m_nBlackPawns = static_cast<uint8_t>(counts[1][4]);
    if (promotionPawns != 1)
        throw ChessException("Improper number of pawns on promotion square");
    if (whiteKings != 1 || blackKings != 1)
        throw ChessException("Improper number of kings");
    uint64_t key = 0;
    for (int colour = 0; colour < 2; ++colour) {
        for (int k = 0; k < 5; ++k)
            for (int n = 0; n < counts[colour][k]; ++n)
                key = key * 16 + static_cast<uint64_t>(colour * 5 + k + 1);
        if (colour == 0 && whitePromotes)
            key = key * 16 + 11;
        if (colour == 1 && !whitePromotes)
            key = key * 16 + 12;
    }
    return key * 2;
}

void SwapStartColours(TChessProblem& problem)
{
    uint8_t squares[64] = {};
    const uint8_t* from = problem.m_pStartBoard->m_Squares;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = from[s];
        const int target = MakeSquare(SquareFile(s), 7 - SquareRank(s));
        squares[target] = code ? static_cast<uint8_t>((code & 0x3F) | (IsWhitePiece(code) ? BLACK : WHITE)) : 0;
    }
    TransformStart(problem, squares);
    problem.m_sDescription = L"B&Wh.swapped: " + problem.m_sDescription;
}

void ShiftStartPosition(TChessProblem& problem, int direction)
{
    uint8_t squares[64] = {};
    const uint8_t* from = problem.m_pStartBoard->m_Squares;
    const int df = direction == 1 ? 1 : direction == -1 ? -1 : 0;
    const int dr = direction == 8 ? 1 : direction == -8 ? -1 : 0;
    for (int s = 0; s < 64; ++s) {
        const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
        if (from[s] && IsOnBoard(f, r))
            squares[MakeSquare(f, r)] = from[s];
    }
    TransformStart(problem, squares);
}

void RotateStartPosition(TChessProblem& problem)
{
    uint8_t squares[64] = {};
    const uint8_t* from = problem.m_pStartBoard->m_Squares;
    for (int s = 0; s < 64; ++s)
        squares[MakeSquare(SquareRank(s), 7 - SquareFile(s))] = from[s];
    TransformStart(problem, squares);

    std::wstring& description = problem.m_sDescription;
    const std::wstring prefix = L"Rotated ";
    long n = -1;
    if (description.compare(0, prefix.size(), prefix) == 0) {
        size_t i = prefix.size();
        long value = 0;
        bool digits = false;
        while (i < description.size() && description[i] >= L'0' && description[i] <= L'9' && value < 100000) {
            value = value * 10 + (description[i] - L'0');
            digits = true;
            ++i;
        }
        if (digits && i < description.size() && description[i] == L'°')
            n = value;
    }
    if (description.compare(0, prefix.size(), prefix) != 0 || n < 0 || n % 90 != 0) {
        description = L"Rotated 90°: " + description;
        return;
    }
    const size_t colon = description.find(L": ");
    if (colon == std::wstring::npos)
        return;
    const std::wstring rest = description.substr(colon + 2);
    description = n == 270 ? rest : L"Rotated " + std::to_wstring(n + 90) + L"°: " + rest;
}

std::wstring DuplicatePositionText(int32_t number)
{
    const auto& problems = TheProblemCollection.m_Problems;
    const auto it = problems.find(number);
    if (it == problems.end())
        return std::wstring();
    const uint8_t* squares = it->second->m_pStartBoard->m_Squares;
    for (const auto& [other, problem] : problems) {
        if (other == number)
            continue;
        if (std::memcmp(problem->m_pStartBoard->m_Squares, squares, 64) == 0)
            return std::to_wstring(other) + L". #" + std::to_wstring((problem->m_nStipulationPlies + 1) / 2) + L" " +
                   problem->m_sDescription;
    }
    return std::wstring();
}

TSmallByteSet& ParseSetOfSquares(TSmallByteSet& set, const std::string& text)
{
    set.Clear();
    auto fail = [&]() { throw std::string("Error in ParseSetOfSquares: ") + EchoLexem(text); };
    auto isSeparator = [](unsigned char c) {
        return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == 0xA0 || c == ',';
    };
    size_t i = 0;
    bool endsWithSeparator = false;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (isSeparator(c)) {
            endsWithSeparator = true;
            ++i;
            continue;
        }
        endsWithSeparator = false;
        if (!std::isalpha(c) || i + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1])))
            fail();
        const int file = std::tolower(c) - 'a';
        const int rank = text[i + 1] - '1';
        if (!IsOnBoard(file, rank))
            fail();
        // A set holds 23 squares; more are refused rather than dropped.
        if (!set.Add(static_cast<uint8_t>(MakeSquare(file, rank))))
            fail();
        i += 2;
    }
    if (endsWithSeparator)
        fail();
    return set;
}

int64_t HeuristicBitByName(const std::string& name)
{
    auto upper = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string wanted = upper(name);
    for (int i = 0; i < 32; ++i)
        if (upper(GetSpecialHeuristicName(1u << i)) == wanted)
            return static_cast<int64_t>(1u << i);
    return -1;
}
