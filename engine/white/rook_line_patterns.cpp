#include "engine/white/rook_line_patterns.h"

#include <cstdlib>

#include "board/attacks.h"
#include "engine/predicates/line_geometry.h"
#include "engine/forced_mate/figure_blocking.h"
#include "engine/predicates/black_node_mobility.h"
#include "engine/white/black_pawn_race.h"
#include "engine/white/king_region_counts.h"
#include "engine/white/pawn_line_clearing.h"

namespace {

bool IsPawnCode(uint8_t code) { return code && PieceKind(code) == KIND_PAWN; }
bool IsBlackPawnCode(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

int FirstSquareHolding(const TChessboard& p, uint8_t code)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            return s;
    return -1;
}

// Black's key minor piece: the first bishop, else the first knight.
int KeyBlackMinorPiece(const TChessboard& p)
{
    if (p.m_nBlackBishops)
        return FirstSquareHolding(p, BB);
    if (p.m_nBlackKnights)
        return FirstSquareHolding(p, BN);
    return -1;
}

int WhiteRookSquares(const TChessboard& p, int* out)
{
    int n = 0;
    if (p.m_bTrackWhitePieces) {
        for (int i = 0; i < p.m_nWhiteRooks && i < 2; ++i)
            out[n++] = p.m_WhiteRookSquares[i];
        return n;
    }
    for (int s = 0; s < 64 && n < p.m_nWhiteRooks; ++s)
        if (p.m_Squares[s] == WR)
            out[n++] = s;
    return n;
}

// The rook swing along one axis; `transpose` exchanges files and ranks.
uint8_t FindRookSwing(const TChessboard& p, int& rook, bool transpose)
{
    auto sq = [&](int line, int along) { return transpose ? MakeSquare(line, along) : MakeSquare(along, line); };
    auto lineOf = [&](int s) { return transpose ? SquareFile(s) : SquareRank(s); };
    auto alongOf = [&](int s) { return transpose ? SquareRank(s) : SquareFile(s); };
    const int king = p.BlackKingSquare();
    const int k = lineOf(king);
    const int key = KeyBlackMinorPiece(p);
    if (key >= 0 && lineOf(key) == k)
        return static_cast<uint8_t>(k);
    int rooks[10];
    const int n = WhiteRookSquares(p, rooks);
    for (int i = 0; i < n; ++i) {
        const int e = rooks[i];
        if (std::abs(k - lineOf(e)) > 1)
            continue;
        if (lineOf(e) == 0 || lineOf(e) == 7)
            return static_cast<uint8_t>(lineOf(e));
        if (e == rook)
            continue;
        int edge, step;
        if (k <= 1) {
            edge = 0;
            step = -1;
        } else if (k >= 6) {
            edge = 7;
            step = 1;
        } else {
            continue;
        }
        // Along the rook's own file (rank) to the edge line, that edge
        // square itself not tested.
        bool clear = true;
        for (int l = lineOf(e) + step; l != edge && clear; l += step)
            clear = !p.m_Squares[sq(l, alongOf(e))];
        // The edge line between the king's and the rook's file (rank).
        const int a = std::min(alongOf(king), alongOf(e)), b = std::max(alongOf(king), alongOf(e));
        for (int x = a + 1; x < b && clear; ++x)
            clear = !p.m_Squares[sq(edge, x)];
        const int target = sq(edge, alongOf(e));
        if (clear && !IsSquareAttackedByBlackIgnoringKing(p, SquareFile(target), SquareRank(target))) {
            rook = e;
            return static_cast<uint8_t>(k < 4 ? 0 : 7);
        }
    }
    return 255;
}

}  // namespace

uint8_t FindRookSwingToKingRank(const TChessboard& p, int& rook) { return FindRookSwing(p, rook, false); }

uint8_t FindRookSwingToKingFile(const TChessboard& p, int& rook) { return FindRookSwing(p, rook, true); }

