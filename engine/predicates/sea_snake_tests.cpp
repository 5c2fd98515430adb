#include "engine/predicates/sea_snake_tests.h"

#include <initializer_list>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/small_sets.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/legality_filters.h"
#include "engine/runtime/search_data.h"

namespace {

bool IsWalledBishop(const TChessboard& p, int s)
{
    if (p.m_Squares[s] != BB)
        return false;
    for (int df : {-1, 1})
        for (int dr : {-1, 1}) {
            const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
            if (IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                return false;
        }
    return true;
}

// Black, to move with the given checker, has no legal move.
bool BlackHasNoLegalMove(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    return FilterLegalBlackMoves(p, moves, GenerateBlackMoves(p, moves, MAX_MOVES)) == 0;
}

}  // namespace

void CollectBishopWallPawns(TChessboard& p)
{
    if (!p.m_pSearchData || !p.m_pSearchData->m_bSearchData)
        return;
    TSmallByteSet& set = static_cast<TSearchData*>(p.m_pSearchData)->m_SeaSnake.m_Sets[SS_SET_BISHOP_WALL];
    set.Clear();
    for (int s = 0; s < 64; ++s) {
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        bool walled = false;
        for (int df : {-1, 1})
            for (int dr : {-1, 1}) {
                const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
                walled = walled || (IsOnBoard(f, r) && IsWalledBishop(p, MakeSquare(f, r)));
            }
        if (walled)
            set.Add(static_cast<uint8_t>(s));
    }
}

bool IsQueenKnightEndingWithOpenBlackKing(const TChessboard& p)
{
    if (p.m_nWhiteRooks || p.m_nWhiteBishops || p.m_nWhitePawns || p.m_nWhiteQueens != 1 || p.m_nWhiteKnights != 1)
        return false;
    int men = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            men += (df || dr) && IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]);
        }
    return men < 3;
}

bool IsStalemateWithPieceLifted(TChessboard& p, int square)
{
    TScopedLift lift(p, square);
    // With White to move White passes, which it may not do in check.
    if (p.IsWhiteToMove() && p.m_nWhiteKingChecker >= 0)
        return false;
    // Judged on the lifted board: Black out of check and without a move.
    if (IsSquareAttackedByWhite(p, p.m_nBlackKingFile, p.m_nBlackKingRank))
        return false;
    const int8_t checker = p.m_nBlackKingChecker;
    p.m_nBlackKingChecker = -1;
    const bool stalemate = BlackHasNoLegalMove(p);
    p.m_nBlackKingChecker = checker;
    return stalemate;
}

bool HasTwoWhitePawnsBelowBlackKing(const TChessboard& p)
{
    const int kf = p.m_nBlackKingFile;
    if (p.WhitePieceCount() || p.m_nBlackKingRank != 7 || kf < 1 || kf > 6)
        return false;
    if (p.m_Squares[MakeSquare(kf - 1, 5)] != WP || p.m_Squares[MakeSquare(kf + 1, 5)] != WP)
        return false;
    for (int r : {6, 7})
        for (int f : {kf - 1, kf + 1})
            if (p.m_Squares[MakeSquare(f, r)] || IsSquareAttackedByBlackIgnoringKing(p, f, r))
                return false;
    return true;
}
