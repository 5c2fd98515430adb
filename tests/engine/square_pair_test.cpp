// The square-pair move list and its probe, the material gate they share,
// and the White candidates of the mate probe: rule cases, the candidates
// against the legal move list and a brute-force mate after a Black pass,
// and every call guarded.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/black/active_material.h"
#include "engine/predicates/material_gate.h"
#include "engine/predicates/square_pair.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TMove Move(const char* from, const char* to) { return MakeMove(Sq(from), Sq(to)); }


bool Probe(TChessboard& p, const char* from, const char* to, const char* a, const char* b)
{
    return Guarded(p, "probe", [&] { return ProbeKingSquarePairAfterMove(p, Move(from, to), Sq(a), Sq(b)); });
}

TEST(MaterialGate, FiguresAndBlackActivity)
{
    auto gate = [](const char* fen) {
        TRootPosition r(fen, 2);
        return Guarded(r.Board(), fen, [&] { return PassesSquarePairMaterialGate(r.Board()); });
    };
    EXPECT_TRUE(gate("7k/8/8/8/8/8/8/R6K w - - 0 1")) << "one white figure";
    EXPECT_TRUE(gate("7k/8/8/8/8/8/8/BN5K w - - 0 1")) << "two minor figures";
    EXPECT_FALSE(gate("7k/8/8/8/8/8/2n5/RB5K w - - 0 1")) << "Black's figures are worth less than 11";
    // Queen and rook against a rook and two bishops: 11 is below three
    // halves of 14.
    EXPECT_FALSE(gate("r5bk/8/8/8/8/b7/8/RQ5K w - - 0 1"));
    // Bishop and rook against queen and rook (14 of active material, at
    // least 12), the king with three free squares.
    EXPECT_TRUE(gate("8/8/3k4/8/8/1q6/r7/RB5K w - - 0 1"));
    EXPECT_FALSE(gate("7k/8/8/8/8/1q6/r7/RB5K w - - 0 1")) << "the king has two free squares";

    TRootPosition pinned("3rk3/8/8/8/8/8/8/3RK2B w - - 0 1", 2);
    TRootPosition free("3rk3/8/8/8/8/8/p7/4K2B w - - 0 1", 2);
    EXPECT_EQ(BlackActiveMaterial(pinned.Board()), 5) << "the rook on d8 is not pinned";
    EXPECT_EQ(BlackActiveMaterial(free.Board()), 6) << "a pawn counts 1";
    TRootPosition bishopPin("4k3/3r4/8/8/8/8/8/B3K2Q w - - 0 1", 2);
    EXPECT_EQ(BlackActiveMaterial(bishopPin.Board()), 5);
    TRootPosition queenPin("4k3/3r4/8/1Q6/8/8/8/4K3 w - - 0 1", 2);
    EXPECT_EQ(BlackActiveMaterial(queenPin.Board()), 0) << "pinned by the queen on b5";
}

TEST(SquarePairProbe, GatesBeforeAnythingIsPlayed)
{
    // A lone rook: the material gate passes. The pair g7 and g8 next to
    // the king on h8.
    const char* fen = "7k/8/8/8/8/8/8/R6K w - - 0 1";
    TRootPosition at13(fen, 5);
    ASSERT_EQ(at13.Board().m_nMoves, 13);
    EXPECT_FALSE(Probe(at13.Board(), "a1", "a2", "g7", "g8")) << "13 plies left";
    TRootPosition deep(fen, 7);
    TChessboard& p = deep.Board();
    EXPECT_FALSE(Probe(p, "a1", "a2", "f6", "g8")) << "f6 is not next to the king";
    EXPECT_FALSE(Probe(p, "a1", "a8", "g7", "g8")) << "Black in check after the move";
    // The king steps off the bishop's diagonal: a discovered check.
    TRootPosition discovered("7k/8/8/8/3K4/8/8/B7 w - - 0 1", 7);
    EXPECT_FALSE(Probe(discovered.Board(), "d4", "d5", "g7", "g8")) << "not probed: it discovers check";
}

