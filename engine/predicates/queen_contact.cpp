#include "engine/predicates/queen_contact.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/safe_checks.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// From square s a queen would reach the black king along a line whose
// squares between are empty; `vacated` counts as empty (the queen's own
// square, which it leaves).
bool QueenSeesBlackKingFrom(const TChessboard& p, int s, int vacated)
{
    const int king = p.BlackKingSquare();
    if (s == king)
        return false;
    const int df = SquareFile(king) - SquareFile(s), dr = SquareRank(king) - SquareRank(s);
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    int f = SquareFile(s) + sf, r = SquareRank(s) + sr;
    for (; MakeSquare(f, r) != king; f += sf, r += sr) {
        const int between = MakeSquare(f, r);
        if (between != vacated && p.m_Squares[between] != 0)
            return false;
    }
    return true;
}

// Every square strictly between a and b, on one file or rank, is empty.
bool IsStraightGapEmpty(const TChessboard& p, int a, int b)
{
    const int sf = Sign(SquareFile(b) - SquareFile(a)), sr = Sign(SquareRank(b) - SquareRank(a));
    for (int s = a + 8 * sr + sf; s != b; s += 8 * sr + sf)
        if (p.m_Squares[s] != 0)
            return false;
    return true;
}

bool IsQueenClose(const TChessboard& p, int q)
{
    const int qf = SquareFile(q), qr = SquareRank(q);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int fileGap = std::abs(qf - kf), rankGap = std::abs(qr - kr);
    if (std::max(fileGap, rankGap) <= 2)
        return true;
    // Along its file to the rank next to the king on the queen's side.
    if (fileGap <= 1 && IsStraightGapEmpty(p, q, MakeSquare(qf, kr + Sign(qr - kr))))
        return true;
    // Along its rank to the file next to the king on the queen's side.
    if (rankGap <= 1 && IsStraightGapEmpty(p, q, MakeSquare(kf + Sign(qf - kf), qr)))
        return true;
    // Roughly diagonal: walk towards the king until a square touching it.
    if (std::abs(fileGap - rankGap) <= 2) {
        const int sf = Sign(kf - qf), sr = Sign(kr - qr);
        for (int f = qf + sf, r = qr + sr; IsOnBoard(f, r); f += sf, r += sr) {
            if (std::max(std::abs(f - kf), std::abs(r - kr)) <= 1)
                return true;
            if (p.m_Squares[MakeSquare(f, r)] != 0)
                break;
        }
    }
    return false;
}

}  // namespace

bool HasWhiteQueenSafeMove(TChessboard& p)
{
    const bool blackToMove = !p.IsWhiteToMove();
    if (blackToMove && p.m_nBlackKingChecker == 64)
        return false;
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != WQ || (blackToMove && s == p.m_nBlackKingChecker))
            continue;
        if (HasSafeWhitePieceMove(p, s))
            return true;
    }
    return false;
}

bool HasSafeQueenContactMoveFrom(TChessboard& p, int q)
{
    // 1. The queen's moves onto squares that see the black king.
    TMove moves[MAX_MOVES];
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            for (int f = SquareFile(q) + df, r = SquareRank(q) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int s = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[s];
                if (IsWhitePiece(code))
                    break;
                if (QueenSeesBlackKingFrom(p, s, q))
                    moves[n++] = MakeMove(q, s);
                if (code != 0)
                    break;
            }
        }
    // 2. Legal ones only.
    n = FilterLegalWhiteMoves(p, moves, n);
    // 3. A contact square defended by another white piece that no black
    //    piece but the king can take; the queen's square empty for the test.
    const int king = p.BlackKingSquare();
    for (int i = 0; i < n; ++i) {
        const int t = moves[i].m_nTo;
        if (KingDistance(t, king) != 1)
            continue;
        const uint8_t queen = p.m_Squares[q];
        p.m_Squares[q] = 0;
        bool safe = false;
        if (IsSquareAttackedByWhite(p, SquareFile(t), SquareRank(t))) {
            uint8_t attacker;
            safe = !FindUnpinnedBlackAttackerExceptKing(p, SquareFile(t), SquareRank(t), &attacker);
        }
        p.m_Squares[q] = queen;
        if (safe)
            return true;
    }
    return false;
}

bool HasWhiteQueenSafeContactMove(TChessboard& p)
{
    if (p.m_nWhiteQueens == 0)
        return false;
    if (p.m_bTrackWhitePieces)
        return p.m_nWhiteQueenSquare < 64 && HasSafeQueenContactMoveFrom(p, p.m_nWhiteQueenSquare);
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WQ && HasSafeQueenContactMoveFrom(p, s))
            return true;
    return false;
}

int IsWhiteQueenCloseToBlackKing(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces) {
        if (p.m_nWhiteQueens == 0)
            return 0;
        return p.m_nWhiteQueenSquare < 64 && IsQueenClose(p, p.m_nWhiteQueenSquare) ? 1 : 0;
    }
    int close = 0;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WQ && IsQueenClose(p, s))
            ++close;
    return close;
}