bool TestTwoRooksNearCorner(TChessboard& p)
{
    if (p.m_nWhiteKingChecker >= 0 || p.m_nBlackKingChecker >= 0 || p.BlackEdgeDistance() != 0)
        return false;
    if (EdgeDistance(p.m_nBlackKingFile) >= 2 || EdgeDistance(p.m_nBlackKingRank) >= 2)
        return false;
    if (p.m_nWhiteRooks != 2 || p.m_nWhiteQueens || p.m_nWhiteKnights + p.m_nWhiteBishops != 1)
        return false;
    if (p.m_nBlackKnights + p.m_nBlackBishops != 1 || p.m_nBlackRooks || p.m_nBlackQueens)
        return false;
    return CountActiveWhiteRooksNearBlackKing(p) != 0;
}

int DetectAlternatingRookMoves(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    if (!parent || !parent->m_pParent || !parent->m_pParent->m_pParent)
        return 0;
    const TMove m1 = parent->m_LastMove, m3 = parent->m_pParent->m_pParent->m_LastMove;
    if (p.m_Squares[m1.m_nTo] != WR || p.m_Squares[m3.m_nTo] != WR)
        return 0;
    const bool m1AlongRank = SquareFile(m1.m_nFrom) != SquareFile(m1.m_nTo);
    const bool m3AlongRank = SquareFile(m3.m_nFrom) != SquareFile(m3.m_nTo);
    bool swapped;
    if (m1AlongRank)
        swapped = m3AlongRank && SquareFile(m1.m_nFrom) == SquareFile(m3.m_nTo) &&
                  SquareFile(m3.m_nFrom) == SquareFile(m1.m_nTo);
    else
        swapped = !m3AlongRank && SquareRank(m1.m_nFrom) == SquareRank(m3.m_nTo) &&
                  SquareRank(m3.m_nFrom) == SquareRank(m1.m_nTo);
    return swapped ? m3.m_nTo * 256 + m1.m_nTo : 0;
}

bool HasTwoWhiteSlidersOnBlackKingRay(const TChessboard& p, int fileStep, int rankStep)
{
    const bool diagonal = fileStep && rankStep;
    int count = 0;
    for (int f = p.m_nBlackKingFile + fileStep, r = p.m_nBlackKingRank + rankStep; IsOnBoard(f, r);
         f += fileStep, r += rankStep) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (diagonal ? IsWhiteBishopOrQueen(code) && PieceKind(code) != KIND_KNIGHT : IsWhiteRookOrQueen(code))
            ++count;
    }
    return count > 1;
}

bool HasBlockedBlackPawnWithoutWhiteNeighbour(const TChessboard& p, int file)
{
    for (int r = 1; r <= 6; ++r) {
        if (!IsBlackPawnCode(p.m_Squares[MakeSquare(file, r + 1)]) || !p.m_Squares[MakeSquare(file, r)])
            continue;
        const bool left = file > 0 && IsWhitePiece(p.m_Squares[MakeSquare(file - 1, r)]);
        const bool right = file < 7 && IsWhitePiece(p.m_Squares[MakeSquare(file + 1, r)]);
        if (!left && !right)
            return true;
    }
    return false;
}

int FindPawnBelowOnFile(const TChessboard& p, int file, int rank, bool& passed)
{
    passed = false;
    for (int r = rank - 1; r >= 0; --r) {
        const uint8_t code = p.m_Squares[MakeSquare(file, r)];
        if (IsPawnCode(code))
            return r;
        if (code)
            passed = true;
    }
    return 0;
}

bool IsLineOfRookPiecesBetween(const TChessboard& p, int fileA, int rankA, int fileB, int rankB)
{
    if (fileA != fileB && rankA != rankB)
        return false;
    const uint8_t colour = p.m_Squares[MakeSquare(fileA, rankA)] & 0xC0;
    int others = 0;
    auto examine = [&](int s) {
        const uint8_t code = p.m_Squares[s];
        if (!code)
            return true;
        if (!IsWhiteRookOrQueen(code) && !IsBlackRookOrQueen(code))
            return false;
        others += (code & 0xC0) != colour;
        return others <= 1;
    };
    if (fileA == fileB) {
        for (int r = rankA + 1; r < rankB; ++r)
            if (!examine(MakeSquare(fileA, r)))
                return false;
    } else {
        for (int f = fileA + 1; f < fileB; ++f)
            if (!examine(MakeSquare(f, rankA)))
                return false;
    }
    return true;
}