TEST(SquarePairProbe, RepetitionRefutes)
{
    TRootPosition r("7k/8/8/8/8/8/8/R6K w - - 0 1", 8);
    TChessboard& p1 = PlayNamed(r.Board(), "a1", "a2");
    TChessboard& p2 = PlayNamed(p1, "h8", "g8");
    TChessboard& p3 = PlayNamed(p2, "a2", "a1");
    TChessboard& p4 = PlayNamed(p3, "g8", "h8");
    EXPECT_TRUE(Probe(p4, "a1", "a2", "g7", "g8")) << "a1-a2 repeats the position after the first move";
    EXPECT_FALSE(Probe(p4, "a1", "a8", "g7", "g8")) << "a check is not refuted";

    // With the search's root at p4 the partner lies beyond the working
    // plies: the probe answers as on the same position without a history.
    p4.m_nRootMoves = p4.m_nMoves;
    TRootPosition fresh("7k/8/8/8/8/8/8/R6K w - - 0 1", 8);
    fresh.Board().m_nMoves = fresh.Board().m_nRootMoves = p4.m_nMoves;
    EXPECT_FALSE(Probe(fresh.Board(), "a1", "a2", "g7", "g8"));
    EXPECT_FALSE(Probe(p4, "a1", "a2", "g7", "g8"));
}

TEST(SquarePairList, KeysOrderAndCheck)
{
    // White in check: the in-check answer.
    TRootPosition check("7k/1q6/8/8/8/8/8/R6K w - - 0 1", 2);
    TMove a[MAX_MOVES], b[MAX_MOVES];
    const int n = Guarded(check.Board(), "check",
                          [&] { return CollectWhiteMovesForSquarePair(check.Board(), 6, 6, 6, 7, a); });
    ASSERT_EQ(n, CollectWhiteEvasionsForSquarePair(check.Board(), 6, 6, 6, 7, b));
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(SameMove(a[i], b[i]));

    // Two rooks against a bare king: the gate fails, so no thorough
    // marking. For the pair d7, d8 the check from h8, shut off d8 by the
    // king, comes last with key 2; the one from a8 guards d8 (key 0).
    TRootPosition rooks("4k3/8/8/8/8/8/8/R3K2R w - - 0 1", 2);
    const int m = CollectWhiteMovesForSquarePair(rooks.Board(), 3, 6, 3, 7, a);
    ASSERT_GT(m, 0);
    for (int i = 1; i < m; ++i)
        EXPECT_LE(a[i - 1].m_nScore, a[i].m_nScore) << "sorted by key";
    int seen = 0;
    for (int i = 0; i < m; ++i) {
        if (SameMove(a[i], Move("h1", "h8"))) {
            seen += 1;
            EXPECT_EQ(a[i].m_nScore, 2);
        }
        if (SameMove(a[i], Move("a1", "a8"))) {
            seen += 2;
            EXPECT_EQ(a[i].m_nScore, 0);
        }
    }
    EXPECT_EQ(seen, 3);
}

