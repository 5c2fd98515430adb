// Whether Black, after a White pass, still has a move that does not lose
// at once: judged against the legal move list and brute-force mate in one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

bool HasBlackQueen(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == BQ)
            return true;
    return false;
}

struct TLegalFacts {
    int piecesWithMoves = 0;
    bool safeKingMove = false;  // a legal king move after which White cannot mate at once
};

TLegalFacts ReadLegalFacts(TChessboard& p)
{
    TLegalFacts facts;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    bool counted[64] = {};
    for (int i = 0; i < n; ++i) {
        if (!counted[moves[i].m_nFrom]) {
            counted[moves[i].m_nFrom] = true;
            ++facts.piecesWithMoves;
        }
        if (p.m_Squares[moves[i].m_nFrom] == BK) {
            TChessboard* after = PlayLegal(p, moves[i]);
            if (after && !BruteForceMateInOne(*after))
                facts.safeKingMove = true;
        }
    }
    return facts;
}

}  // namespace

TEST(ZugzwangProbes, AgreeWithTheLegalMoves)
{
    std::mt19937 random(4141);
    int blocked = 0, free = 0;
    for (int i = 0; i < 2000 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, false);
        TRootPosition root(fen, 4);
        TChessboard& p = root.Board();
        SCOPED_TRACE(fen);
        const bool can = Guarded(p, "can move", [&] { return CanBlackMoveAfterWhitePass(p); });
        const int count = Guarded(p, "count", [&] { return CountMobileBlackPiecesAfterWhitePass(p); });
        const TLegalFacts facts = ReadLegalFacts(p);
        if (facts.piecesWithMoves == 0) {
            ++blocked;
            EXPECT_FALSE(can);
            EXPECT_EQ(count, 0);
        }
        if (facts.safeKingMove && !HasBlackQueen(p)) {
            ++free;
            EXPECT_TRUE(can);
        }
        EXPECT_LE(count, facts.piecesWithMoves);
    }
    EXPECT_GT(blocked, 3);
    EXPECT_GT(free, 200);
}

TEST(ZugzwangProbes, WhitePassGivesTheAnswersOfBlackToMove)
{
    std::mt19937 random(4242);
    for (int i = 0; i < 400 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition white(fen, 5);
        TChessboard& w = white.Board();
        if (w.m_nWhiteKingChecker >= 0)
            continue;  // the next test
        std::string twin = fen;
        twin[twin.find(" w ") + 1] = 'b';
        TRootPosition black(twin, 4);
        TChessboard& b = black.Board();
        SCOPED_TRACE(fen);
        EXPECT_EQ(Guarded(w, "can move", [&] { return CanBlackMoveAfterWhitePass(w); }),
                  CanBlackMoveAfterWhitePass(b));
        EXPECT_EQ(Guarded(w, "count", [&] { return CountMobileBlackPiecesAfterWhitePass(w); }),
                  CountMobileBlackPiecesAfterWhitePass(b));
    }
}

TEST(ZugzwangProbes, Cases)
{
    struct TCase {
        const char* fen;
        bool can;
        int count;
    };
    const TCase cases[] = {
        // White, in check from the a1 rook, passes: the rook may take the
        // king, so it counts though the black king is boxed in.
        {"7k/5Q2/8/8/8/8/8/r3K3 w - - 0 1", true, 1},
        // Black's only move is a pawn push White cannot punish: a move, but
        // pushes are never counted as mobility.
        {"7k/5K2/5N2/p7/8/8/8/8 b - - 0 1", true, 0},
        // The same with White to move, passing.
        {"7k/5K2/5N2/p7/8/8/8/8 w - - 0 1", true, 0},
        // Stalemate: nothing moves.
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fen);
        TRootPosition root(c.fen, c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? 5 : 4);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, "can move", [&] { return CanBlackMoveAfterWhitePass(p); }), c.can);
        EXPECT_EQ(Guarded(p, "count", [&] { return CountMobileBlackPiecesAfterWhitePass(p); }), c.count);
    }
}
