// Promotions are listed queen, rook, bishop, knight by every generator: the
// order decides which of several mating promotions is reported first.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "board/checking_moves.h"
#include "board/escapes.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "board/square_moves.h"
#include "probe_test_support.h"

using namespace probe_test;

namespace {

int Rank(uint8_t kind)
{
    switch (kind) {
    case KIND_QUEEN: return 0;
    case KIND_ROOK: return 1;
    case KIND_BISHOP: return 2;
    case KIND_KNIGHT: return 3;
    default: return -1;
    }
}

// The promotions of each from-to pair follow Q, R, B, N (some may be left
// out, as a checking-move generator does).
void ExpectOrder(const TMove* moves, int n, const std::string& where)
{
    for (int i = 0; i < n; ++i) {
        if (!moves[i].PromotionKind())
            continue;
        for (int j = i + 1; j < n; ++j)
            if (moves[j].m_nFrom == moves[i].m_nFrom && moves[j].m_nTo == moves[i].m_nTo && moves[j].PromotionKind()) {
                EXPECT_LT(Rank(moves[i].PromotionKind()), Rank(moves[j].PromotionKind()))
                    << where << ": " << MoveText(moves[i]) << " listed before " << MoveText(moves[j]);
            }
    }
}

}  // namespace

TEST(PromotionOrder, QueenRookBishopKnightInEveryGenerator)
{
    const char* fens[] = {
        "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w - - 0 1",   // captures and pushes on both wings
        "1r1k4/P1P5/8/8/8/8/8/4K3 w - - 0 1",          // capture-promotions onto b8
        "3k4/2P5/8/8/8/8/8/3K4 w - - 0 1",             // a promotion that checks
        "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1",             // Black's promotions
        "k7/2P5/8/8/8/8/8/K6r w - - 0 1",             // White in check
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        ExpectOrder(moves, GenerateLegalMoves(p, moves, MAX_MOVES), std::string(fen) + " legal");
        if (!p.IsWhiteToMove())
            continue;
        ExpectOrder(moves, GenerateWhiteMoves(p, moves, MAX_MOVES), std::string(fen) + " white moves");
        ExpectOrder(moves, GenerateWhiteCheckingMoves(p, moves, MAX_MOVES), std::string(fen) + " checks");
        if (p.m_nWhiteKingChecker >= 0)
            ExpectOrder(moves, GenerateWhiteEvasions(p, moves, MAX_MOVES), std::string(fen) + " evasions");
        for (int s = 56; s < 64; ++s)
            ExpectOrder(moves, GenerateWhiteMovesOntoSquare(p, moves, MAX_MOVES, s),
                        std::string(fen) + " onto " + std::to_string(s));
    }
}
