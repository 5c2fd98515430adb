// Line searches, king paths and the prepared-check probe: the guards of
// the line searches, king paths checked step by step on random positions,
// and the prepared checks on built positions (Black in check to move ends
// the probe instead of repeating it without end).
#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "board/perft.h"
#include "engine/runtime/search_data.h"
#include "engine/forced_mate/queen_manoeuvre.h"
#include "engine/white/line_searches.h"
#include "predicate_guard.h"
#include "tests/support/small_positions.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

// Points the search data's prepared list at the moves for one call.
template <class F>
bool WithPrepared(TChessboard& p, std::vector<TMove> moves, F&& call)
{
    TSearchData* data = SearchDataOf(p);
    data->m_pPreparedMoves = moves.data();
    data->m_nPreparedMoves = static_cast<uint8_t>(moves.size());
    const bool answer = call();
    data->m_pPreparedMoves = nullptr;
    data->m_nPreparedMoves = 0;
    return answer;
}

}  // namespace

TEST(LineSearches, NoLineSquareNoSearch)
{
    TRootPosition root("k7/8/1K6/8/8/8/8/2R5 w - - 0 1", 3);
    TChessboard& p = root.Board();
    SearchDataOf(p)->m_nLineSquare = 255;
    TMove out = MakeMove(1, 2);
    EXPECT_EQ(FindWhiteLineByDeepening(p, &out), 0);
    EXPECT_EQ(FindWhiteLineByDeepening(p, &out, TLineStepMember::Second), 0);
    EXPECT_EQ(FindWhiteLineByDeepeningShort(p, &out), 0);
    EXPECT_EQ(out, MakeMove(1, 2)) << "the out move is left alone";
}

TEST(LineSearches, PreparedChecks)
{
    struct TCase {
        const char* m_sFen;
        std::vector<const char*> m_Moves;
        bool m_bExpected;
        const char* m_sWhy;
    };
    const TCase cases[] = {
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", {}, false, "no prepared moves"},
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", {"h1h8"}, true, "a check the king cannot answer by a capture"},
        {"k7/8/8/8/8/8/8/K6R w - - 0 1", {"h1b1"}, false, "no check"},
        // The rook checks from b8 next to the king, unprotected.
        {"k7/8/8/8/8/8/8/KR6 w - - 0 1", {"b1b8"}, false, "the king takes the checking rook"},
        {"k7/8/8/8/8/8/1K6/1R6 w - - 0 1", {"b1b8"}, false, "the king still takes: b8 is not guarded"},
        {"k7/2K5/8/8/8/8/8/1R6 w - - 0 1", {"b1b8"}, true, "the checking rook is guarded by the king"},
        // A white king step that uncovers the rook's check on the a-file.
        {"k7/8/8/8/8/K7/8/R7 w - - 0 1", {"a3b4"}, true, "the king steps off the a-file: discovered check"},
        {"k7/8/8/8/8/K7/8/R7 w - - 0 1", {"a3a4"}, false, "a step along the line is never tried"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_sFen);
        TRootPosition root(c.m_sFen, 3);
        TChessboard& p = root.Board();
        std::vector<TMove> moves;
        for (const char* m : c.m_Moves)
            moves.push_back(MakeMove(Sq(m), Sq(m + 2)));
        EXPECT_EQ(WithPrepared(p, moves, [&] { return Guarded(p, c.m_sWhy, [&] { return ProbePreparedWhiteMoves(p); }); }),
                  c.m_bExpected)
            << c.m_sWhy;
    }
}

TEST(LineSearches, PreparedChecksWithBlackToMove)
{
    std::vector<TMove> check{MakeMove(Sq("h1"), Sq("h8"))};
    // Black, not in check, passes; then the rook's check holds.
    TRootPosition quiet("k7/8/8/8/8/8/8/K6R b - - 0 1", 3);
    TChessboard& q = quiet.Board();
    EXPECT_TRUE(WithPrepared(q, check, [&] { return ProbePreparedWhiteMoves(q); }));
    // Black in check cannot pass: the answer is false at once (a copy with
    // Black still to move would ask the same question without end).
    TRootPosition checked("k7/8/8/8/8/8/8/K6Q b - - 0 1", 3);
    TChessboard& c = checked.Board();
    ASSERT_GE(c.m_nBlackKingChecker, 0);
    EXPECT_FALSE(WithPrepared(c, check, [&] { return ProbePreparedWhiteMoves(c); }));
}

TEST(LineSearches, KingPathsAreSafeSteps)
{
    // Every path found runs in king steps over squares without white men
    // that Black does not attack (the king lifted), avoids the listed
    // squares, and ends on the target (which the path only reaches).
    std::mt19937 random(116);
    int found = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        const int start = p.WhiteKingSquare();
        const int target = std::uniform_int_distribution<int>(0, 63)(random);
        uint8_t list[65] = {};
        list[0] = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 63)(random));
        list[64] = 1;
        uint8_t path[64];
        if (target == start || IsWhitePiece(p.m_Squares[target]) || list[0] == start || list[0] == target)
            continue;
        if (!Guarded(p, "path", [&] { return FindPathAvoidingSquares(p, start, target, path, list); }))
            continue;
        ++found;
        ASSERT_EQ(path[0], start);
        p.m_Squares[start] = 0;
        int k = 0;
        for (; path[k] != target; ++k) {
            ASSERT_LT(k + 1, 64);
            const int next = path[k + 1];
            EXPECT_EQ(KingDistance(path[k], next), 1);
            EXPECT_NE(next, list[0]);
            if (next == target)
                continue;
            EXPECT_FALSE(IsWhitePiece(p.m_Squares[next]));
            EXPECT_FALSE(IsSquareAttackedByBlack(p, SquareFile(next), SquareRank(next)));
        }
        p.m_Squares[start] = WK;
    }
    EXPECT_GT(found, 30);
}

TEST(LineSearches, FailedBoardSearchLeavesTheTreeAlone)
{
    // Black to move, four plies, the position itself as the target: the
    // black king must step away and back while the white queen does the
    // same. Where the answer is no, the tree holds exactly what it held
    // before, also when some king moves had been answered first (their
    // entries used to stay behind).
    std::mt19937 random(1161);
    int failed = 0, succeeded = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string fen = small_positions::RandomMiniFen(random);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 6;
        if (p.m_nWhiteQueens == 0 || p.m_nWhiteKingChecker >= 0)
            continue;
        std::vector<TMoveTreeNode> tree;
        PushMoveEntry(tree, MakeMove(1, 1));
        const bool reached = IsBoardReachable(p, 4, tree, p, 1, 0);
        (reached ? succeeded : failed) += 1;
        if (!reached) {
            ASSERT_EQ(tree.size(), 1u);
            EXPECT_TRUE(tree[0].m_Children.empty());
        }
    }
    EXPECT_GT(failed, 10);
    EXPECT_GT(succeeded, 0);
}
