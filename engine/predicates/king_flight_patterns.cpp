#include "engine/predicates/king_flight_patterns.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"

namespace {

bool IsEdge(int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    return f == 0 || f == 7 || r == 0 || r == 7;
}

bool IsCorner(int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    return (f == 0 || f == 7) && (r == 0 || r == 7);
}

// The edge squares next to a corner: b1, g1, a2, h2, a7, h7, b8, g8.
bool IsNextToCorner(int s)
{
    const int f = EdgeDistance(SquareFile(s)), r = EdgeDistance(SquareRank(s));
    return IsEdge(s) && (f > r ? f : r) == 1;
}

// The first man from (f, r) stepping (df, dr), the start square included:
// a white rook or queen.
bool FirstManIsWhiteLinePiece(const TChessboard& p, int f, int r, int df, int dr, bool includeStart)
{
    if (!includeStart) {
        f += df;
        r += dr;
    }
    for (; IsOnBoard(f, r); f += df, r += dr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (code)
            return IsWhiteRookOrQueen(code);
    }
    return false;
}

// The white line piece counts as confining with Black to move.
bool LinePieceHolds(TChessboard& p, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    const int checker = p.m_nBlackKingChecker;
    if (checker >= 0 && checker != s) {
        const int king = p.BlackKingSquare();
        p.m_Squares[king] = 0;
        const bool covered = IsSquareAttackedByWhite(p, f, r);
        p.m_Squares[king] = BK;
        return covered;
    }
    uint8_t attacker;
    return IsSquareAttackedByWhite(p, f, r) && !FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker);
}

// From the line piece along its file (or rank) towards the king's rank (or
// file), the way to one step beyond it is clear.
bool ReachesPastKing(const TChessboard& p, int s, int along, int target)
{
    const int f = SquareFile(s), r = SquareRank(s);
    const int from = along ? r : f;
    if (from == target)
        return true;
    const int step = target > from ? 1 : -1;
    for (int x = from + step;; x += step) {
        const int sq = along ? MakeSquare(f, x) : MakeSquare(x, r);
        if (x == target)
            return true;
        if (p.m_Squares[sq])
            return false;
    }
}

}  // namespace

bool TestFlightSquaresEdgePattern(const TChessboard&, const uint8_t* squares, int count)
{
    bool corner = false;
    int counted = 0, remembered = -1;
    for (int i = 0; i < count; ++i) {
        if (squares[i] > 63 || !IsEdge(squares[i]))
            continue;
        if (IsCorner(squares[i])) {
            corner = true;
        } else if (IsNextToCorner(squares[i])) {
            ++counted;
            remembered = squares[i];
        }
    }
    if (!corner || counted == 0)
        return false;
    if (counted >= 2)
        return true;
    for (int i = 0; i < count; ++i)
        if (squares[i] < 64 && squares[i] != remembered && IsEdge(squares[i]) && !IsCorner(squares[i]) &&
            KingDistance(squares[i], remembered) == 1)
            return true;
    return false;
}

bool HasWhiteLinePieceOnFile(const TChessboard& p, int file)
{
    if (file < 0 || file >= 8)
        return false;
    const int r = p.m_nBlackKingRank;
    if (IsWhiteRookOrQueen(p.m_Squares[MakeSquare(file, r)]))
        return true;
    return FirstManIsWhiteLinePiece(p, file, r, 0, 1, false) || FirstManIsWhiteLinePiece(p, file, r, 0, -1, false);
}

bool HasWhiteLinePieceOnRank(const TChessboard& p, int rank)
{
    if (rank < 0 || rank >= 8)
        return false;
    const int f = p.m_nBlackKingFile;
    if (IsWhiteRookOrQueen(p.m_Squares[MakeSquare(f, rank)]))
        return true;
    return FirstManIsWhiteLinePiece(p, f, rank, 1, 0, false) || FirstManIsWhiteLinePiece(p, f, rank, -1, 0, false);
}

bool HasBlackPieceGuardingKingNeighbour(const TChessboard& p)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                continue;
            uint8_t attackers[16];
            const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, f, r, attackers);
            for (int i = 0; i < n; ++i)
                if ((p.m_Squares[attackers[i] & 0x3F] & 0xDF) != BP)
                    return true;
        }
    return false;
}

bool IsWhiteRookConfiningBlackKing(TChessboard& p)
{
    // 1. The white rooks, then the queens.
    int pieces[16], n = 0;
    if (p.m_bTrackWhitePieces) {
        for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
            pieces[n++] = p.m_WhiteRookSquares[i];
        if (p.m_nWhiteQueens > 0)
            pieces[n++] = p.m_nWhiteQueenSquare;
    } else {
        for (uint8_t code : {WR, WQ})
            for (int s = 0; s < 64 && n < 16; ++s)
                if (p.m_Squares[s] == code)
                    pieces[n++] = s;
    }
    // 2. Each piece by its place.
    const int king = p.BlackKingSquare();
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int i = 0; i < n; ++i) {
        const int s = pieces[i];
        if (s > 63 || !IsWhiteRookOrQueen(p.m_Squares[s]))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (KingDistance(s, king) == 1) {
            if (!p.IsWhiteToMove() && !LinePieceHolds(p, s))
                continue;
            if (f == kf || r == kr)
                return true;
        }
        if (std::abs(f - kf) == 1) {
            int target = r == kr ? kr : kr + (kr > r ? 1 : -1);
            if (target < 0 || target > 7)
                target = kr;
            if (ReachesPastKing(p, s, 1, target))
                return true;
        }
        if (std::abs(r - kr) == 1) {
            int target = f == kf ? kf : kf + (kf > f ? 1 : -1);
            if (target < 0 || target > 7)
                target = kf;
            if (ReachesPastKing(p, s, 0, target))
                return true;
        }
    }
    return false;
}


uint8_t CountFreeSquaresAroundEdgeHalved(TChessboard& p, int file, int rank)
{
    const int king = p.BlackKingSquare();
    const uint8_t saved = p.m_Squares[king];
    p.m_Squares[king] = 0;
    int free = 0, edge = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) ||
                IsSquareAttackedByWhiteEx(p, f, r))
                continue;
            ++free;
            edge += IsEdge(MakeSquare(f, r));
        }
    p.m_Squares[king] = saved;
    return static_cast<uint8_t>(free - edge / 2);
}
