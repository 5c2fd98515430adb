// White's mate in two by checks against the legal move list: every "yes"
// is a real mate within two moves beginning with the move stored, and where
// every piece's checks are examined, no mate by a check that the test
// describes is missed.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/runtime/search_data.h"
#include "engine/white/mate_by_checks.h"
#include "candidate_probe_bench.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/brute_force.h"

namespace {

using probe_bench::TProbeBench;

// The legal White move checks and mates at once, or (plies > 1) is a double
// check or a check whose checker no legal reply takes, and every reply
// allows a mate in one.
bool IsMateByCheckWithinTwo(TChessboard& position, const TMove& move, int plies)
{
    // The reference plays on a copy with plies to spare.
    TChessboard& p = brute::WithRoom(position, 3);
    TChessboard* next = probe_test::PlayLegal(p, move);
    if (next->m_nBlackKingChecker < 0)
        return false;
    TMove replies[MAX_MOVES];
    const int m = GenerateLegalMoves(*next, replies, MAX_MOVES);
    if (m == 0)
        return true;
    if (plies <= 1)
        return false;
    const int checker = next->m_nBlackKingChecker;
    for (int j = 0; j < m && checker != 64; ++j) {
        const bool enPassant = next->m_Squares[checker] == WP && replies[j].m_nTo == checker - 8 &&
                               PieceKind(next->m_Squares[replies[j].m_nFrom]) == KIND_PAWN;
        if (replies[j].m_nTo == checker || enPassant)
            return false;
    }
    for (int j = 0; j < m; ++j) {
        TChessboard* after = probe_test::PlayLegal(*next, replies[j]);
        if (!brute::WhiteMatesWithin(*after, 1))
            return false;
    }
    return true;
}

bool HasMateByCheckWithinTwo(TChessboard& p, int plies)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (IsMateByCheckWithinTwo(p, moves[i], plies))
            return true;
    return false;
}

// Every white piece's checks are examined: a queen, two or more other
// pieces, the black king on the edge or a white pawn on the seventh rank.
bool ScansEveryPiece(const TChessboard& p)
{
    if (p.m_nWhiteQueens || p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights > 1 || !p.m_bTrackWhitePieces)
        return true;
    if (p.m_nBlackKingFile == 0 || p.m_nBlackKingFile == 7 || p.m_nBlackKingRank == 0 || p.m_nBlackKingRank == 7)
        return true;
    for (int s = 48; s < 56; ++s)
        if (p.m_Squares[s] == WP)
            return true;
    return false;
}

bool IsLegalMove(TChessboard& p, const TMove& move)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (SameMove(moves[i], move))
            return true;
    return false;
}

}  // namespace

TEST(MateInTwoByChecks, AgreesWithTheLegalMovesOnRandomPositions)
{
    TProbeBench bench;
    std::mt19937 random(151101);
    int mates = 0, complete = 0;
    for (int i = 0; i < 2400 && !::testing::Test::HasFailure();) {
        const std::string fen = probe_test::RandomSmallFen(random, true);
        const int plies = i % 4 == 3 ? 1 : 3;
        TChessboard& p = bench.Set(fen, plies);
        if (p.MenCount() + 2 > 7)
            continue;  // at most seven men
        ++i;
        SCOPED_TRACE(fen + " plies " + std::to_string(plies));
        const bool has = predicate_guard::Guarded(p, "has", [&] { return HasWhiteMateInTwoByChecks(p); });
        TSearchData& sd = *SearchDataOf(p);
        sd.m_FoundMove = TMove{77, 77, 0, 0};
        const bool found = predicate_guard::Guarded(p, "find", [&] { return FindWhiteMateInTwoByChecks(p); });
        ASSERT_EQ(has, found);
        if (found) {
            ++mates;
            const TMove move = sd.m_FoundMove;
            ASSERT_TRUE(IsLegalMove(p, move)) << probe_test::MoveText(move);
            EXPECT_TRUE(IsMateByCheckWithinTwo(p, move, plies)) << probe_test::MoveText(move);
            EXPECT_TRUE(brute::MoveMates(brute::WithRoom(p, 3), move, plies)) << probe_test::MoveText(move);
        } else {
            EXPECT_EQ(sd.m_FoundMove.m_nFrom, 77) << "a miss wrote the found move";
        }
        if (ScansEveryPiece(p)) {
            ++complete;
            EXPECT_EQ(has, HasMateByCheckWithinTwo(p, plies));
        }
    }
    EXPECT_GT(mates, 30);
    EXPECT_GT(complete, 1000);
}

TEST(MateInTwoByChecks, Cases)
{
    struct TCase {
        const char* fen;
        int plies;
        bool mate;
        const char* move;   // the stored first move, "" for none
    };
    const TCase cases[] = {
        // Back-rank mate at once.
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, true, "a1a8"},
        // A promotion to a knight mates at once: the promotion byte is 16.
        {"6br/5Ppk/R6p/8/8/8/8/6K1 w - - 0 1", 3, true, "f7f8n"},
        // A quiet move threatens mate, no check mates: not found.
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 3, false, ""},
        // White in check without a mating evasion.
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", 3, false, ""},
    };
    TProbeBench bench;
    for (const TCase& c : cases) {
        TChessboard& p = bench.Set(c.fen, c.plies);
        SCOPED_TRACE(std::string(c.fen) + " plies " + std::to_string(c.plies));
        EXPECT_EQ(HasMateByCheckWithinTwo(p, c.plies), c.mate) << "the case itself";
        EXPECT_EQ(HasWhiteMateInTwoByChecks(p), c.mate);
        EXPECT_EQ(FindWhiteMateInTwoByChecks(p), c.mate);
        if (c.mate && *c.move) {
            EXPECT_EQ(probe_test::MoveText(SearchDataOf(p)->m_FoundMove), c.move);
        }
    }
}

