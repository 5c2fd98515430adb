// The target-board tests: which positions count as the target, the order of
// White's moves toward it, and the small search against brute force.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "board/escapes.h"
#include "board/perft.h"
#include "engine/predicates/target_board.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "tests/engine/small_probe_support.h"

namespace {

using small_probe::Play;

TSmallByteSet Set(std::initializer_list<int> squares)
{
    TSmallByteSet set{};
    for (int s : squares)
        set.Add(static_cast<uint8_t>(s));
    return set;
}

bool IsCaptureMove(const TChessboard& p, const TMove& m)
{
    return !m.IsPass() && p.m_Squares[m.m_nTo] != 0;
}

// The plain search: White forces the target (or, on the last ply, a mate or
// a king without flight whose every reply is mated at once); Black avoids it
// with any capture or any reply after which White cannot.
bool Reference(TChessboard& p, int n, const uint8_t* target, const TSmallByteSet& allowed)
{
    TMove moves[MAX_MOVES];
    const int count = GenerateLegalMoves(p, moves, MAX_MOVES);
    if (n % 2 == 0) {
        for (int i = 0; i < count; ++i) {
            if (IsCaptureMove(p, moves[i]))
                return false;
            TChessboard* child = CopyToNextPly(p);
            TMove m = moves[i];
            brute::MakeLegal(*child, &m);
            if (!Reference(*child, n - 1, target, allowed))
                return false;
        }
        return true;
    }
    for (int i = 0; i < count; ++i) {
        // The search's makers refuse a White move that leaves White no
        // mating material: no way to the target either.
        TChessboard* child = CopyToNextPly(p);
        TMove m = moves[i];
        if (MakeWhiteMove(*child, &m) != MOVE_MADE)
            continue;
        child = CopyToNextPly(p);
        m = moves[i];
        brute::MakeLegal(*child, &m);
        if (MatchesTargetBoard(*child, target, allowed))
            return true;
        if (n > 1) {
            if (Reference(*child, n - 1, target, allowed))
                return true;
            continue;
        }
        if (brute::IsMated(*child))
            return true;
        if (child->m_nMoves >= 2 && !HasBlackKingFlightSquare(*child)) {
            TMove replies[MAX_MOVES];
            const int r = GenerateLegalMoves(*child, replies, MAX_MOVES);
            bool all = r > 0;
            for (int j = 0; j < r && all; ++j) {
                TChessboard* after = CopyToNextPly(*child);
                TMove reply = replies[j];
                brute::MakeLegal(*after, &reply);
                all = brute::WhiteMatesWithin(*after, std::min<int>(after->m_nMoves, 3));
            }
            if (all)
                return true;
        }
    }
    return false;
}

// A board reached from the position by random legal moves.
void RandomTarget(std::mt19937& random, TChessboard& p, int plies, uint8_t* target)
{
    TChessboard* q = &p;
    for (int k = 0; k < plies; ++k) {
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(*q, moves, MAX_MOVES);
        if (n == 0)
            break;
        TChessboard* next = CopyToNextPly(*q);
        TMove m = moves[std::uniform_int_distribution<int>(0, n - 1)(random)];
        brute::MakeLegal(*next, &m);
        q = next;
    }
    std::memcpy(target, q->m_Squares, 64);
}

}  // namespace

