#include "engine/predicates/king_contact_moves.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/pins.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// The piece on s moves along its line to n: the line fits its kind and
// the squares between are empty.
bool SlidesTo(const TChessboard& p, int s, int n)
{
    const int df = SquareFile(n) - SquareFile(s), dr = SquareRank(n) - SquareRank(s);
    const bool straight = df == 0 || dr == 0, diagonal = std::abs(df) == std::abs(dr);
    if ((df == 0 && dr == 0) || (!straight && !diagonal))
        return false;
    const uint8_t code = p.m_Squares[s];
    if ((straight && !IsWhiteRookOrQueen(code)) || (diagonal && !IsWhiteBishopOrQueen(code)))
        return false;
    for (int f = SquareFile(s) + Sign(df), r = SquareRank(s) + Sign(dr); MakeSquare(f, r) != n;
         f += Sign(df), r += Sign(dr))
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    return true;
}

uint8_t& CountOf(TChessboard& p, uint8_t code)
{
    switch (PieceKind(code)) {
    case KIND_QUEEN:
        return p.m_nWhiteQueens;
    case KIND_ROOK:
        return p.m_nWhiteRooks;
    default:
        return p.m_nWhiteBishops;
    }
}

// The piece on s, moved to n, stands there safe and guarded.
bool IsGuardedContact(const TChessboard& p, int s, int n)
{
    if (!SlidesTo(p, s, n) || !IsWhiteMoveSafeFromPin(p, s, n))
        return false;
    TChessboard lifted = p;
    const uint8_t code = lifted.m_Squares[s];
    lifted.m_Squares[s] = 0;
    --CountOf(lifted, code);
    lifted.m_bTrackWhitePieces = 0;
    const int f = SquareFile(n), r = SquareRank(n);
    uint8_t by;
    if (FindUnpinnedBlackAttackerExceptKing(lifted, f, r, &by))
        return false;
    return FindWhiteAttacker(lifted, f, r, &by);
}

}  // namespace

bool CanWhitePieceMoveNextToBlackKing(TChessboard& p, int square)
{
    if (square < 0 || square >= 64 || !IsWhitePiece(p.m_Squares[square]))
        return false;
    const int bk = p.BlackKingSquare();
    const int checker = p.m_nWhiteKingChecker;
    if (checker == 64)
        return false;
    if (checker >= 0)
        return KingDistance(checker, bk) == 1 && IsGuardedContact(p, square, checker);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(bk) + df, r = SquareRank(bk) + dr;
            if ((df || dr) && IsOnBoard(f, r) && !IsWhitePiece(p.m_Squares[MakeSquare(f, r)]) &&
                IsGuardedContact(p, square, MakeSquare(f, r)))
                return true;
        }
    return false;
}
