// The one- and two-ply mate probes against brute force and on set cases.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/predicates/small_mate_probes.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "tests/engine/predicate_guard.h"
#include "tests/engine/small_probe_support.h"

namespace {

// Every legal Black reply is mated within min(plies left, 3) plies;
// without one, only a checkmate counts.
bool EveryReplyLoses(TChessboard& p)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(p, replies, MAX_MOVES);
    if (n == 0)
        return p.m_nBlackKingChecker >= 0;
    for (int j = 0; j < n; ++j) {
        TChessboard* after = CopyToNextPly(p);
        TMove reply = replies[j];
        brute::MakeLegal(*after, &reply);
        if (!brute::WhiteMatesWithin(*after, std::min<int>(after->m_nMoves, 3)))
            return false;
    }
    return true;
}

}  // namespace

TEST(SmallMateProbes, EveryBlackMoveLosesAgreesWithBruteForce)
{
    std::mt19937 random(9106);
    int lost = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string fen = small_probe::RandomMiniFen(random);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(i % 4 == 0 ? 5 : 3);
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        if (n == 0)
            continue;
        const TMove move = moves[std::uniform_int_distribution<int>(0, n - 1)(random)];
        TChessboard* black = small_probe::Play(p, MoveToCoordinateText(move));
        ASSERT_NE(black, nullptr);
        SCOPED_TRACE(fen + " after " + MoveToCoordinateText(move));
        const bool truth = EveryReplyLoses(*black);
        lost += truth;
        ASSERT_EQ(predicate_guard::Guarded(*black, "DoesEveryBlackMoveLoseToMate",
                                           [&] { return DoesEveryBlackMoveLoseToMate(*black); }),
                  truth);
    }
    EXPECT_GT(lost, 20);
}

TEST(SmallMateProbes, StalemateAndCheckmate)
{
    for (const auto& [fen, lost] : {std::pair<const char*, bool>{"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},
                                    std::pair<const char*, bool>{"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", true}}) {
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        root.Board().m_nMoves = 4;
        EXPECT_EQ(DoesEveryBlackMoveLoseToMate(root.Board()), lost);
        EXPECT_EQ(DoesEveryBlackReplyFailToEscape(root.Board()), lost);
    }
}

TEST(SmallMateProbes, BlackTakesOnASquareWithoutMateInOne)
{
    struct TRow {
        const char* m_sName;
        const char* m_sFen;
        const char* m_sSquare;
        bool m_bAnswer;
    };
    const TRow rows[] = {
        {"rook takes, no mate follows", "6k1/5ppp/8/8/8/8/r7/R3K3 b - - 0 1", "a1", true},
        {"rook takes, mate in one follows", "6k1/5ppp/8/8/8/8/r3R1K1/N7 b - - 0 1", "a1", false},
        {"nothing attacks the square", "6k1/5ppp/8/8/8/8/8/R3K3 b - - 0 1", "a1", false},
        {"White in check: an attacker is enough", "6k1/8/8/8/8/8/r7/R3K2q w - - 0 1", "a1", true},
        {"White passes first", "6k1/5ppp/8/8/8/8/r7/R3K3 w - - 0 1", "a1", true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_sName);
        TRootPosition root(row.m_sFen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = p.IsWhiteToMove() ? 5 : 4;
        const int f = row.m_sSquare[0] - 'a', r = row.m_sSquare[1] - '1';
        EXPECT_EQ(CanBlackTakeOnSquareWithoutMateInOne(p, f, r), row.m_bAnswer);
    }
}

TEST(SmallMateProbes, BoardsAfterASingleEscapeAgreeWithBruteForce)
{
    std::mt19937 random(1061);
    int collected = 0;
    for (int i = 0; i < 150; ++i) {
        const std::string fen = small_probe::RandomMiniFen(random);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = 5;
        // The plain answer: each White move with exactly one legal reply that
        // is not mated in one gives the board after that reply. The search's
        // makers decide which moves are played at all: a White move leaving
        // no mating material is refused, and a reply after which White can
        // no longer mate escapes without a board.
        std::vector<TBoardSquares> expected;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int k = 0; k < n; ++k) {
            TChessboard* next = CopyToNextPly(p);
            TMove move = moves[k];
            if (MakeWhiteMove(*next, &move) != MOVE_MADE)
                continue;
            next = small_probe::Play(p, MoveToCoordinateText(moves[k]));
            TMove replies[MAX_MOVES];
            const int m = GenerateLegalMoves(*next, replies, MAX_MOVES);
            int escapes = 0;
            bool board = false;
            TBoardSquares last{};
            for (int j = 0; j < m; ++j) {
                TChessboard* after = CopyToNextPly(*next);
                TMove reply = replies[j];
                if (static_cast<int8_t>(MakeBlackMove(*after, &reply, 0)) < 0) {
                    ++escapes;
                    board = false;
                    continue;
                }
                after = small_probe::Play(*next, MoveToCoordinateText(replies[j]));
                if (!brute::WhiteMatesWithin(*after, 1)) {
                    ++escapes;
                    board = true;
                    std::memcpy(last.data(), after->m_Squares, 64);
                }
            }
            if (escapes == 1 && board)
                expected.push_back(last);
        }
        std::vector<TBoardSquares> boards;
        CollectBoardsAfterSingleBlackEscape(p, boards, true);
        EXPECT_TRUE(boards == expected);
        collected += static_cast<int>(boards.size());
    }
    EXPECT_GT(collected, 10);
    // With one ply left nothing is collected.
    TRootPosition root("7k/p4K2/8/6Q1/8/8/8/8 w - - 0 1", 1);
    root.Board().m_nMoves = 1;
    std::vector<TBoardSquares> none;
    CollectBoardsAfterSingleBlackEscape(root.Board(), none, true);
    EXPECT_TRUE(none.empty());
}
