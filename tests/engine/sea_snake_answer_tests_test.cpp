// The answer tests of the sea-snake king-square probe: kind 0 with the
// tracked piece on the board asks White's answer to each reply (so it holds
// wherever the bare probe does, and somewhere more); the mode byte moves
// the answer into the out flag; a pawn reply counts only when it gives
// Black a checking piece move.
#include <gtest/gtest.h>

#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/sea_snake_probes.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

// The record following the first black man other than the king, or an
// empty record when Black has none.
TSeaSnakeRecord RecordOfFirstBlackMan(const TChessboard& p)
{
    TSeaSnakeRecord record{};
    record.Clear();
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(p.m_Squares[s]) && p.m_Squares[s] != BK) {
            record.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(s);
            record.m_Record[SS_PIECE] = p.m_Squares[s];
            break;
        }
    return record;
}

TMove LegalMove(TChessboard& p, const char* from, const char* to)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nFrom == Sq(from) && moves[i].m_nTo == Sq(to) && moves[i].PromotionKind() == 0)
            return moves[i];
    ADD_FAILURE() << "no legal move " << from << to;
    return moves[0];
}

}  // namespace

TEST(SeaSnakeAnswerTests, KindZeroWithThePieceAnswersMoreAndTheModeByteUsesTheFlag)
{
    int more = 0, holds = 0;
    VisitRandomSmallPositions(4141, 60, [&](TChessboard& p, const std::string& where, int) {
        const TSeaSnakeRecord record = RecordOfFirstBlackMan(p);
        if (record.m_Record[SS_PENDULUM_2] >= 64)
            return;
        for (int s = 0; s < 64; s += 9) {
            if (p.m_Squares[s] != 0 && p.m_Squares[s] != WK)
                continue;
            const int f = SquareFile(s), r = SquareRank(s);
            TSmallByteSet route;
            route.Clear();
            const bool bare = Guarded(p, where, [&] {
                return ProbeSeaSnakeKingSquare(p, f, r, record, route, 0, nullptr, TSeaSnakeKind::Kind1);
            });
            route.Clear();
            const bool answered = Guarded(p, where, [&] {
                return ProbeSeaSnakeKingSquare(p, f, r, record, route, 0, nullptr, TSeaSnakeKind::Kind0);
            });
            EXPECT_TRUE(!bare || answered) << where << " square " << s;
            more += answered && !bare;
            holds += answered;
            // With a mode byte: false, the answer in the flag.
            route.Clear();
            bool flag = !answered;
            EXPECT_FALSE(Guarded(p, where, [&] {
                return ProbeSeaSnakeKingSquare(p, f, r, record, route, 1, &flag, TSeaSnakeKind::Kind0);
            })) << where;
            EXPECT_EQ(flag, answered) << where << " square " << s;
        }
    });
    EXPECT_GT(holds, 5);
    EXPECT_GT(more, 0) << "White's answers never widened the probe";
}

TEST(SeaSnakeAnswerTests, PawnMoveGivingACheckingPieceMove)
{
    struct TRow {
        const char* fen;  // Black to move
        const char* from;
        const char* to;
        bool expected;
        const char* why;
    };
    const TRow rows[] = {
        {"5b1k/4p2p/8/8/1K6/8/Q7/8 b - - 0 1", "e7", "e6", true, "the pawn opens the bishop's way to e7"},
        {"5b1k/4p2p/8/8/1K6/8/Q7/8 b - - 0 1", "h7", "h6", false, "the bishop stays shut in"},
        {"5b1k/4p1p1/8/8/1K6/8/8/Q7 b - - 0 1", "e7", "e6", true, "the pinned g-pawn does not matter"},
        // After e5+ the king takes the pawn, and the knight checks from g6.
        {"k6n/8/4p3/8/3K4/8/8/1Q6 b - - 0 1", "e6", "e5", true, "the king takes the checking pawn"},
        {"k7/8/4p3/8/3K4/8/8/1Q6 b - - 0 1", "e6", "e5", false, "nothing checks after the capture"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.fen, 5);
        TChessboard& p = root.Board();
        const TMove move = LegalMove(p, row.from, row.to);
        EXPECT_EQ(Guarded(p, row.why, [&] { return HasBlackCheckingMoveAfter(p, move); }), row.expected) << row.why;
    }
    // A move the makers refuse (the pinned pawn's step) answers false.
    TRootPosition pinned("5b1k/4p1p1/8/8/1K6/8/8/Q7 b - - 0 1", 5);
    TMove step{};
    step.m_nFrom = static_cast<uint8_t>(Sq("g7"));
    step.m_nTo = static_cast<uint8_t>(Sq("g6"));
    EXPECT_FALSE(HasBlackCheckingMoveAfter(pinned.Board(), step));
}
