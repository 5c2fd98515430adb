#include "engine/forced_mate/pass_probes.h"

#include "board/move_makers.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"

namespace {

constexpr uint16_t MATE_IN_TWO_PLIES = 3;

}  // namespace

TChessboard& MakeBlackPass(TChessboard& p)
{
    TChessboard* passed = CopyToNextPly(p);
    const int king = p.BlackKingSquare();
    TMove pass = MakeMove(king, king);
    MakeBlackMove(*passed, &pass, 0);
    return *passed;
}

bool ProbeMateInOneFromCopy(TChessboard& p)
{
    if (p.m_nBlackKingChecker >= 0 || p.m_nMoves < 2)
        return false;
    TChessboard& passed = MakeBlackPass(p);
    return HasWhiteMateInOne(passed);
}

bool ProbeMateFromCopy(TChessboard& p)
{
    if (p.m_nBlackKingChecker >= 0 || p.m_nMoves < 2)
        return false;
    TChessboard& passed = MakeBlackPass(p);
    if (HasWhiteMateInOne(passed))
        return true;
    if (passed.m_nMoves <= 1)
        return false;
    if (passed.m_nMoves <= MATE_IN_TWO_PLIES)
        return HasWhiteMateInTwoWithRegister(passed);
    // Two White moves only, however many plies remain; the copy's parent is
    // the position before the pass, so the line's history stays right.
    TChessboard* limited = CopyToNextPly(passed);
    limited->m_pParent = &p;
    limited->m_nMoves = MATE_IN_TWO_PLIES;
    return HasWhiteMateInTwoWithRegister(*limited);
}
