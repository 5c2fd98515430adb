#include "engine/predicates/shared_guards.h"

#include "board/attack_lists.h"
#include "board/probe_attackers.h"

void TestPinsAroundSquare(const TChessboard& p, int square, TSmallByteSet& out)
{
    out.Clear();
    if (p.m_Squares[square] == 0)
        return;
    for (int t = 0; t < 64; ++t)
        if (KingDistance(t, square) == 1 && PieceAttacksSquare(p, square, t))
            out.Add(static_cast<uint8_t>(t));
}

bool MapSinglyGuardedSharedSquares(const TChessboard& p, int a, const TSmallByteSet& list,
                                   std::map<uint8_t, TSmallByteSet>& map)
{
    if (list.m_nCount == 0)
        return false;
    TSmallByteSet around;
    TestPinsAroundSquare(p, a, around);
    const bool white = IsWhitePiece(p.m_Squares[a]);
    bool result = false;
    for (int i = 0; i < list.m_nCount; ++i) {
        const uint8_t h = list.m_Members[i];
        TSmallByteSet aroundH;
        TestPinsAroundSquare(p, h, aroundH);
        // 1. The piece on h bears on a itself.
        if (aroundH.Contains(static_cast<uint8_t>(a))) {
            map.clear();
            return true;
        }
        // 2. The shared squares that a single piece of a's side guards.
        for (int j = 0; j < aroundH.m_nCount; ++j) {
            const uint8_t o = aroundH.m_Members[j];
            if (!around.Contains(o))
                continue;
            uint8_t guards[16];
            const int f = SquareFile(o), r = SquareRank(o);
            const int count = white ? ListWhiteAttackersOfSquare(p, f, r, guards) : ListBlackAttackersOfSquare(p, f, r, guards);
            if (count != 1)
                continue;
            auto entry = map.find(h);
            if (entry == map.end())
                entry = map.emplace(h, TSmallByteSet{}.Clear()).first;
            entry->second.Add(o);
            result = true;
        }
    }
    return result;
}