TEST(TargetBoard, WhichPositionsMatch)
{
    struct TRow {
        const char* m_sName;
        const char* m_sPosition;
        const char* m_sTarget;
        std::initializer_list<int> m_Allowed;
        bool m_bMatches;
    };
    const TRow rows[] = {
        {"same board", "7k/8/8/8/8/8/P7/K7 w", "7k/8/8/8/8/8/P7/K7 w", {}, true},
        {"white pawn one step on, far from the king", "7k/8/8/8/8/P7/8/K7 w", "7k/8/8/8/8/8/P7/K7 w", {}, true},
        {"white pawn one step on, near the king", "7k/6P1/8/8/8/8/8/K7 w", "7k/8/6P1/8/8/8/8/K7 w", {}, false},
        {"knight elsewhere", "7k/8/8/8/8/8/N7/K7 w", "7k/8/8/8/8/8/1N6/K7 w", {}, false},
        {"knight elsewhere with a set", "7k/8/8/8/8/8/N7/K7 w", "7k/8/8/8/8/8/1N6/K7 w", {8, 9}, false},
        {"black pawn missing, square in the set", "7k/8/8/8/8/8/8/K7 w", "7k/8/8/8/8/p7/8/K7 w", {16}, true},
        {"black pawn missing, square not in the set", "7k/8/8/8/8/8/8/K7 w", "7k/8/8/8/8/p7/8/K7 w", {17}, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_sName);
        TRootPosition position(std::string(row.m_sPosition) + " - - 0 1", 1);
        TRootPosition target(std::string(row.m_sTarget) + " - - 0 1", 1);
        TSmallByteSet allowed = Set(row.m_Allowed);
        EXPECT_EQ(MatchesTargetBoard(position.Board(), target.Board().m_Squares, allowed), row.m_bMatches);
    }
    // A white pawn that has just left its target square never matches.
    TRootPosition root("7k/8/8/8/8/8/P7/K7 w - - 0 1", 1);
    TChessboard& p = root.Board();
    p.m_nMoves = 5;
    uint8_t target[64];
    std::memcpy(target, p.m_Squares, 64);
    TChessboard* after = Play(p, "a2a3");
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(MatchesTargetBoard(*after, target, Set({})));
}

TEST(TargetBoard, AMoveReachingTheTargetIsSortedFirstAndReachesIt)
{
    TRootPosition root("7k/8/8/8/8/8/1P6/K6R w - - 0 1", 1);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = 5;
    TRootPosition goal("7k/8/8/8/8/8/1P6/K3R3 b - - 0 1", 1);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    SortMovesTowardTargetBoard(p, moves, n, goal.Board().m_Squares, Set({}));
    EXPECT_EQ(MoveToCoordinateText(moves[0]), "h1e1");
    EXPECT_EQ(moves[0].m_nScore, -128);
    EXPECT_TRUE(CanReachTargetBoard(p, 1, goal.Board().m_Squares, Set({}), false, true));
}

TEST(TargetBoard, ABlackCaptureAvoidsTheTargetUnlessAQuickerMateFollows)
{
    // Black's only moves: ...Kxh7 or ...Kg8?; after White's Qh7?? the capture
    // avoids the target.
    TRootPosition root("7k/7Q/5K2/8/8/8/8/8 b - - 0 1", 1);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = 4;
    uint8_t target[64] = {};
    EXPECT_FALSE(CanReachTargetBoard(p, 2, target, Set({}), false, false));
    // A Black node without a move counts as reached.
    TRootPosition mated("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 1);
    mated.Board().m_nMoves = 4;
    EXPECT_TRUE(CanReachTargetBoard(mated.Board(), 2, target, Set({}), false, false));
}

TEST(TargetBoard, SearchAgreesWithBruteForceOnRandomSmallPositions)
{
    std::mt19937 random(9114);
    int reached = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string fen = small_probe::RandomMiniFen(random);
        const int n = i % 5 == 0 ? 3 : 1;
        SCOPED_TRACE(fen + " in " + std::to_string(n));
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(n + 2);
        uint8_t target[64];
        RandomTarget(random, p, i % 3 == 0 ? n + 1 : n, target);
        const TSmallByteSet allowed = i % 2 ? Set({}) : Set({8, 16, 40, 48});
        const bool truth = Reference(p, n, target, allowed);
        reached += truth;
        ASSERT_EQ(CanReachTargetBoard(p, static_cast<uint16_t>(n), target, allowed, false, false), truth);
    }
    EXPECT_GT(reached, 200);
}
