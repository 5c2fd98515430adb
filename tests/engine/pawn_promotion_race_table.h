// Exact pawn races in king-and-pawn against king, built with the program's
// own move generator: for each position with White to move, the fewest
// White moves (1 to 6) in which White forces a queen promotion that Black
// cannot take at once; 127 when it cannot within six. A pawn taken, or a
// stalemate before the promotion, ends the race for Black.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/validation.h"
#include "pawn_race_judge.h"

namespace pawn_race {

constexpr int8_t Never = 127;

class TPromotionRaceTable {
public:
    TPromotionRaceTable() : m_Root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1)
    {
        m_Distance.assign(64 * 64 * 64, Never);
        Build();
    }

    // Places the three men; false when the position is not legal with
    // White to move.
    bool SetUp(TChessboard& p, int wk, int bk, int pawn) const
    {
        if (wk == bk || wk == pawn || bk == pawn || pawn < 8 || pawn >= 56 || KingDistance(wk, bk) < 2)
            return false;
        std::memset(p.m_Squares, 0, sizeof p.m_Squares);
        p.m_Squares[wk] = WK;
        p.m_Squares[bk] = BK;
        p.m_Squares[pawn] = WP;
        p.m_pParent = nullptr;
        p.m_LastMove = MakeMove(0, 0);
        if (!ValidatePositionQuiet(p, false) || p.m_nBlackKingChecker >= 0)
            return false;
        p.m_nMoves = p.m_nRootMoves = 13;
        return true;
    }

    // Fewest White moves to a safe queen, White to move; Never past six.
    int Distance(int wk, int bk, int pawn) const { return m_Distance[Index(wk, bk, pawn)]; }
    TChessboard& Scratch() { return m_Root.Board(); }

private:
    static size_t Index(int wk, int bk, int pawn) { return (static_cast<size_t>(wk) * 64 + bk) * 64 + pawn; }

    void Build()
    {
        TChessboard& p = m_Root.Board();
        // Per white position: whether a safe queen is at hand, and for every
        // other move the Black replies (indices of white positions, or -1
        // for a reply that ends the race).
        struct TWhiteNode {
            uint32_t m_nIndex;
            bool m_bQueenNow;
            std::vector<std::vector<int32_t>> m_Replies;
        };
        std::vector<TWhiteNode> nodes;
        for (int wk = 0; wk < 64; ++wk)
            for (int bk = 0; bk < 64; ++bk)
                for (int pawn = 8; pawn < 56; ++pawn) {
                    if (!SetUp(p, wk, bk, pawn))
                        continue;
                    TWhiteNode node{static_cast<uint32_t>(Index(wk, bk, pawn)), false, {}};
                    ForEachRaceMove(p, [&](const TMove& move, TChessboard& after, TMove* replies, int r) {
                        if (move.PromotionKind()) {
                            node.m_bQueenNow = node.m_bQueenNow || IsNewQueenSafe(replies, r, move.m_nTo);
                            return false;
                        }
                        std::vector<int32_t> list;
                        if (r == 0)
                            list.push_back(-1);
                        for (int j = 0; j < r; ++j) {
                            TMove reply = replies[j];
                            TChessboard* next = CopyToNextPly(after);
                            MakeBlackMoveForAnalysis(*next, &reply, 0);
                            int pawnNow = -1;
                            for (int s = 8; s < 56; ++s)
                                if (next->m_Squares[s] == WP)
                                    pawnNow = s;
                            list.push_back(pawnNow < 0 ? -1
                                                       : static_cast<int32_t>(Index(next->WhiteKingSquare(),
                                                                                    next->BlackKingSquare(), pawnNow)));
                        }
                        node.m_Replies.push_back(std::move(list));
                        return false;
                    });
                    nodes.push_back(std::move(node));
                }
        for (auto& node : nodes)
            if (node.m_bQueenNow)
                m_Distance[node.m_nIndex] = 1;
        for (int k = 2; k <= 6; ++k) {
            std::vector<uint32_t> reached;
            for (const auto& node : nodes) {
                if (m_Distance[node.m_nIndex] != Never)
                    continue;
                for (const auto& replies : node.m_Replies) {
                    bool all = true;
                    for (int32_t next : replies)
                        all = all && next >= 0 && m_Distance[next] <= k - 1;
                    if (all) {
                        reached.push_back(node.m_nIndex);
                        break;
                    }
                }
            }
            for (uint32_t index : reached)
                m_Distance[index] = static_cast<int8_t>(k);
        }
    }

    TRootPosition m_Root;
    std::vector<int8_t> m_Distance;
};

// One table for the test program, built on first use.
inline TPromotionRaceTable& RaceTable()
{
    static TPromotionRaceTable table;
    return table;
}

}  // namespace pawn_race
