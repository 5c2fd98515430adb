#include "engine/predicates/black_pawns.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/attacks.h"
#include "board/pins.h"
#include "engine/runtime/search_data.h"

namespace {

// The pin rule for a black pawn stepping from s to t.
bool PawnMayStep(const TChessboard& p, int s, int t)
{
    const int f = SquareFile(s), r = SquareRank(s), kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int df = f - kf, dr = r - kr;
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return true;
    const bool edge = f == 0 || f == 7 || r == 0 || r == 7;
    if (edge && (p.BlackEdgeDistance() != 0 || !((df == 0 && (f == 0 || f == 7)) || (dr == 0 && (r == 0 || r == 7)))))
        return true;
    const int tf = SquareFile(t);
    if ((tf == f && df == 0) || (tf == f - 1 && dr == df) || (tf == f + 1 && dr == -df))
        return true;
    return !IsPinnedAgainstBlackKing(p, f, r);
}

int CountPawnsInBox(const TChessboard& p, uint8_t code, int a, bool lowerTwoToOne)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int f0 = std::max(0, kf - (a + 1)), f1 = std::min(7, kf + a + 1);
    int r0 = std::max(0, kr - (a + 1));
    const int r1 = std::min(7, kr + a + 1);
    if (lowerTwoToOne && r0 == 2)
        r0 = 1;
    int n = 0;
    for (int r = r1; r >= r0; --r)
        for (int f = f0; f <= f1; ++f)
            n += p.m_Squares[MakeSquare(f, r)] == code;
    return n;
}

bool Captures(const TChessboard& p, int s, bool kingToo)
{
    const int f = SquareFile(s);
    for (int t : {f > 0 ? s - 9 : -1, f < 7 ? s - 7 : -1})
        if (t >= 0 && IsWhitePiece(p.m_Squares[t]) && (kingToo || p.m_Squares[t] != WK) && PawnMayStep(p, s, t))
            return true;
    return false;
}

int FreeDiagonalNeighbours(const TChessboard& p, int s, uint8_t colour)
{
    int n = 0;
    for (int df : {-1, 1})
        for (int dr : {-1, 1}) {
            const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
            n += IsOnBoard(f, r) && (p.m_Squares[MakeSquare(f, r)] & 0xC0) != colour;
        }
    return n;
}

bool IsEdge(int s) { return SquareFile(s) == 0 || SquareFile(s) == 7 || SquareRank(s) == 0 || SquareRank(s) == 7; }

}  // namespace

int CountAdvancedBlackPawns(const TChessboard& p, uint8_t flag)
{
    const int bound = flag ? 24 : 16;
    int n = 0;
    for (int s = 0; s < bound; ++s)
        n += (p.m_Squares[s] & 0xDF) == BP;
    return n;
}

int CountBlackPawnsAroundBlackKing(const TChessboard& p, uint8_t a)
{
    return p.m_nBlackPawns ? CountPawnsInBox(p, BP, a, false) : 0;
}

int CountWhitePawnsAroundBlackKing(const TChessboard& p, uint8_t a)
{
    return p.m_nWhitePawns ? CountPawnsInBox(p, WP, a, true) : 0;
}

bool HasMobileBlackPawn(const TChessboard& p)
{
    for (int s = 8; s < 56; ++s) {
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        const int f = SquareFile(s);
        if (!p.m_Squares[s - 8] || (f > 0 && IsWhitePiece(p.m_Squares[s - 9])) || (f < 7 && IsWhitePiece(p.m_Squares[s - 7])))
            return true;
    }
    return false;
}

bool CanBlackPawnMoveLegally(TChessboard& p, int s)
{
    if (s < 8 || (p.m_Squares[s] & 0xDF) != BP)
        return false;
    if (!p.m_Squares[s - 8] && PawnMayStep(p, s, s - 8))
        return true;
    if (Captures(p, s, true))
        return true;
    if (SquareRank(s) != 3)
        return false;
    const TMove& last = p.m_LastMove;
    for (int side : {-1, 1}) {
        const int beside = s + side;
        if (!IsOnBoard(SquareFile(s) + side, 3) || p.m_Squares[beside] != WP || last.m_nTo != beside ||
            last.m_nFrom != beside - 16)
            continue;
        const TMove capture = MakeMove(s, beside - 8);
        if (PawnMayStep(p, s, beside - 8) && !DoesEnPassantExposeBlackKing(p, capture))
            return true;
    }
    return false;
}

bool CanBlackPawnCaptureFrom(const TChessboard& p, int s)
{
    return s > 7 && Captures(p, s, false);
}

