#include "engine/black/vacated_square_tests.h"

#include "board/attack_lists.h"
#include "board/attacks.h"

namespace {

// Runs the test with the square's byte stored as 0, and puts it back.
template <class TTest>
bool WithSquareVacated(TChessboard& p, int vacated, TTest test)
{
    const uint8_t saved = p.m_Squares[vacated];
    p.m_Squares[vacated] = 0;
    const bool result = test();
    p.m_Squares[vacated] = saved;
    return result;
}

}  // namespace

bool IsSquareAttackedByBlackIgnoringKingWithVacatedSquare(TChessboard& p, int file, int rank, int vacated)
{
    return WithSquareVacated(p, vacated, [&] { return IsSquareAttackedByBlackIgnoringKing(p, file, rank); });
}

bool FindBlackAttackerWithVacatedSquare(TChessboard& p, int file, int rank, uint8_t* out, int vacated)
{
    return WithSquareVacated(p, vacated, [&] { return FindBlackAttacker(p, file, rank, out); });
}
