#include "engine/forced_mate/king_route.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "engine/search/register_access.h"

namespace {

constexpr uint8_t UNKNOWN = 255;
constexpr uint8_t SAFE = 0;
constexpr uint8_t CLOSED = 0;
constexpr uint8_t ON_ROUTE = 1;
constexpr uint8_t STOP_LEVEL = 3;

// Black attacks the square with the white king lifted off its own.
bool IsAttackedWithKingLifted(TChessboard& p, int square)
{
    const int king = p.WhiteKingSquare();
    const uint8_t saved = p.m_Squares[king];
    p.m_Squares[king] = 0;
    const bool attacked = IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square));
    p.m_Squares[king] = saved;
    return attacked;
}

// Nearest to the target first (king distance, then file plus rank
// distance); ties keep their order.
void SortSquaresByDistanceToTarget(uint8_t* squares, int count, int target)
{
    auto key = [target](uint8_t s) {
        const int df = std::abs(SquareFile(s) - SquareFile(target)), dr = std::abs(SquareRank(s) - SquareRank(target));
        return (df > dr ? df : dr) * 16 + df + dr;
    };
    std::stable_sort(squares, squares + count, [&](uint8_t a, uint8_t b) { return key(a) < key(b); });
}

bool SearchRoute(TChessboard& p, int n, uint8_t* route, int current, int target, uint8_t* attackMap,
                 uint8_t* visitMap, bool reuseMarks)
{
    // 1. A stop aimed at this thread; a route that fills its 64 entries.
    if (InterruptAimsAtMe(p, STOP_LEVEL) || n + 2 > 64)
        return false;
    // 2. The safe neighbours that keep the route making progress.
    uint8_t candidates[8];
    int count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(current) + df, r = SquareRank(current) + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            if (IsWhitePiece(p.m_Squares[s]))
                continue;
            if (attackMap[s] == UNKNOWN)
                attackMap[s] = IsAttackedWithKingLifted(p, s) ? 1 : SAFE;
            if (attackMap[s] != SAFE || std::find(route, route + n, s) != route + n)
                continue;
            if (n >= 2 && IsSquareWithinTwoKingStepsOfList(p, route, n - 1, s))
                continue;
            candidates[count++] = static_cast<uint8_t>(s);
        }
    // 3-4. Nearest to the target first.
    SortSquaresByDistanceToTarget(candidates, count, target);
    // 5. Step on.
    for (int i = 0; i < count; ++i) {
        const int s = candidates[i];
        route[n] = static_cast<uint8_t>(s);
        if (KingDistance(s, target) < 2) {
            route[n + 1] = static_cast<uint8_t>(target);
            return true;
        }
        if (reuseMarks && visitMap[s] == ON_ROUTE)
            return true;
        if (visitMap[s] == CLOSED)
            continue;
        if (SearchRoute(p, n + 1, route, s, target, attackMap, visitMap, reuseMarks)) {
            visitMap[s] = ON_ROUTE;
            return true;
        }
        visitMap[s] = CLOSED;
    }
    return false;
}

}  // namespace

bool IsSquareWithinTwoKingStepsOfList(TChessboard& p, const uint8_t* squares, int count, int square)
{
    for (int i = 0; i < count; ++i) {
        const int d = KingDistance(squares[i], square);
        if (d <= 1)
            return true;
        if (d != 2 || i == count - 1)
            continue;
        // A common neighbour the king could pass through.
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(square) + df, r = SquareRank(square) + dr;
                if ((!df && !dr) || !IsOnBoard(f, r))
                    continue;
                const int n = MakeSquare(f, r);
                if (KingDistance(n, squares[i]) == 1 && !IsWhitePiece(p.m_Squares[n]) &&
                    !IsSquareAttackedByBlack(p, f, r))
                    return true;
            }
    }
    return false;
}

bool SearchKingStepPath(TChessboard& p, int depth, uint8_t* route, int current, int target, uint8_t* attackMap,
                        uint8_t* visitMap)
{
    return SearchRoute(p, depth, route, current, target, attackMap, visitMap, false);
}

bool SearchKingStepPathReusingMarks(TChessboard& p, int depth, uint8_t* route, int current, int target,
                                    uint8_t* attackMap, uint8_t* visitMap)
{
    return SearchRoute(p, depth, route, current, target, attackMap, visitMap, true);
}
