#include "engine/predicates/king_drive.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

bool OnEdge(const TChessboard& p) { return p.BlackEdgeDistance() == 0; }

int KingsApart(const TChessboard& p) { return KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()); }

int WhiteQueenSquare(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces)
        return p.m_nWhiteQueens && p.m_nWhiteQueenSquare < 64 ? p.m_nWhiteQueenSquare : -1;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WQ)
            return s;
    return -1;
}

// The capture just made won a piece and left White's queen safe.
bool WonMaterialSafely(const TChessboard& before, TChessboard& after, uint8_t captured)
{
    if (PieceKind(captured) <= 3 || !before.m_nWhiteQueens)
        return false;
    const int q = WhiteQueenSquare(after);
    if (q < 0)
        return false;
    uint8_t found;
    if (FindUnpinnedBlackAttackerExceptKing(after, SquareFile(q), SquareRank(q), &found))
        return false;
    return KingDistance(after.BlackKingSquare(), q) > 1 || FindWhiteAttacker(after, SquareFile(q), SquareRank(q), &found);
}

// After a black reply that left the edge with the budget spent: White mates
// at once, promotes by force, or, with a queen, can take Black's first
// mobile piece.
bool WhiteKeepsTheUpperHand(TChessboard& p)
{
    if (HasWhiteMateInOne(p))
        return true;
    if (CanWhiteForcePromotion(p))
        return true;
    if (!p.m_nWhiteQueens)
        return false;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_PAWN || PieceKind(code) == KIND_KING)
            continue;
        if (HasBlackPieceLegalMove(p, SquareFile(s), SquareRank(s)))
            return HasLegalWhiteCapturerOfSquare(p, s);
    }
    return true;
}

}  // namespace


bool HasLegalWhiteCapturerOfSquare(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    const int n = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves, MAX_MOVES));
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nTo == square)
            return true;
    return false;
}


bool CanWhiteDriveBlackKingToEdge(TChessboard& p, uint8_t budget, bool kingsNear)
{
    if (p.IsWhiteToMove()) {
        if (OnEdge(p) && (!kingsNear || KingsApart(p) == 2))
            return true;
        TMove moves[MAX_MOVES];
        int n = 0;
        if (p.m_nWhiteKingChecker < 0) {
            for (int s = 0; s < 64; ++s)
                if (IsWhitePiece(p.m_Squares[s]))
                    n += GetWhitePieceMoves(p, s, moves + n, MAX_MOVES - n);
        } else {
            n = GenerateWhiteEvasions(p, moves, MAX_MOVES);
        }
        for (int i = 0; i < n; ++i) {
            TChessboard* next = CopyToNextPly(p);
            TMove move = moves[i];
            const uint8_t captured = p.m_Squares[move.m_nTo];
            if (!MakeWhiteMove(*next, &move))
                continue;
            if (WonMaterialSafely(p, *next, captured))
                return true;
            if (next->m_nBlackKingChecker >= 0 && next->m_nMoves > 0 &&
                CanWhiteDriveBlackKingToEdgeBlack(*next, budget, kingsNear))
                return true;
        }
        return false;
    }
    if (HasBlackUncapturableMove(p))
        return false;
    TMove moves[32];
    const int n = GetBlackPieceMoves(p, p.BlackKingSquare(), moves, 32);
    for (int i = 0; i < n; ++i) {
        const int to = moves[i].m_nTo, f = SquareFile(to), r = SquareRank(to);
        if (f < 1 || f > 6 || r < 1 || r > 6)
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (!made)
            continue;
        if ((made & 0x80) || next->m_nMoves == 0 || !CanWhiteDriveBlackKingToEdge(*next, budget, kingsNear))
            return false;
    }
    return true;
}

bool CanWhiteDriveBlackKingToEdgeBlack(TChessboard& p, uint8_t budget, bool kingsNear)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    const bool inCheck = p.m_nBlackKingChecker >= 0;
    if (n == 0)
        return inCheck;
    bool played = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*next, &move, 0);
        if (!made)
            continue;
        if (made & 0x80)
            return false;
        played = true;
        if (OnEdge(*next) && (!kingsNear || KingsApart(*next) <= 2))
            continue;
        if (next->m_nMoves == 0)
            return false;
        if (budget > 1 ? CanWhiteDriveBlackKingToEdge(*next, static_cast<uint8_t>(budget - 1), kingsNear)
                       : WhiteKeepsTheUpperHand(*next))
            continue;
        return false;
    }
    return played || inCheck;
}