// Every candidate is legal; every legal move that checks, leaves Black one
// reply, or after which White mates in one following a Black pass is a
// candidate; the square-pair list holds legal moves in key order.
void CheckCandidates(TChessboard& p, const std::string& where)
{
    if (!p.IsWhiteToMove())
        return;
    TMove legal[MAX_MOVES], kept[MAX_MOVES];
    const int nl = GenerateLegalMoves(p, legal, MAX_MOVES);
    const int nk = Guarded(p, where, [&] { return ListWhiteCandidatesForMateProbe(p, kept); });
    auto isKept = [&](const TMove& m) {
        for (int i = 0; i < nk; ++i)
            if (SameMove(kept[i], m))
                return true;
        return false;
    };
    for (int i = 0; i < nk; ++i) {
        bool isLegal = false;
        for (int j = 0; j < nl; ++j)
            isLegal = isLegal || SameMove(legal[j], kept[i]);
        ASSERT_TRUE(isLegal) << where << ": " << MoveText(kept[i]);
    }
    for (int i = 0; i < nl; ++i) {
        TChessboard* made = CopyToNextPly(p);
        TMove tried = legal[i];
        if (!MakeWhiteMove(*made, &tried))
            continue;  // refused by the search's maker: never a candidate
        TChessboard* after = PlayLegal(p, legal[i]);
        TMove replies[MAX_MOVES];
        const int replyCount = GenerateLegalMoves(*after, replies, MAX_MOVES);
        bool forcing = BlackIsInCheck(*after) || replyCount == 1;
        if (!forcing && after->m_nMoves >= 2) {
            TChessboard& passed = PassOnNextPly(*after);
            forcing = BruteForceMateInOne(passed);
        }
        if (forcing) {
            ASSERT_TRUE(isKept(legal[i])) << where << ": " << MoveText(legal[i]) << " is forcing";
        }
    }
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int hf = p.m_nBlackKingFile + df, hr = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(hf, hr))
                continue;
            const int gf = p.m_nBlackKingFile, gr = p.m_nBlackKingRank;
            const int n = Guarded(p, where, [&] { return CollectWhiteMovesForSquarePair(p, hf, hr, gf, gr, kept); });
            for (int i = 0; i < n; ++i) {
                bool isLegal = false;
                for (int j = 0; j < nl; ++j)
                    isLegal = isLegal || SameMove(legal[j], kept[i]);
                ASSERT_TRUE(isLegal) << where << ": " << MoveText(kept[i]) << " listed for the pair";
                if (i) {
                    ASSERT_LE(kept[i - 1].m_nScore, kept[i].m_nScore) << where;
                }
            }
        }
}

TEST(MateProbeCandidates, AgainstTheLegalListAndBruteForce)
{
    for (const std::string& fen : PerftFens())
        WalkPerftTreeToDepthThree(fen, [](TChessboard& p, const std::string& where, int layer) {
            if (layer <= 1)
                CheckCandidates(p, where);
        });
    VisitRandomSmallPositions(1213, 1500, [](TChessboard& p, const std::string& where, int) {
        CheckCandidates(p, where);
    });
}

TEST(MateProbeCandidates, QuietMoveLeavingOneReply)
{
    // After Kb6 (quiet) Black's king on a8 has only Kb8.
    TRootPosition r("k7/8/8/1K6/8/8/8/2R5 w - - 0 1", 2);
    TMove kept[MAX_MOVES];
    const int n = ListWhiteCandidatesForMateProbe(r.Board(), kept);
    bool found = false;
    for (int i = 0; i < n; ++i)
        found = found || SameMove(kept[i], Move("b5", "b6"));
    EXPECT_TRUE(found);
}

}  // namespace

namespace {

// Deep enough that the probe and the list ask each other several times:
// every legal White move against every pair of squares next to the black
// king of random small positions; each call guarded, each call ends.
TEST(SquarePairProbe, RecursionEndsAndLeavesTheRecordAlone)
{
    std::mt19937 random(154);
    int probes = 0;
    for (int k = 0; k < 150 && !HasFatalFailure(); ++k) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 8);
        TChessboard& p = root.Board();
        ASSERT_GT(p.m_nMoves, 13);
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        const int king = p.BlackKingSquare();
        for (int i = 0; i < n; ++i)
            for (int a = 0; a < 64; ++a) {
                if (KingDistance(a, king) != 1)
                    continue;
                const int b = a < king ? king : a;  // the king's own square, or a itself
                Guarded(p, fen, [&] { return ProbeKingSquarePairAfterMove(p, legal[i], a, b); });
                ++probes;
            }
        TMove list[MAX_MOVES];
        const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
        for (int df = -1; df <= 1; ++df)
            if (IsOnBoard(kf + df, kr - 1))
                Guarded(p, fen, [&] { return CollectWhiteMovesForSquarePair(p, kf + df, kr - 1, kf, kr, list); });
    }
    EXPECT_GT(probes, 1000);
}

}  // namespace
