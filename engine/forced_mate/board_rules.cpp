#include "engine/forced_mate/board_rules.h"

#include <cstdlib>
#include <initializer_list>

#include "board/pins.h"
#include "engine/predicates/capture_tests.h"

namespace {

bool IsEdgeFile(int f) { return f == 0 || f == 7; }

// The rules shared by both colours: a piece off its king's lines, or on an
// edge line its king is not on, or staying on the line through its king,
// is free; else the pin test decides.
bool IsFreeOfPin(const TChessboard& p, int piece, int target, int king, bool (*pinned)(const TChessboard&, int, int))
{
    const int pf = SquareFile(piece), pr = SquareRank(piece), kf = SquareFile(king), kr = SquareRank(king);
    const int df = pf - kf, dr = pr - kr;
    // 1. Not aligned with the king.
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return true;
    // 2. On an edge line the king is not on: only that line could pin it.
    const bool edgeFile = IsEdgeFile(pf), edgeRank = IsEdgeFile(pr);
    if ((edgeFile || edgeRank) && !(edgeFile && kf == pf) && !(edgeRank && kr == pr))
        return true;
    // 3. Staying on the line through the king.
    const int tf = SquareFile(target), tr = SquareRank(target);
    if ((pf - tf) * (pr - kr) == (pr - tr) * (pf - kf))
        return true;
    // 4. The pin test.
    return !pinned(p, pf, pr);
}

}  // namespace

bool IsFreeOfBlackPin(const TChessboard& p, int piece, int target)
{
    return IsFreeOfPin(p, piece, target, p.BlackKingSquare(), IsPinnedAgainstBlackKing);
}

bool IsFreeOfWhitePin(const TChessboard& p, int piece, int target)
{
    return IsFreeOfPin(p, piece, target, p.WhiteKingSquare(), IsPinnedAgainstWhiteKing);
}

bool CanBlackPawnTakeOn(const TChessboard& p, int file, int rank)
{
    if (p.m_nBlackPawns == 0 || rank >= 6)
        return false;
    const int target = MakeSquare(file, rank);
    for (int df : {-1, 1}) {
        if (!IsOnBoard(file + df, rank + 1))
            continue;
        const int pawn = MakeSquare(file + df, rank + 1);
        if ((p.m_Squares[pawn] & 0xDF) == BP && IsFreeOfBlackPin(p, pawn, target))
            return true;
    }
    return false;
}

bool CanWhiteTakeOn(TChessboard& p, int square)
{
    return CanWhiteCaptureWithChecker(p, square, p.m_nWhiteKingChecker);
}
