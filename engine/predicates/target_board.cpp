#include "engine/predicates/target_board.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/notation.h"
#include "engine/predicates/move_keys.h"
#include "engine/predicates/small_mate_probes.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"

namespace {

bool DistanceRule(const TChessboard& p, int s, const TSmallByteSet& allowed)
{
    return allowed.m_nCount > 0 || KingDistance(s, p.BlackKingSquare()) >= 3;
}

bool AllowedSquareRule(const TChessboard& p, int s, const TSmallByteSet& allowed)
{
    if (allowed.m_nCount == 0)
        return DistanceRule(p, s, allowed);
    return allowed.Contains(static_cast<uint8_t>(s));
}

bool SquareMatches(const TChessboard& p, int s, const uint8_t target[64], const TSmallByteSet& allowed)
{
    const uint8_t here = p.m_Squares[s] & 0xDF;  // a blocked pawn's mark is no difference
    const uint8_t there = target[s] & 0xDF;
    if (here == there)
        return true;
    if (here == 0) {
        if (there == BP)
            return AllowedSquareRule(p, s, allowed);
        if (there == WP)
            return s != p.m_LastMove.m_nFrom && DistanceRule(p, s, allowed);
        return false;
    }
    if (here != WP && here != BP)
        return false;
    if (there == 0 || there == WP)
        return DistanceRule(p, s, allowed);
    if (there == BP)
        return AllowedSquareRule(p, s, allowed);
    return false;
}

bool IsCapture(const TChessboard& before, const TMove& move)
{
    return !move.IsPass() && before.m_Squares[move.m_nTo] != 0;
}

bool WhiteNode(TChessboard& P, uint16_t n, const uint8_t* target, const TSmallByteSet& allowed, bool full,
               bool quicker)
{
    (void)full;  // White's moves are all generated either way: the piece lists or the evasions
    TMove moves[MAX_MOVES];
    const int count = GenerateWhiteMoves(P, moves, MAX_MOVES);
    if (count == 0)
        return false;
    SortMovesTowardTargetBoard(P, moves, count, target, allowed);
    for (int i = 0; i < count; ++i) {
        TChessboard* child = CopyToNextPly(P);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, &move) != MOVE_MADE)
            continue;
        if (MatchesTargetBoard(*child, target, allowed))
            return true;
        if (n > 1) {
            if (CanReachTargetBoard(*child, static_cast<uint16_t>(n - 1), target, allowed, full, quicker))
                return true;
            continue;
        }
        if (child->m_nBlackKingChecker >= 0 && !CanBlackKingEscapeCheck(*child))
            return true;
        if (child->m_nMoves >= 2 && !HasBlackKingFlightSquare(*child) && DoesEveryBlackReplyFailToEscape(*child))
            return true;
    }
    return false;
}

bool BlackNode(TChessboard& P, uint16_t n, const uint8_t* target, const TSmallByteSet& allowed, bool full,
               bool quicker)
{
    TMove moves[MAX_MOVES];
    const int count = GenerateBlackMovesWithPass(P, moves, MAX_MOVES);
    for (int i = 0; i < count; ++i) {
        TChessboard* child = CopyToNextPly(P);
        TMove move = moves[i];
        const bool capture = IsCapture(P, move);
        const uint8_t result = MakeBlackMove(*child, &move, 0);
        if (static_cast<int8_t>(result) < 0)
            return false;
        if (result != MOVE_MADE)
            continue;
        if (capture && !(quicker && LookForQuickerMate(*child)))
            return false;
        if (!CanReachTargetBoard(*child, static_cast<uint16_t>(n - 1), target, allowed, full, quicker) &&
            !(quicker && LookForQuickerMate(*child)))
            return false;
    }
    return true;
}

}  // namespace

bool MatchesTargetBoard(const TChessboard& p, const uint8_t target[64], const TSmallByteSet& allowed)
{
    for (int s = 0; s < 64; ++s)
        if (!SquareMatches(p, s, target, allowed))
            return false;
    return true;
}

void SortMovesTowardTargetBoard(TChessboard& P, TMove* moves, int count, const uint8_t target[64],
                                const TSmallByteSet& allowed)
{
    KeyAndSortWhiteMoves(P, moves, count, [&](const TMove& move, const TChessboard& child) -> int8_t {
        if (MatchesTargetBoard(child, target, allowed))
            return -128;
        const int f = SquareFile(move.m_nTo), r = SquareRank(move.m_nTo);
        int key = IsSquareAttackedByBlack(child, f, r) && !IsSquareAttackedByWhiteEx(child, f, r) ? 10 : 0;
        if (child.m_nBlackKingChecker >= 0)
            key -= 5;
        return static_cast<int8_t>(key);
    });
}

bool CanReachTargetBoard(TChessboard& P, uint16_t plies, const uint8_t target[64], const TSmallByteSet& allowed,
                         bool fullGeneration, bool quickerMate)
{
    if (plies == 0)
        return MatchesTargetBoard(P, target, allowed);
    return plies % 2 == 1 ? WhiteNode(P, plies, target, allowed, fullGeneration, quickerMate)
                          : BlackNode(P, plies, target, allowed, fullGeneration, quickerMate);
}
