#include "engine/predicates/pawn_run.h"

#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/capture_tests.h"

namespace {

// White, to move, can take the black pawn on square: the king, an unpinned
// piece, or en passant after its double step.
bool CanWhiteTakePawn(TChessboard& p, int square)
{
    if (CanWhiteCaptureWithChecker(p, square, p.m_nWhiteKingChecker))
        return true;
    const TMove& last = p.m_LastMove;
    if (SquareRank(square) != 4 || last.m_nTo != square || last.m_nFrom != square + 16 || !p.IsWhiteToMove())
        return false;
    for (int df : {-1, 1}) {
        const int f = SquareFile(square) + df;
        if (!IsOnBoard(f, 4) || p.m_Squares[MakeSquare(f, 4)] != WP)
            continue;
        if (!IsWhiteMoveExposingKing(p, MakeMove(MakeSquare(f, 4), square + 8)))
            return true;
    }
    return false;
}

// Black can take back on the pawn's square.
bool CanBlackRetake(TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int king = p.BlackKingSquare();
    if (p.m_nBlackKingChecker >= 0) {
        if (KingDistance(king, square) != 1)
            return false;
        p.m_Squares[king] = 0;
        const bool guarded = IsSquareAttackedByWhite(p, f, r);
        p.m_Squares[king] = BK;
        return !guarded;
    }
    if (KingDistance(king, square) == 1 && !IsSquareAttackedByWhiteEx(p, f, r))
        return true;
    uint8_t attacker;
    return FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker);
}

// The two capture tests on s with the pawn's square p emptied, asked of a
// position (the parent is read only, through a scratch copy).
struct TSquareCover {
    bool m_bWhiteTakes;
    bool m_bBlackRetakes;
};

TSquareCover CoverOf(TChessboard& position, int s, int pawn)
{
    const int f = SquareFile(s), r = SquareRank(s);
    TSquareCover cover;
    cover.m_bWhiteTakes = CanWhiteTakeOnSquareWithPieceRemoved(position, f, r, pawn);
    cover.m_bBlackRetakes = CanBlackCaptureOnWithSquareVacated(position, f, r, pawn);
    return cover;
}

}  // namespace

bool DidLastMoveHelpBlackPawnRun(TChessboard& p, int square)
{
    if (!p.m_pParent || (p.m_Squares[square] & 0xDF) != BP)
        return false;
    for (int s = square - 8; s >= 0; s -= 8)
        if (p.m_Squares[s])
            return false;
    if (CanWhiteTakePawn(p, square) && !CanBlackRetake(p, square))
        return false;
    // The parent is a const record of the line: its tests run on a copy.
    TChessboard parent;
    std::memcpy(static_cast<void*>(&parent), p.m_pParent, sizeof parent);
    bool helped = false;
    for (int s = square - 8; s >= 0; s -= 8) {
        const TSquareCover now = CoverOf(p, s, square);
        const TSquareCover before = CoverOf(parent, s, square);
        if (!now.m_bWhiteTakes && before.m_bWhiteTakes)
            helped = true;
        if (now.m_bWhiteTakes && now.m_bBlackRetakes && !before.m_bBlackRetakes)
            helped = true;
    }
    return helped;
}

bool DidLastMoveHelpListedBlackPawnRun(TChessboard& p, const TSmallByteSet& squares)
{
    for (int i = 0; i < squares.m_nCount; ++i) {
        const int s = squares.m_Members[i];
        if ((p.m_Squares[s] & 0xDF) == BP && DidLastMoveHelpBlackPawnRun(p, s))
            return true;
    }
    return false;
}
