#include "engine/predicates/line_attacks_through_square.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/board_edits.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

bool SharesFileOrRank(int a, int b) { return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b)); }

bool SharesDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

bool IsEdge(int coordinate) { return coordinate == 0 || coordinate == 7; }

// A line piece pinned against the white king (off the line through the
// square) is not used; a piece on an edge line whose line to the king does
// not run along that edge cannot be pinned from behind.
bool IsUsableLinePiece(const TChessboard& p, int piece, int square)
{
    const int king = p.WhiteKingSquare();
    if (!SharesFileOrRank(piece, king) && !SharesDiagonal(piece, king))
        return true;
    const int df = Sign(SquareFile(piece) - SquareFile(king)), dr = Sign(SquareRank(piece) - SquareRank(king));
    const int sf = SquareFile(square) - SquareFile(king), sr = SquareRank(square) - SquareRank(king);
    if (sf * dr == sr * df)
        return true;  // the square lies on the line through the king and the piece
    const int f = SquareFile(piece), r = SquareRank(piece);
    const bool onEdgeFile = IsEdge(f) && !(df == 0 && f == SquareFile(king));
    const bool onEdgeRank = IsEdge(r) && !(dr == 0 && r == SquareRank(king));
    if (onEdgeFile || onEdgeRank)
        return true;
    return !IsPinnedAgainstWhiteKing(p, f, r);
}

// The first man from `from` along the step (from itself excluded): its
// square, or 255 at the edge.
int FirstManAlong(const TChessboard& p, int from, int df, int dr)
{
    for (int f = SquareFile(from) + df, r = SquareRank(from) + dr; IsOnBoard(f, r); f += df, r += dr)
        if (p.m_Squares[MakeSquare(f, r)])
            return MakeSquare(f, r);
    return NoSquare;
}

bool IsCandidateTarget(const TChessboard& p, int target)
{
    if (target == NoSquare)
        return false;
    const uint8_t code = p.m_Squares[target];
    return IsBlackPiece(code) && PieceKind(code) != KIND_PAWN;
}

// The single line piece on `attacker` wins the black man on `target`.
bool WinsTarget(TChessboard& p, int target, int attacker)
{
    const uint8_t code = p.m_Squares[attacker];
    if ((p.m_nHeuristics & SH_SWEEPINGWHITEROOK) && code != WR)
        return false;
    if (PieceValueTable[PieceKind(p.m_Squares[target])] > PieceValueTable[PieceKind(code)])
        return true;
    if (KingDistance(target, p.BlackKingSquare()) == 1)
        return false;
    const TScopedLift lift(p, attacker);
    uint8_t defender = 0;
    return !FindUnpinnedBlackAttackerExceptKing(p, SquareFile(target), SquareRank(target), &defender);
}

struct TFindings {
    uint8_t* m_pTargets;
    uint8_t* m_pAttackers;
    int m_nCount = 0;

    void Add(int target, int attacker)
    {
        if (m_nCount >= MAX_LINE_ATTACKS_THROUGH_SQUARE)
            return;
        m_pTargets[m_nCount] = static_cast<uint8_t>(target);
        m_pAttackers[m_nCount] = static_cast<uint8_t>(attacker);
        ++m_nCount;
    }
};

void ScanDirections(TChessboard& p, int square, TFindings& findings)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            const int piece = FirstManAlong(p, square, df, dr);
            if (piece == NoSquare)
                continue;
            const uint8_t code = p.m_Squares[piece];
            const bool fits = (df && dr) ? IsWhiteBishopOrQueen(code) : IsWhiteRookOrQueen(code);
            if (!fits || !IsUsableLinePiece(p, piece, square))
                continue;
            const int target = FirstManAlong(p, square, -df, -dr);
            if (IsCandidateTarget(p, target) && WinsTarget(p, target, piece))
                findings.Add(target, piece);
        }
}

void ScanTrackedPieces(TChessboard& p, int square, TFindings& findings)
{
    uint8_t straight[3], diagonal[3];
    int nStraight = 0, nDiagonal = 0;
    auto add = [&](uint8_t* list, int& n, int piece) {
        for (int i = 0; i < n; ++i)
            if (list[i] == piece)
                return;
        list[n++] = static_cast<uint8_t>(piece);
    };
    // Pieces without a tracked square (255) stand on no line through it.
    const int queen = p.m_nWhiteQueens ? p.m_nWhiteQueenSquare : NoSquare;
    if (queen < 64 && SharesFileOrRank(queen, square) && IsUsableLinePiece(p, queen, square))
        add(straight, nStraight, queen);
    for (int i = 0; i < 2 && i < p.m_nWhiteRooks; ++i) {
        const int rook = p.m_WhiteRookSquares[i];
        if (rook < 64 && SharesFileOrRank(rook, square) && IsUsableLinePiece(p, rook, square))
            add(straight, nStraight, rook);
    }
    if (queen < 64 && SharesDiagonal(queen, square) && IsUsableLinePiece(p, queen, square))
        add(diagonal, nDiagonal, queen);
    for (int i = 0; i < 2 && i < p.m_nWhiteBishops; ++i) {
        const int bishop = p.m_WhiteBishopSquares[i];
        if (bishop < 64 && SharesDiagonal(bishop, square) && IsUsableLinePiece(p, bishop, square))
            add(diagonal, nDiagonal, bishop);
    }
    auto look = [&](int piece) {
        const int df = Sign(SquareFile(square) - SquareFile(piece)), dr = Sign(SquareRank(square) - SquareRank(piece));
        const int target = FirstManAlong(p, piece, df, dr);
        if (IsCandidateTarget(p, target) && WinsTarget(p, target, piece))
            findings.Add(target, piece);
    };
    for (int i = 0; i < nStraight; ++i)
        look(straight[i]);
    for (int i = 0; i < nDiagonal; ++i)
        look(diagonal[i]);
}

}  // namespace

int FindWinningLineAttacksThroughSquare(TChessboard& p, int square, uint8_t* targets, uint8_t* attackers)
{
    if (!p.m_nWhiteQueens && !p.m_nWhiteRooks && !p.m_nWhiteBishops)
        return 0;
    if (p.m_Squares[square])
        return 0;
    TFindings findings{targets, attackers};
    if (p.m_bTrackWhitePieces)
        ScanTrackedPieces(p, square, findings);
    else
        ScanDirections(p, square, findings);
    return findings.m_nCount;
}
