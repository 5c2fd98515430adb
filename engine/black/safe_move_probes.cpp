#include "engine/black/safe_move_probes.h"

#include <cstdlib>

#include "board/escapes.h"
#include "board/small_sets.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/legality_filters.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

bool IsDiscoveringKingStep(const TChessboard& p, int from, int to)
{
    const int b = p.BlackKingSquare();
    const int df = SquareFile(b) - SquareFile(from), dr = SquareRank(b) - SquareRank(from);
    const bool straight = df == 0 || dr == 0;
    if ((df == 0 && dr == 0) || (!straight && std::abs(df) != std::abs(dr)))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; MakeSquare(f, r) != b; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    // The step leaves the line: neither toward the black king nor away.
    const int tf = Sign(SquareFile(to) - SquareFile(from)), tr = Sign(SquareRank(to) - SquareRank(from));
    if ((tf == sf && tr == sr) || (tf == -sf && tr == -sr))
        return false;
    for (int f = SquareFile(from) - sf, r = SquareRank(from) - sr; IsOnBoard(f, r); f -= sf, r -= sr)
        if (const uint8_t code = p.m_Squares[MakeSquare(f, r)])
            return straight ? IsWhiteRookOrQueen(code) : IsWhiteBishopOrQueen(code);
    return false;
}

bool HasSafeLegalWhiteMove(TChessboard& position)
{
    TChessboard* white = &position;
    if (!position.IsWhiteToMove()) {
        if (position.m_nBlackKingChecker >= 0 || position.m_nMoves < 2)
            return false;
        white = &MakeBlackPass(position);
    }
    TChessboard& p = *white;
    TMove moves[MAX_MOVES];
    const int n = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves, MAX_MOVES));
    for (int i = 0; i < n; ++i) {
        const TMove& m = moves[i];
        const bool kingStep = p.m_Squares[m.m_nFrom] == WK && KingDistance(m.m_nFrom, m.m_nTo) == 1;
        if (kingStep && !IsDiscoveringKingStep(p, m.m_nFrom, m.m_nTo))
            continue;
        if (!CanBlackCaptureOnWithSquareVacated(p, SquareFile(m.m_nTo), SquareRank(m.m_nTo), m.m_nFrom))
            return true;
    }
    return false;
}