bool CanBlackPawnCaptureLegally(const TChessboard& p)
{
    if (!p.m_nBlackPawns)
        return false;
    for (int s = 8; s < 64; ++s)
        if ((p.m_Squares[s] & 0xDF) == BP && Captures(p, s, true))
            return true;
    return false;
}

bool IsLastMoveByPromotedBlackPiece(const TChessboard& p)
{
    const int from = p.m_LastMove.m_nFrom;
    if (SquareRank(from) != 0)
        return false;
    for (const TChessboard* q = p.m_pParent ? p.m_pParent->m_pParent : nullptr; q && q->m_pParent;
         q = q->m_pParent->m_pParent) {
        if (q->m_LastMove.m_nTo == from)
            return (q->m_pParent->m_Squares[q->m_LastMove.m_nFrom] & 0xDF) == BP;
        if (!q->m_pParent)
            break;
    }
    return false;
}

bool IsWhiteKingOnNeighbourFileAbove(const TChessboard& p, int file, int rank)
{
    if (rank < 5 || std::abs(p.m_nWhiteKingFile - file) != 1)
        return false;
    return rank == 5 ? p.m_nWhiteKingRank == 6 : p.m_nWhiteKingRank >= 6;
}

int CountBlackPawnsInFrontOfSquare(const TChessboard& p, int file, int rank)
{
    int n = 0;
    for (int r = rank + 1; r <= 6; ++r) {
        n += (p.m_Squares[MakeSquare(file, r)] & 0xDF) == BP;
        if (r >= rank + 2)
            for (int df : {-1, 1})
                n += IsOnBoard(file + df, r) && (p.m_Squares[MakeSquare(file + df, r)] & 0xDF) == BP;
    }
    return n;
}

bool DoBlackPawnsStopWhitePawn(const TChessboard& p, int file, int rank)
{
    if (rank >= 6)
        return false;
    for (int f = std::max(0, file - 1); f <= std::min(7, file + 1); ++f)
        for (int r = rank + 1; r <= 6; ++r)
            if ((p.m_Squares[MakeSquare(f, r)] & 0xDF) == BP)
                return true;
    return false;
}

bool HasBlackPawnNearOwnKingLow(const TChessboard& p)
{
    if (p.m_nBlackKingRank > 3)
        return false;
    const int king = p.BlackKingSquare();
    for (int s = 8; s < 24; ++s) {
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        const int d = KingDistance(s, king);
        if (d <= 1)
            return true;
        if (d == 2 && SquareRank(s) == 1 &&
            (IsSquareAttackedByBlack(p, SquareFile(s), 1) || !IsSquareAttackedByWhiteEx(p, SquareFile(s), 1)))
            return true;
    }
    return false;
}

int TestBlackMinorLeftEdge(const TChessboard& p)
{
    const int from = p.m_LastMove.m_nFrom, to = p.m_LastMove.m_nTo;
    const TChessboard* parent = p.m_pParent;
    if (!parent || !IsEdge(from) || IsEdge(to) || (p.m_Squares[to] != BB && p.m_Squares[to] != BN))
        return 0;
    if (IsSquareAttackedByBlack(*parent, SquareFile(from), SquareRank(from)))
        return 0;
    if (!IsSquareAttackedByBlack(p, SquareFile(to), SquareRank(to)))
        return 0;
    if (p.m_Squares[to] == BN)
        return 1;
    return FreeDiagonalNeighbours(*parent, from, BLACK) == 1 && FreeDiagonalNeighbours(p, to, BLACK) > 1 ? 1 : 0;
}

bool CanPawnMoveFreeListedBlackPiece(TChessboard& p)
{
    if (!p.m_pSearchData || !p.m_pSearchData->m_bSearchData || p.m_nBlackPawns == 0)
        return false;
    const TSearchData& data = *static_cast<const TSearchData*>(p.m_pSearchData);
    if (data.m_nBlockedFigures == 0)
        return false;
    const int listed = std::min<int>(data.m_nFoundBlockedFigures, 16);
    for (int i = 0; i < listed; ++i) {
        const int s = data.m_FoundBlockedFigureSquares[i];
        if (s > 63)
            continue;
        const uint8_t code = p.m_Squares[s] & 0xDF;
        if (code != BB && code != BR && code != BQ && code != BN)
            continue;
        for (int t = 0; t < 64; ++t) {
            if ((p.m_Squares[t] & 0xDF) != BP)
                continue;
            const int df = std::abs(SquareFile(t) - SquareFile(s)), dr = std::abs(SquareRank(t) - SquareRank(s));
            const bool frees = code == BN   ? df * dr == 2
                               : code == BB ? df == 1 && dr == 1
                               : code == BR ? df + dr == 1
                                            : std::max(df, dr) == 1;
            if (frees && CanBlackPawnMoveLegally(p, t))
                return true;
        }
    }
    return false;
}
