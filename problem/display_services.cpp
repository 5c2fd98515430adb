// The least of the window's move display that the problem code needs: moves
// played from text with the analysis makers, the text of a last move, and
// the terminal tests behind a variant's suffixes.
#include "problem/display_services.h"

#include <cstring>

#include "board/chess_exception.h"
#include "board/move_makers.h"
#include "board/notation.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "problem/mate_kind.h"
#include "problem/move_text.h"

uint8_t ShownAnalysisSquares[64] = {};

namespace {

// Positions at the end of the ply stack cannot take another move.
bool CanTakeMove(const TChessboard& position)
{
    return position.m_pSearchData && position.m_nMoves > 0 && position.m_nMoves < PLY_STACK_SIZE;
}

uint8_t MakeForAnalysis(TChessboard& next, TMove* move)
{
    return next.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(next, move) : MakeBlackMoveForAnalysis(next, move, 0);
}

// Tries the moves on a scratch copy with a search data of its own, so that
// neither the caller's ply stack nor a position without plies left stands in
// the way.
bool HasLegalMove(const TChessboard& position)
{
    TOwnedChessboard scratch(true);
    TSearchLine* data = scratch->m_pSearchData;
    std::memcpy(static_cast<void*>(scratch.get()), &position, sizeof(TChessboard));
    scratch->m_pSearchData = data;
    if (position.m_pSearchData) {
        data->m_pRootBoard = position.m_pSearchData->m_pRootBoard;
        data->m_pStartBoard = position.m_pSearchData->m_pStartBoard;
    }
    scratch->m_nMoves = position.IsWhiteToMove() ? 3 : 2;
    TMove moves[MAX_MOVES];
    const bool any = GenerateLegalMoves(*scratch, moves, MAX_MOVES) > 0;
    // The scratch record releases its own search data, not the caller's.
    scratch->m_pSearchData = data;
    return any;
}

bool IsInCheck(const TChessboard& position)
{
    return position.IsWhiteToMove() ? position.m_nWhiteKingChecker >= 0 : position.m_nBlackKingChecker >= 0;
}

}  // namespace

TChessboard* MakeMove(const TChessboard* position, const char* moveText)
{
    if (position && !position->m_pParent)
        EnsureSearchLine(const_cast<TChessboard&>(*position));  // a light start record
    if (!position || !moveText || !CanTakeMove(*position))
        return nullptr;
    // Short notation is turned into long notation first; every failure of
    // the reading gives no position.
    std::string text = moveText;
    try {
        if (std::optional<std::string> longText = ParseMove(*position, text))
            text = *longText;
    } catch (...) {
        return nullptr;
    }
    const std::optional<TMove> wanted = ReadLongMoveText(*position, text);
    return wanted ? PlayMove(position, *wanted) : nullptr;
}

TChessboard* PlayMove(const TChessboard* position, const TMove& wanted)
{
    if (position && !position->m_pParent)
        EnsureSearchLine(const_cast<TChessboard&>(*position));  // a light start record
    if (!position || !CanTakeMove(*position))
        return nullptr;
    TChessboard& p = const_cast<TChessboard&>(*position);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        // The generator's move carries the marks the makers read.
        if (!IsSameMove(moves[i], wanted))
            continue;
        TChessboard* next = CopyToNextPly(*position);
        TMove move = moves[i];
        if (MakeForAnalysis(*next, &move))
            return next;
        return nullptr;
    }
    return nullptr;
}

std::string MoveToText(const TChessboard* position)
{
    if (!position || !position->m_pParent)
        return std::string();
    const TChessboard& before = *position->m_pParent;
    const TMove& move = position->m_LastMove;
    if (move.m_nFrom >= 64 || move.m_nTo >= 64)
        return std::string();
    const uint8_t piece = before.m_Squares[move.m_nFrom];
    bool capture = before.m_Squares[move.m_nTo] != 0 && move.m_nFrom != move.m_nTo;
    if (!capture && PieceKind(piece) == KIND_PAWN && SquareFile(move.m_nFrom) != SquareFile(move.m_nTo))
        capture = true;
    return MoveNotationString(move, piece, capture);
}

uint8_t IsTerminalPosition(const TChessboard* position, bool withKind)
{
    if (!position || !IsInCheck(*position) || HasLegalMove(*position))
        return 0;
    // Only Black's mates are graded (model and ideal mates).
    if (withKind && !position->IsWhiteToMove())
        return static_cast<uint8_t>(1 + ClassifyMateKind(*position));
    return 1;
}

bool IsBlackStalemated(const TChessboard* position)
{
    return position && !position->IsWhiteToMove() && position->m_nBlackKingChecker < 0 && !HasLegalMove(*position);
}

std::wstring MoveSuffix(const TChessboard& position)
{
    const uint8_t terminal = IsTerminalPosition(&position, true);
    if (terminal)
        return L"x";
    const int8_t checker = position.IsWhiteToMove() ? position.m_nWhiteKingChecker : position.m_nBlackKingChecker;
    if (checker == 64)
        return L"++";
    if (checker >= 0)
        return L"+";
    if (IsBlackStalemated(&position))
        return L"=";
    return std::wstring();
}

void SetupGameArray(TChessboard* position)
{
    static const uint8_t kBack[8] = {KIND_ROOK, KIND_KNIGHT, KIND_BISHOP, KIND_QUEEN,
                                     KIND_KING, KIND_BISHOP, KIND_KNIGHT, KIND_ROOK};
    for (int file = 0; file < 8; ++file) {
        position->m_Squares[MakeSquare(file, 0)] = static_cast<uint8_t>(WHITE | kBack[file]);
        position->m_Squares[MakeSquare(file, 1)] = WP;
        position->m_Squares[MakeSquare(file, 6)] = BP;
        position->m_Squares[MakeSquare(file, 7)] = static_cast<uint8_t>(BLACK | kBack[file]);
    }
    position->m_nWhiteKingFile = 4;
    position->m_nWhiteKingRank = 0;
    position->m_nBlackKingFile = 4;
    position->m_nBlackKingRank = 7;
    position->m_nWhiteKingChecker = -1;
}
