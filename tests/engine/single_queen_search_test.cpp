// The single-queen mate search: its black node and orderings on set
// positions, and the search against brute force.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/single_queen_search.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "tests/engine/small_probe_support.h"
#include "tests/support/board_text.h"

namespace {

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// White: king, queen and up to two pawns; Black: the king alone. White to
// move, Black not in check.
std::string RandomQueenFen(std::mt19937& random)
{
    std::uniform_int_distribution<int> square(0, 63), coin(0, 2), pawns(0, 2);
    for (;;) {
        char board[64] = {};
        int bk = square(random);
        if (coin(random) != 0)
            bk = SquareRank(bk) < 4 ? SquareFile(bk) : 56 + SquareFile(bk);
        board[bk] = 'k';
        auto put = [&](char man) {
            for (int tries = 0; tries < 40; ++tries) {
                const int s = square(random);
                if (board[s] || (man == 'P' && (SquareRank(s) == 0 || SquareRank(s) == 7)) ||
                    (man == 'K' && KingDistance(s, bk) < 2) || (man != 'K' && KingDistance(s, bk) > 4))
                    continue;
                board[s] = man;
                return;
            }
        };
        put('K');
        put('Q');
        for (int i = pawns(random); i > 0; --i)
            put('P');
        const std::string fen = board_text::PlacementOfLetters(board) + " w - - 0 1";
        try {
            TRootPosition root(fen, 1);
            if (root.Board().m_nBlackKingChecker < 0 && root.Board().m_nWhiteQueens == 1)
                return fen;
        } catch (...) {
        }
    }
}

bool ScopeBlack(TChessboard& p, int plies);

// The search's scope by brute force: White moves its queen (every piece in
// check) and mates in one on the last ply; Black plays every legal move.
bool ScopeWhite(TChessboard& p, int plies)
{
    if (plies <= 1)
        return brute::WhiteMatesWithin(p, 1);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (p.m_nWhiteKingChecker < 0 && p.m_Squares[moves[i].m_nFrom] != WQ)
            continue;
        TChessboard* child = CopyToNextPly(p);
        TMove m = moves[i];
        if (MakeWhiteMove(*child, &m) == MOVE_MADE && ScopeBlack(*child, plies - 1))
            return true;
    }
    return false;
}

bool ScopeBlack(TChessboard& p, int plies)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    if (n == 0)
        return p.m_nBlackKingChecker >= 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* child = CopyToNextPly(p);
        TMove m = moves[i];
        if (MakeBlackMove(*child, &m, 0) != MOVE_MADE || !ScopeWhite(*child, plies - 1))
            return false;
    }
    return true;
}

}  // namespace

TEST(SingleQueenSearch, AgreesWithBruteForceOnRandomQueenEndings)
{
    std::mt19937 random(9121);
    int mates = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string fen = RandomQueenFen(random);
        const int plies = i % 10 == 0 ? 5 : 3;
        SCOPED_TRACE(fen + " within " + std::to_string(plies));
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
        TSearchData& sd = *SearchDataOf(p);
        sd.m_nSingleQueenMode = 1;           // the corner mate: no target square
        sd.m_nSingleQueenAttempts = 0xFFFFFFFF;
        sd.m_nSingleQueenAttempt = 0;
        const bool found = AuxMateSearchWhiteNode(p, 0) == 1;
        mates += found;
        if (found) {
            ASSERT_TRUE(small_probe::MatesWithin(fen, plies)) << "a mate of the search is a real mate";
        }
        ASSERT_EQ(found, ScopeWhite(p, plies)) << "within its scope the search misses no mate";
    }
    EXPECT_GT(mates, 100);
}

TEST(SingleQueenSearch, BlackNodeAndOrderings)
{
    {
        // A black knight move is outside the search at four plies or more.
        TRootPosition root("7k/8/5K2/8/3n4/8/8/Q7 b - - 0 1", 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 4;
        SearchDataOf(p)->m_nSingleQueenMode = 1;
        EXPECT_EQ(AuxMateSearchBlackNode(p, 0), 0);
    }
    {
        // Target e8, king on e6: the step to e5 (away) sorts before e7.
        TRootPosition root("8/8/4k3/8/8/8/8/4K2Q b - - 0 1", 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 6;
        SearchDataOf(p)->m_nSingleQueenMode = 0;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        const int made = SortAuxMateSearchBlackMoves(p, n, moves, static_cast<uint8_t>(Sq("e8")), 0);
        EXPECT_EQ(made, n);
        int e5 = -1, e7 = -1;
        for (int i = 0; i < made; ++i) {
            if (moves[i].m_nTo == Sq("e5"))
                e5 = i;
            if (moves[i].m_nTo == Sq("e7"))
                e7 = i;
        }
        ASSERT_GE(e5, 0);
        ASSERT_GE(e7, 0);
        EXPECT_LT(e5, e7);
    }
    {
        // The king on the target square and a mate in one: true, unsorted.
        TRootPosition root("7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 3;
        SearchDataOf(p)->m_nSingleQueenMode = 0;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        TMove before[MAX_MOVES];
        std::memcpy(before, moves, sizeof(TMove) * n);
        EXPECT_TRUE(SortAuxMateSearchMoves(p, n, moves, static_cast<uint8_t>(Sq("h8")), 0));
        EXPECT_EQ(std::memcmp(before, moves, sizeof(TMove) * n), 0);
    }
}

TEST(SingleQueenSearch, FrozenBlackPawns)
{
    struct TRow {
        const char* m_sFen;
        bool m_bFrozen;
    };
    for (const TRow& row : {TRow{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true}, TRow{"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", false},
                            TRow{"4k3/8/8/4p3/3PP3/8/8/4K3 w - - 0 1", false},
                            TRow{"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", true}}) {
        SCOPED_TRACE(row.m_sFen);
        TRootPosition root(row.m_sFen, 1);
        EXPECT_EQ(AreBlackPawnsFrozen(root.Board()), row.m_bFrozen);
    }
}
