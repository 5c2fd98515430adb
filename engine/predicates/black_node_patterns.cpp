#include "engine/predicates/black_node_patterns.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "board/square_moves.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/pinning_moves.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_move_makers.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

bool OnDiagonal(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

// The White move, made on the next ply slot, gives no check and leaves
// Black without a legal move.
bool Stalemates(TChessboard& p, const TMove& move)
{
    TChessboard* next = CopyToNextPly(p);
    TMove copy = move;
    if (!MakeWhiteMove(*next, &copy) || next->m_nBlackKingChecker >= 0 || next->m_nMoves == 0)
        return false;
    TMove replies[MAX_MOVES];
    return FilterLegalBlackMoves(*next, replies, GenerateBlackMovesWithPass(*next, replies, MAX_MOVES)) == 0;
}

bool AnyStalemates(TChessboard& p, const TMove* moves, int n)
{
    for (int i = 0; i < n; ++i)
        if (Stalemates(p, moves[i]))
            return true;
    return false;
}

int WhiteMoves(TChessboard& p, TMove* moves, bool capturesOnly)
{
    if (p.m_nWhiteKingChecker >= 0)
        return GenerateWhiteEvasions(p, moves, MAX_MOVES);
    int n = 0;
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(p.m_Squares[s]))
            n += GetWhitePieceMoves(p, s, moves + n, MAX_MOVES - n);
    if (!capturesOnly)
        return n;
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (IsBlackPiece(p.m_Squares[moves[i].m_nTo]))
            moves[kept++] = moves[i];
    return kept;
}


}  // namespace

bool CanWhiteStalemateBlack(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    if (p.BlackPieceCount()) {
        uint8_t remaining[64];
        int r = 0;
        for (int s = 0; s < 64; ++s) {
            const uint8_t code = p.m_Squares[s];
            if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING)
                continue;
            if (IsBlackPieceFullyPinned(p, SquareFile(s), SquareRank(s)) ||
                IsBlackPieceImmobile(p, SquareFile(s), SquareRank(s)))
                continue;
            remaining[r++] = static_cast<uint8_t>(s);
        }
        if (r) {
            // Black keeps a mobile man: White must take it (or, with one
            // black piece, move onto its square).
            const int n = p.BlackPieceCount() == 1
                              ? (p.m_bTrackWhitePieces
                                     ? GenerateWhiteMovesOntoSquareTracked(p, moves, MAX_MOVES, remaining[0])
                                     : GenerateWhiteMovesOntoSquare(p, moves, MAX_MOVES, remaining[0]))
                              : WhiteMoves(p, moves, true);
            if (AnyStalemates(p, moves, n))
                return true;
            // Or pin a mobile man against its king. Each generation replaces
            // the list: the moves against the last such man are tried.
            const bool straightPinners = p.m_nWhiteRooks + p.m_nWhiteQueens > 0;
            const bool diagonalPinners = p.m_nWhiteBishops + p.m_nWhiteQueens > 0;
            const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
            int pins = 0;
            bool any = false;
            for (int i = 0; i < r; ++i) {
                const int s = remaining[i], f = SquareFile(s), rk = SquareRank(s);
                const uint8_t code = p.m_Squares[s];
                const bool straight = (f == kf || rk == kr) && !IsBlackRookOrQueen(code) && straightPinners;
                const bool diagonal = OnDiagonal(s, p.BlackKingSquare()) && !IsBlackBishopOrQueen(code) &&
                                      diagonalPinners;
                if (!straight && !diagonal)
                    continue;
                pins = p.m_bTrackWhitePieces ? GenerateWhiteMovesPinningPieceTracked(p, moves, MAX_MOVES, f, rk)
                                             : GenerateWhiteMovesPinningPiece(p, moves, MAX_MOVES, f, rk);
                any = true;
            }
            return any && AnyStalemates(p, moves, pins);
        }
    }
    return AnyStalemates(p, moves, WhiteMoves(p, moves, false));
}


bool IsBlackQueenCheckingRepeatedly(const TChessboard& p)
{
    if (p.m_nWhiteKingChecker < 0)
        return false;
    const TChessboard* current = &p;
    for (int i = 0; i < 3; ++i) {
        const TMove& last = current->m_LastMove;
        if (last.IsPass() || current->m_Squares[last.m_nTo] != BQ)
            return false;
        const TChessboard* back = current->m_pParent ? current->m_pParent->m_pParent : nullptr;
        if (!back || !back->m_pParent)
            return false;
        if (back->m_nWhiteKingChecker != 64 && back->m_nWhiteKingChecker != last.m_nFrom)
            return false;
        current = back;
    }
    return true;
}

bool IsBlackRookFreeNearKing(const TChessboard& p)
{
    int rook = -1;
    for (int s = 0; s < 64 && rook < 0; ++s)
        if (p.m_Squares[s] == BR)
            rook = s;
    if (rook < 0)
        return false;
    const int king = p.BlackKingSquare();
    const int df = std::abs(SquareFile(rook) - SquareFile(king)), dr = std::abs(SquareRank(rook) - SquareRank(king));
    if (KingDistance(rook, king) == 1 || IsSquareAttackedByWhiteEx(p, SquareFile(rook), SquareRank(rook)) ||
        OnDiagonal(rook, king))
        return false;
    const int wk = p.WhiteKingSquare();
    if (KingDistance(rook, king) <= 2 && OnDiagonal(wk, king)) {
        const int sf = Sign(SquareFile(king) - SquareFile(wk)), sr = Sign(SquareRank(king) - SquareRank(wk));
        bool open = true;
        int f = SquareFile(wk) + sf, r = SquareRank(wk) + sr;
        for (; f != SquareFile(king) || r != SquareRank(king); f += sf, r += sr)
            open = open && p.m_Squares[MakeSquare(f, r)] == 0;
        if (open) {
            for (f += sf, r += sr; IsOnBoard(f, r); f += sf, r += sr) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (!code)
                    continue;
                if (code == BB || code == BQ)
                    return false;
                break;
            }
        }
    }
    if (p.m_nWhiteKnights &&
        ((df == 0 && (dr == 2 || dr == 4)) || (dr == 0 && (df == 2 || df == 4)) || (df == 1 && dr == 3)))
        return false;
    return true;
}

bool CheckLoneBlackQueenOnLastMoveDiagonal(TChessboard& p)
{
    if (p.m_nBlackQueens != 1)
        return false;
    for (int q = 0; q < 64; ++q)
        if (p.m_Squares[q] == BQ)
            return OnDiagonal(q, p.m_LastMove.m_nFrom) && CanWhiteWinPieceOn(p, SquareFile(q), SquareRank(q));
    return false;
}
