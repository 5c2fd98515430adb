#include "board/square_moves.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/move_writer.h"

namespace {

void PutPawnCapture(TMoveWriter& out, int from, int to)
{
    if (SquareRank(to) == 7) {
        PutPromotions(out, from, to);
    } else {
        PutMove(out, from, to);
    }
}

// Steps 1 and 2: pawn captures and en passant.
void PawnMovesOnto(const TChessboard& p, TMoveWriter& out, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    if (r >= 2 && p.m_nWhitePawns > 0) {
        if (f > 0 && p.m_Squares[s - 9] == WP)
            PutPawnCapture(out, s - 9, s);
        if (f < 7 && p.m_Squares[s - 7] == WP)
            PutPawnCapture(out, s - 7, s);
    }
    if (r == 4 && p.m_Squares[s] == BP && p.m_pParent && p.m_LastMove.m_nFrom == s + 16 && p.m_LastMove.m_nTo == s) {
        if (f > 0 && p.m_Squares[s - 1] == WP)
            PutMove(out, s - 1, s + 8);
        if (f < 7 && p.m_Squares[s + 1] == WP)
            PutMove(out, s + 1, s + 8);
    }
}

// The piece on from reaches s along a line with the squares between empty.
bool Reaches(const TChessboard& p, int from, int s, bool straight, bool diagonal)
{
    if (from >= 64 || from == s)
        return false;
    const int df = SquareFile(s) - SquareFile(from), dr = SquareRank(s) - SquareRank(from);
    if (!((straight && (df == 0 || dr == 0)) || (diagonal && std::abs(df) == std::abs(dr))))
        return false;
    const int step = 8 * ((dr > 0) - (dr < 0)) + ((df > 0) - (df < 0));
    for (int q = from + step; q != s; q += step)
        if (p.m_Squares[q])
            return false;
    return true;
}

void KingOnto(const TChessboard& p, TMoveWriter& out, int s)
{
    if (KingDistance(p.WhiteKingSquare(), s) == 1)
        PutMove(out, p.WhiteKingSquare(), s);
}

}  // namespace

uint8_t GenerateWhiteMovesOntoSquare(const TChessboard& p, TMove* moves, int capacity, int s)
{
    TMoveWriter out(moves, capacity);
    const int file = SquareFile(s), rank = SquareRank(s);
    PawnMovesOnto(p, out, s);
    const TKnightJumps& jumps = KnightJumpTable[s];
    for (int i = 0; i < jumps.m_nCount; ++i)
        if (p.m_Squares[s + jumps.m_Offsets[i]] == WN)
            PutMove(out, s + jumps.m_Offsets[i], s);
    auto lines = [&](const int (&dirs)[4][2], uint8_t mask) {
        for (const auto& d : dirs) {
            int f = file + d[0], r = rank + d[1];
            while (IsOnBoard(f, r)) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (code) {
                    if ((code & mask) == mask && IsWhitePiece(code))
                        PutMove(out, MakeSquare(f, r), s);
                    break;
                }
                f += d[0];
                r += d[1];
            }
        }
    };
    static constexpr int Diagonals[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    static constexpr int Straights[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    if (p.m_nWhiteBishops + p.m_nWhiteQueens > 0)
        lines(Diagonals, 0x44);
    if (p.m_nWhiteRooks + p.m_nWhiteQueens > 0)
        lines(Straights, 0x48);
    KingOnto(p, out, s);
    return static_cast<uint8_t>(out.Count());
}

uint8_t GenerateWhiteMovesOntoSquareTracked(const TChessboard& p, TMove* moves, int capacity, int s)
{
    TMoveWriter out(moves, capacity);
    PawnMovesOnto(p, out, s);
    for (int i = 0; i < 2 && i < p.m_nWhiteKnights; ++i) {
        const int k = p.m_WhiteKnightSquares[i];
        if (k < 64 && std::abs(SquareFile(k) - SquareFile(s)) * std::abs(SquareRank(k) - SquareRank(s)) == 2)
            PutMove(out, k, s);
    }
    if (p.m_nWhiteQueens > 0 && Reaches(p, p.m_nWhiteQueenSquare, s, true, true))
        PutMove(out, p.m_nWhiteQueenSquare, s);
    for (int i = 0; i < 2 && i < p.m_nWhiteRooks; ++i)
        if (Reaches(p, p.m_WhiteRookSquares[i], s, true, false))
            PutMove(out, p.m_WhiteRookSquares[i], s);
    for (int i = 0; i < 2 && i < p.m_nWhiteBishops; ++i)
        if (Reaches(p, p.m_WhiteBishopSquares[i], s, false, true))
            PutMove(out, p.m_WhiteBishopSquares[i], s);
    KingOnto(p, out, s);
    return static_cast<uint8_t>(out.Count());
}

namespace {

// Follows the square through the line's moves, leaving out the first
// `skipped` of them (the square is one of the position after those).
uint8_t TraceSquareThroughLine(const TChessboard& position, int square, int skipped)
{
    if (square < 0 || square >= 64)
        return NoSquare;
    const TChessboard* chain[PLY_STACK_SIZE];
    int n = 0;
    for (const TChessboard* q = &position; q && q->m_pParent && n < PLY_STACK_SIZE; q = q->m_pParent)
        chain[n++] = q;
    int s = square;
    for (int i = n - 1 - skipped; i >= 0; --i) {
        const TMove& m = chain[i]->m_LastMove;
        if (m.m_nFrom == s)
            s = m.m_nTo;
        else if (m.m_nTo == s)
            return NoSquare;
    }
    return static_cast<uint8_t>(s);
}

}  // namespace

uint8_t TraceSquareFromRoot(const TChessboard& position, int square)
{
    return TraceSquareThroughLine(position, square, 0);
}

uint8_t TraceSquareFromFirstMove(const TChessboard& position, int square)
{
    return TraceSquareThroughLine(position, square, 1);
}