int IsBlackPieceEntombed(const TChessboard& p, int square)
{
    const uint8_t code = p.m_Squares[square];
    const int f = SquareFile(square), r = SquareRank(square);
    if (code == BB && (p.m_nBlackRooks || p.m_nBlackQueens)) {
        int result = 0;
        if (f == 0 || f == 7 || r == 0 || r == 7) {
            result = 1;
            for (int df : {-1, 1})
                for (int dr : {-1, 1})
                    if (IsOnBoard(f + df, r + dr) && !IsPawnCode(p.m_Squares[MakeSquare(f + df, r + dr)]))
                        result = 0;
        }
        if (r == 0 && p.m_nWhiteKingRank == 0) {
            bool pawnsBeside = true;
            for (int df : {-1, 1})
                if (IsOnBoard(f + df, 1) && !IsPawnCode(p.m_Squares[MakeSquare(f + df, 1)]))
                    pawnsBeside = false;
            const int away = p.m_nWhiteKingFile < f ? f + 1 : f - 1;
            if (pawnsBeside && IsOnBoard(away, 1) && IsBlackPawnCode(p.m_Squares[MakeSquare(away, 1)]))
                return 2;
        }
        return result;
    }
    if (code != BR)
        return 0;
    TChessboard lifted = p;
    lifted.m_Squares[square] = 0;
    static const int Steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& st : Steps) {
        const int nf = f + st[0], nr = r + st[1];
        if (!IsOnBoard(nf, nr))
            continue;
        const int s = MakeSquare(nf, nr);
        const uint8_t man = p.m_Squares[s];
        if (!IsBlackPiece(man))
            return 0;
        bool immobile = false;
        if (IsBlackPawnCode(man)) {
            immobile = s >= 8 && p.m_Squares[s - 8] &&
                       !(nf > 0 && IsWhitePiece(p.m_Squares[s - 9])) && !(nf < 7 && IsWhitePiece(p.m_Squares[s - 7]));
        } else if (man == BB) {
            immobile = true;
            for (int df : {-1, 1})
                for (int dr : {-1, 1})
                    if (IsOnBoard(nf + df, nr + dr) && !IsBlackPawnCode(p.m_Squares[MakeSquare(nf + df, nr + dr)]))
                        immobile = false;
        }
        if (!immobile || !IsSquareAttackedByBlack(lifted, nf, nr))
            return 0;
    }
    return 1;
}

int ScoreMinorPieceApproach(const TChessboard& p, int file, int rank)
{
    if (p.m_nWhiteBishops) {
        const int b = p.m_bTrackWhitePieces ? p.m_WhiteBishopSquares[0] : FirstSquareHolding(p, WB);
        if (b < 0 || b > 63)
            return 0;
        const int bf = SquareFile(b), br = SquareRank(b);
        auto available = [&](int f, int r) {
            if (!IsOnBoard(f, r))
                return false;
            const int s = MakeSquare(f, r);
            return !p.m_Squares[s] && IsLineClearBetween(p, b, s);
        };
        int score = 0;
        const int df = std::abs(bf - file), dr = std::abs(br - rank);
        if (bf == file || available(file, br + df) || available(file, br - df))
            ++score;
        if (br == rank || available(bf + dr, rank) || available(bf - dr, rank))
            ++score;
        return score;
    }
    if (!p.m_nWhiteKnights)
        return 0;
    const int n = p.m_bTrackWhitePieces ? p.m_WhiteKnightSquares[0] : FirstSquareHolding(p, WN);
    if (n < 0 || n > 63)
        return 0;
    return (std::abs(SquareFile(n) - file) <= 2) + (std::abs(SquareRank(n) - rank) <= 2);
}
