// Least forms of a white rook's and bishop's reach of a square in one or two
// moves, as the pawn-catching tests ask them.
#include "engine/white/pending_services.h"

#include <cstdlib>

#include "board/attacks.h"
#include "engine/white/pawn_catching.h"

namespace {

// The squares strictly between a and b, on one line, are empty.
bool IsWayEmpty(const TChessboard& p, int a, int b)
{
    const int df = (SquareFile(b) > SquareFile(a)) - (SquareFile(b) < SquareFile(a));
    const int dr = (SquareRank(b) > SquareRank(a)) - (SquareRank(b) < SquareRank(a));
    int f = SquareFile(a) + df, r = SquareRank(a) + dr;
    for (; MakeSquare(f, r) != b; f += df, r += dr)
        if (p.m_Squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

bool OnDiagonal(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

}  // namespace

bool CanRookReachSquareInMoves(TChessboard& p, int rook, int file, int rank, int moves)
{
    const int target = MakeSquare(file, rank);
    const int rf = SquareFile(rook), rr = SquareRank(rook);
    if (rook == target)
        return true;
    if ((rf == file || rr == rank) && CanLineBeCleared(p, rf, rr, file, rank))
        return true;
    if (moves == 1)
        return false;
    if (rr != rank) {
        const int turn = MakeSquare(rf, rank);
        if (turn != target && IsWayEmpty(p, rook, turn) && IsWayEmpty(p, target, turn)
            && !IsSquareAttackedByBlack(p, rf, rank))
            return true;
    }
    if (rf != file) {
        const int turn = MakeSquare(file, rr);
        if (turn != target && IsWayEmpty(p, rook, turn) && IsWayEmpty(p, turn, target)
            && !IsSquareAttackedByBlack(p, file, rr))
            return true;
    }
    return false;
}

bool CanBishopReachSquareInMoves(TChessboard& p, int bishop, int file, int rank, int moves)
{
    const int target = MakeSquare(file, rank);
    if (bishop == target)
        return true;
    if (OnDiagonal(bishop, target)
        && CanLineBeCleared(p, SquareFile(bishop), SquareRank(bishop), file, rank))
        return true;
    if (moves == 1)
        return false;
    for (int df = -1; df <= 1; df += 2)
        for (int dr = -1; dr <= 1; dr += 2) {
            int f = SquareFile(bishop) + df, r = SquareRank(bishop) + dr;
            for (; IsOnBoard(f, r) && !IsWhitePiece(p.m_Squares[MakeSquare(f, r)]); f += df, r += dr) {
                const int s = MakeSquare(f, r);
                if (s != target && OnDiagonal(s, target) && IsWayEmpty(p, s, target)
                    && !IsSquareAttackedByBlack(p, f, r))
                    return true;
                if (p.m_Squares[s] != 0)
                    break;
            }
        }
    return false;
}
