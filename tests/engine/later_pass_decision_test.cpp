// The later-pass decision of the heuristics selection and the mobility
// lists behind it: tables of the decided patterns, and the lists against
// the legal move list on random positions.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "board/escapes.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/later_pass_decision.h"
#include "engine/predicates/mobility_collectors.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "problem/chess_problem.h"

using predicate_guard::Guarded;

namespace {

// A root with 2 * depth + 3 plies left and a problem of its own.
struct TSelectionRoot {
    TSelectionRoot(const std::string& fen, int depth, uint32_t heuristics) : m_Root(fen, depth)
    {
        TChessboard& p = m_Root.Board();
        m_pOwn = p.m_pProblem;
        p.m_pProblem = &m_Problem;
        p.m_nHeuristics = heuristics;
    }
    ~TSelectionRoot() { m_Root.Board().m_pProblem = m_pOwn; }
    TChessboard& Board() { return m_Root.Board(); }
    TRootPosition m_Root;
    TChessProblem m_Problem;
    TChessProblem* m_pOwn;
};

TEST(LaterPassDecision, DecidedPatterns)
{
    struct TRow {
        const char* m_Fen;
        int m_nDepth;
        uint32_t m_nHeuristics;
        uint8_t m_bSeaSnake;
        int m_nAnswer;
        const char* m_Note;
    };
    const TRow rows[] = {
        {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 4, SH_SWEEPINGWHITEROOK, 0, 0, "11 plies: nothing is decided"},
        {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 5, SH_SWEEPINGWHITEROOK, 0, 1, "a sweeping rook, 13 plies"},
        {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 5, SH_SWEEPINGWHITEROOK, 0, 0, "White has a single pawn and nothing else"},
        {"8/8/3n4/4k3/8/8/8/R2QK3 w - - 0 1", 5, 0, 0, 1, "a lone knight against more than twice its weight"},
        {"4k3/8/8/8/8/2p5/8/4K2R w - - 0 1", 5, 0, 1, 1, "the sea snake, no pawn stack"},
        {"4k3/8/2p5/2p5/8/2p5/8/4K2R w - - 0 1", 5, SH_SEASNAKE, 0, 0, "two black pawns above a free one"},
        {"4k3/8/2p5/2P5/8/2p5/8/4K2R w - - 0 1", 5, SH_SEASNAKE, 0, 1, "a white pawn cuts the stack"},
        {"4k3/8/2p5/2p5/8/2p5/1N6/4K2R w - - 0 1", 5, SH_SEASNAKE, 0, 1, "a knight can take the lower pawn"},
        {"7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", 5, 0, 0, 1, "the black king has a flight and White mates in two"},
        {"8/8/8/3k4/8/8/8/K6Q w - - 0 1", 5, 0, 0, 0, "queen against a centred king: nothing to say"},
        {"k7/2K5/2N5/8/8/8/8/7b w - - 0 1", 5, 0, 0, 1, "only the black bishop moves; no white bishop"},
    };
    for (const TRow& row : rows) {
        TSelectionRoot root(row.m_Fen, row.m_nDepth, row.m_nHeuristics);
        TChessboard& p = root.Board();
        const int answer = Guarded(
            p, row.m_Fen, [&] { return ProbeWhiteMovesForHeuristicSelection(p, row.m_bSeaSnake, nullptr); });
        EXPECT_EQ(answer, row.m_nAnswer) << row.m_Fen << ": " << row.m_Note;
        EXPECT_EQ(root.m_Problem.m_bFirstPassAsLater, row.m_nAnswer) << row.m_Fen << ": " << row.m_Note;
    }
    // Once set, the flag is left alone and nothing is decided again.
    TSelectionRoot again("8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 5, SH_SWEEPINGWHITEROOK);
    again.m_Problem.m_bFirstPassAsLater = 1;
    EXPECT_EQ(ProbeWhiteMovesForHeuristicSelection(again.Board(), 0, nullptr), 0);
}

// The key white figure: with only the black king to move, too few other
// white pieces have a safe waiting move.
TEST(LaterPassDecision, KeyWhiteFigure)
{
    const char* fen = "8/8/8/3k4/8/8/8/K6Q w - - 0 1";
    TSelectionRoot keyed(fen, 5, SH_KEYWHITEFIGURE);
    SearchDataOf(keyed.Board())->m_HeuristicBytesA.m_nKeyWhiteFigureSquare = static_cast<uint8_t>(MakeSquare(7, 0));
    EXPECT_EQ(ProbeWhiteMovesForHeuristicSelection(keyed.Board(), 0, nullptr), 1)
        << "without the queen on h1 only the king waits";
    TSelectionRoot plain(fen, 5, 0);
    EXPECT_EQ(ProbeWhiteMovesForHeuristicSelection(plain.Board(), 0, nullptr), 0);
    TSelectionRoot twoOthers("8/8/8/3k4/8/8/8/K1R4Q w - - 0 1", 5, SH_KEYWHITEFIGURE);
    SearchDataOf(twoOthers.Board())->m_HeuristicBytesA.m_nKeyWhiteFigureSquare = static_cast<uint8_t>(MakeSquare(7, 0));
    EXPECT_EQ(ProbeWhiteMovesForHeuristicSelection(twoOthers.Board(), 0, nullptr), 0) << "king and rook can wait";
}

// Under the blocked-figure rule, a lone mobile black figure of the side
// ahead in material joins the blocked figures when a White check leaves
// Black no move that holds (here Rxh8+ Rf8 Rxf8#).
TEST(LaterPassDecision, LoneMobileFigureJoinsTheBlockedFigures)
{
    const char* fen = "k6b/p1K3p1/P5P1/8/3P4/8/5r2/7R w - - 0 1";
    TSelectionRoot root(fen, 5, SH_DONTLETFIGUREUNBLOCK);
    TChessboard& p = root.Board();
    EXPECT_EQ(MinBlackMobilityAfterWhiteChecks(p), 0);
    TSearchData& sd = *SearchDataOf(p);
    const int before = sd.m_nBlockedFigures;
    ProbeWhiteMovesForHeuristicSelection(p, 0, nullptr);
    ASSERT_EQ(sd.m_nBlockedFigures, before + 1) << fen;
    const int f2 = MakeSquare(5, 1);
    EXPECT_EQ(sd.m_BlockedFigureSquares[before], f2);
    EXPECT_EQ(sd.m_BlockedFigureSquares2[before], f2);
    EXPECT_EQ(p.m_BlockedSquares[before], f2);
    // Asked again, the figure is listed already and is not added twice.
    root.m_Problem.m_bFirstPassAsLater = 0;
    ProbeWhiteMovesForHeuristicSelection(p, 0, nullptr);
    EXPECT_EQ(sd.m_nBlockedFigures, before + 1);
    // Without the rule nothing is added.
    TSelectionRoot plain(fen, 5, 0);
    TSearchData& sdPlain = *SearchDataOf(plain.Board());
    const int none = sdPlain.m_nBlockedFigures;
    ProbeWhiteMovesForHeuristicSelection(plain.Board(), 0, nullptr);
    EXPECT_EQ(sdPlain.m_nBlockedFigures, none);
    // Without a White check the least mobility is the count of black
    // figures plus one, and nothing is added.
    TSelectionRoot noCheck("k6b/p1K3p1/P5P1/8/3P4/8/7r/7R w - - 0 1", 5, SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(MinBlackMobilityAfterWhiteChecks(noCheck.Board()), 3);
    TSearchData& sdNoCheck = *SearchDataOf(noCheck.Board());
    const int kept = sdNoCheck.m_nBlockedFigures;
    ProbeWhiteMovesForHeuristicSelection(noCheck.Board(), 0, nullptr);
    EXPECT_EQ(sdNoCheck.m_nBlockedFigures, kept);
}

// The decision leaves the board and, without the blocked-figure rule, the
// position record as it was; it never crashes on odd roots.
TEST(LaterPassDecision, LeavesTheRootAlone)
{
    std::mt19937 random(41303);
    int set = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string fen = probe_test::RandomSmallFen(random, true);
        TSelectionRoot root(fen, 5, 0);
        TChessboard& p = root.Board();
        set += Guarded(p, fen, [&] { return ProbeWhiteMovesForHeuristicSelection(p, i % 7 == 0, nullptr); });
        ASSERT_FALSE(::testing::Test::HasFailure()) << fen;
    }
    EXPECT_GT(set, 10);
}

std::set<int> Squares(const TSquareList64& list)
{
    return std::set<int>(list.m_Squares, list.m_Squares + list.m_nCount);
}

TEST(MobilityCollectors, AgainstTheLegalMoveList)
{
    int checked = 0;
    probe_test::VisitRandomSmallPositions(41304, 4000, [&](TChessboard& p, const std::string& fen, int) {
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        if (p.IsWhiteToMove()) {
            // Mobile white pieces: the from-squares of the legal moves.
            std::set<int> from;
            for (int i = 0; i < n; ++i)
                from.insert(legal[i].m_nFrom);
            TSquareList64 list;
            const int count = Guarded(p, fen, [&] { return CollectMobileWhitePieces(p, list); });
            ASSERT_EQ(count, list.m_nCount) << fen;
            ASSERT_EQ(Squares(list), from) << fen;
            // A mate by check leaves Black nothing after that check.
            const int least = MinBlackMobilityAfterWhiteChecks(p);
            if (probe_test::BruteForceMateInOne(p)) {
                ASSERT_EQ(least, 0) << fen;
            }
            bool anyCheck = false;
            for (int i = 0; i < n; ++i)
                anyCheck = anyCheck || probe_test::PlayLegal(p, legal[i])->m_nBlackKingChecker >= 0;
            if (!anyCheck) {
                ASSERT_EQ(least, p.BlackPieceCount() + 1) << fen;
            }
        } else {
            // Black pieces with a legal quiet move.
            std::set<int> quiet;
            for (int i = 0; i < n; ++i) {
                const TMove& m = legal[i];
                const bool pawnTakes = PieceKind(p.m_Squares[m.m_nFrom]) == KIND_PAWN &&
                                       SquareFile(m.m_nFrom) != SquareFile(m.m_nTo);
                if (!m.IsPass() && p.m_Squares[m.m_nTo] == 0 && !pawnTakes)
                    quiet.insert(m.m_nFrom);
            }
            TSmallByteSet set;
            set.Clear();
            const int count = Guarded(p, fen, [&] { return CountBlackPiecesWithQuietMoves(p, set); });
            ASSERT_EQ(count, static_cast<int>(quiet.size())) << fen;
            ASSERT_EQ(std::set<int>(set.m_Members, set.m_Members + set.m_nCount), quiet) << fen;
        }
        ++checked;
    });
    EXPECT_GT(checked, 3000);
}

}  // namespace
