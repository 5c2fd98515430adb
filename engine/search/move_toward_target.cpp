#include "engine/search/move_toward_target.h"

#include "board/move_makers.h"
#include "board/escapes.h"
#include "board/movegen.h"
#include "engine/predicates/target_board.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// The side lacks a kind of man the target has; elsewhere counts the side's
// men that do not stand as on the target.
bool IsShortOfTarget(const TChessboard& P, const uint8_t target[64], uint8_t colour, int& elsewhere)
{
    int have[32] = {}, need[32] = {};
    elsewhere = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t here = P.m_Squares[s], there = target[s];
        if (here & colour) {
            ++have[PieceKind(here)];
            if (here != there)
                ++elsewhere;
        }
        if (there & colour)
            ++need[PieceKind(there)];
    }
    for (int k = 0; k < 32; ++k)
        if (need[k] > have[k])
            return true;
    return false;
}

// The first move in order that, made, satisfies reaches; null when none.
template <class Reaches>
const TMove* FirstReaching(TChessboard& P, TMove* moves, int count, Reaches reaches)
{
    for (int i = 0; i < count; ++i) {
        TChessboard* child = CopyToNextPly(P);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, &move) != MOVE_MADE)
            continue;
        if (reaches(*child))
            return &moves[i];
    }
    return nullptr;
}

}  // namespace

bool FindMoveTowardTargetBoard(TChessboard& P, const uint8_t target[64], const TSmallByteSet& freeSquares,
                               TOrderedMoveSet& set)
{
    const size_t before = set.size();
    // 1. The material of the target, and at most one man of each side away.
    int whiteAway = 0, blackAway = 0;
    if (IsShortOfTarget(P, target, WHITE, whiteAway) || IsShortOfTarget(P, target, BLACK, blackAway) ||
        whiteAway >= 2 || blackAway >= 2)
        return false;
    // 2. White's moves, those toward the target first.
    TMove moves[MAX_MOVES];
    const int count = P.m_nWhiteKingChecker >= 0 ? GenerateWhiteEvasions(P, moves, MAX_MOVES)
                                                 : GenerateWhiteMoves(P, moves, MAX_MOVES);
    SortMovesTowardTargetBoard(P, moves, count, target, freeSquares);
    const auto within = [&](uint16_t plies) {
        return [&, plies](TChessboard& child) {
            return CanReachTargetBoard(child, plies, target, freeSquares, false, false);
        };
    };
    const TMove* found = nullptr;
    if (whiteAway + blackAway > 0) {
        // 3. At once or within two more plies; else within four.
        found = FirstReaching(P, moves, count, [&](TChessboard& child) {
            return MatchesTargetBoard(child, target, freeSquares) || within(2)(child);
        });
        if (!found && set.size() == before && count > 0)
            found = FirstReaching(P, moves, count, within(4));
    } else {
        // 4. Every man in place already: within four plies.
        found = FirstReaching(P, moves, count, within(4));
    }
    // 5. The move found joins the set.
    if (found) {
        set.insert(*found);
        return true;
    }
    return set.size() > before;
}
