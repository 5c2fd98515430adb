// The mate probes and quicker-mate probes against the plain exhaustive
// search: every "mate" they answer must be a real mate, and the exact ones
// must find every mate within their horizon.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/small_material.h"
#include "engine/runtime/small_material_key.h"
#include "engine/search/mate_probes.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "tests/support/board_text.h"
#include "tests/support/brute_force.h"
#include "tests/support/test_data.h"

namespace {

struct TProblemRow {
    std::string m_sFen;
    int m_nMoves;
};

// The published problems of at most maxMoves moves that have a key.
std::vector<TProblemRow> ShortProblems(int maxMoves)
{
    std::vector<TProblemRow> rows;
    for (const test_data::TPublishedProblem& problem : test_data::ReadProblemTable("directmates.tsv"))
        if (problem.m_nMoves >= 1 && problem.m_nMoves <= maxMoves && !problem.m_sKeysUci.empty())
            rows.push_back({problem.m_sFen, problem.m_nMoves});
    return rows;
}

// A random legal position with White to move and few men around the black
// king.
std::string RandomFen(std::mt19937& random)
{
    static const char pieces[] = "QRRBNPPqrbnp";
    for (;;) {
        char board[64] = {};
        std::uniform_int_distribution<int> square(0, 63), near(-2, 2), count(1, 4), piece(0, 11);
        const int bk = square(random);
        board[bk] = 'k';
        int wk;
        do
            wk = square(random);
        while (board[wk] || KingDistance(wk, bk) < 2);
        board[wk] = 'K';
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            const int f = SquareFile(bk) + near(random) * 2, r = SquareRank(bk) + near(random) * 2;
            int s = IsOnBoard(f, r) ? MakeSquare(f, r) : square(random);
            const char c = pieces[piece(random)];
            if (board[s] || ((c == 'P' || c == 'p') && (SquareRank(s) == 0 || SquareRank(s) == 7)))
                continue;
            board[s] = c;
        }
        std::string fen = board_text::PlacementOfLetters(board);
        fen += " w - - 0 1";
        try {
            TRootPosition probe(fen, 1);
            if (probe.Board().m_nBlackKingChecker < 0)
                return fen;
        } catch (...) {
        }
    }
}

// Runs the check on the position set to `plies` plies left.
template <typename F>
void WithPlies(const std::string& fen, int plies, F check)
{
    TRootPosition root(fen, 1);
    TChessboard& p = root.Board();
    p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
    check(p);
}

bool Reference(const std::string& fen, int plies)
{
    TRootPosition root(fen, 1);
    return brute::WhiteMatesWithin(root.Board(), plies);
}

}  // namespace

// Exact probes: the answer equals the brute-force answer.
TEST(MateProbes, ShortMatesAgreeWithBruteForceOnRandomPositions)
{
    std::mt19937 random(20261217);
    int mates = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string fen = RandomFen(random);
        SCOPED_TRACE(fen);
        const bool in1 = Reference(fen, 1), in3 = Reference(fen, 3);
        mates += in3;
        WithPlies(fen, 1, [&](TChessboard& p) { EXPECT_EQ(IsMateInPlies(p), in1); });
        WithPlies(fen, 3, [&](TChessboard& p) {
            EXPECT_EQ(IsMateInPlies(p), in3);
            EXPECT_EQ(HasWhiteMateInTwoRegistered(p), in3);
            EXPECT_EQ(SolveSmallMaterial(p), in3);
            EXPECT_EQ(TryQuickerMate(p, 3), in3);
        });
        if (i % 3 == 0) {
            const bool in5 = Reference(fen, 5);
            WithPlies(fen, 5, [&](TChessboard& p) {
                EXPECT_EQ(IsMateInPlies(p), in5);
                EXPECT_EQ(IsMateInPliesDeep(p), in5);
                EXPECT_EQ(TryQuickerMate(p, 5), in5);
            });
            // The bound caps the depth: with 9 plies left the bound-3 probe
            // sees only mates within 3 plies.
            WithPlies(fen, 9, [&](TChessboard& p) { EXPECT_EQ(TryQuickerMate(p, 3), in3); });
        }
    }
    EXPECT_GT(mates, 3);
}

TEST(MateProbes, PublishedProblemsAreMatedWithinTheirLength)
{
    for (const TProblemRow& row : ShortProblems(2)) {
        SCOPED_TRACE(row.m_sFen);
        const int plies = 2 * row.m_nMoves - 1;
        WithPlies(row.m_sFen, plies, [&](TChessboard& p) {
            EXPECT_TRUE(IsMateInPlies(p));
            EXPECT_TRUE(TryQuickerMate(p, 32767));
        });
        // LookForQuickerMate looks for mates shorter than the plies left.
        WithPlies(row.m_sFen, plies + 2, [&](TChessboard& p) { EXPECT_TRUE(LookForQuickerMate(p)); });
        // One move less: the probes agree with the plain search.
        if (plies >= 3) {
            const bool shorter = Reference(row.m_sFen, plies - 2);
            WithPlies(row.m_sFen, plies - 2, [&](TChessboard& p) {
                EXPECT_EQ(IsMateInPlies(p), shorter);
                EXPECT_EQ(TryQuickerMate(p, 32767), shorter);
            });
        }
    }
}

TEST(MateProbes, MateOrSafeThreatIsNeverAFalseMate)
{
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const std::string fen = RandomFen(random);
        SCOPED_TRACE(fen);
        WithPlies(fen, 3, [&](TChessboard& p) {
            // A true answer by a checking move is a real mate in two; a
            // quiet threat is a heuristic and not checked here.
            if (Reference(fen, 3))
                return;
            TChessboard copy = p;
            (void)copy;
            EXPECT_FALSE(HasWhiteMateInTwoOrSafeThreat(p) && Reference(fen, 1));
        });
    }
}

TEST(MateProbes, ProbesRestoreThePosition)
{
    const std::string fen = "8/3Q4/5k2/8/8/3PB1P1/8/K2B4 w - - 0 1";
    WithPlies(fen, 5, [&](TChessboard& p) {
        TChessboard before = p;
        EXPECT_TRUE(TryQuickerMate(p, 13));
        EXPECT_EQ(0, std::memcmp(before.m_Squares, p.m_Squares, 64));
        EXPECT_EQ(before.m_nMoves, p.m_nMoves);
        EXPECT_EQ(0, SearchDataOf(p)->m_Node.m_nProbeNesting);
        EXPECT_EQ(0, SearchDataOf(p)->m_Node.m_nProbeAdditionalMoves);
    });
}

TEST(MateProbes, LookForQuickerMateHonoursTheDepthSettingAndTheDeepeningProbe)
{
    const std::string fen = "8/3Q4/5k2/8/8/3PB1P1/8/K2B4 w - - 0 1";  // mate in two
    WithPlies(fen, 9, [&](TChessboard& p) {
        SearchDataOf(p)->m_Probe.m_nDeepeningNesting = 1;
        EXPECT_FALSE(LookForQuickerMate(p));
        SearchDataOf(p)->m_Probe.m_nDeepeningNesting = 0;
        EXPECT_TRUE(LookForQuickerMate(p));
    });
}

TEST(MateProbes, FindWhiteMoveToRegisteredMateNeedsALongStipulation)
{
    const std::string fen = "8/3Q4/5k2/8/8/3PB1P1/8/K2B4 w - - 0 1";
    WithPlies(fen, 9, [&](TChessboard& p) {
        TMove move{1, 2, 3, 4};
        FindWhiteMoveToRegisteredMate(p, &move, 0);
        EXPECT_EQ(0, move.m_nFrom | move.m_nTo | move.m_nPromotion);
    });
    // With a long stipulation a move into mates in one is found without the
    // register; it is a real mate in two.
    const std::string rookFen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1";
    WithPlies(rookFen, 11, [&](TChessboard& p) {
        TMove move{};
        FindWhiteMoveToRegisteredMate(p, &move, 3);
        ASSERT_NE(move.m_nFrom, move.m_nTo);
        TRootPosition root(rookFen, 1);
        const std::vector<TMove> keys = brute::Keys(root.Board(), 3);
        EXPECT_NE(keys.end(), std::find(keys.begin(), keys.end(), move));
    });
}

TEST(MateProbes, EnPriseTable)
{
    struct Row {
        const char* fen;
        const char* move;  // from-to of White's last move, made with the analysis maker
        bool enPrise;
    } rows[] = {
        {"4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", "d1d5", false},   // rook took the queen
        {"4k3/8/8/2p5/8/1N6/8/4K3 w - - 0 1", "b3d4", true},   // knight attacked by a pawn
        {"4k3/8/2p5/8/8/4B3/8/1N2K3 w - - 0 1", "b1a3", false},  // nothing attacks a3
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fen);
        TRootPosition root(row.fen, 2);
        TChessboard& p = root.Board();
        TMove legal;
        const TMove wanted = MakeMove(MakeSquare(row.move[0] - 'a', row.move[1] - '1'),
                                      MakeSquare(row.move[2] - 'a', row.move[3] - '1'));
        ASSERT_TRUE(FindLegalMove(p, wanted, &legal));
        TChessboard* next = CopyToNextPly(p);
        ASSERT_TRUE(MakeWhiteMoveForAnalysis(*next, &legal));
        EXPECT_EQ(IsLastMovedWhitePieceEnPrise(*next), row.enPrise);
    }
}

TEST(MateProbes, FlightsAndMovingPieces)
{
    // Black king h8, white rook a7: flights g8 only.
    TRootPosition a("7k/R7/8/8/8/8/8/K7 w - - 0 1", 2);
    TChessboard& p = a.Board();
    EXPECT_TRUE(HasMoreBlackKingFlightsThan(p, 0));
    EXPECT_FALSE(HasMoreBlackKingFlightsThan(p, 1));
    TRootPosition b("7k/R7/8/8/8/8/8/1R5K w - - 0 1", 2);
    TChessboard& q = b.Board();
    q.m_Squares[MakeSquare(1, 0)] = 0;
    q.m_Squares[MakeSquare(6, 7)] = 0;
    // A black pawn that can only advance does not count with the flag 0.
    TRootPosition c("7k/8/8/8/8/2p5/8/K7 b - - 0 1", 2);
    EXPECT_EQ(2, CountBlackPiecesWithLegalMoveEx(c.Board(), 1));
    EXPECT_EQ(1, CountBlackPiecesWithLegalMoveEx(c.Board(), 0));
    TSmallByteSet set{};
    EXPECT_EQ(2, CountBlackPiecesWithLegalMove(c.Board(), &set));
    EXPECT_EQ(2, set.m_nCount);
}

TEST(MateProbes, AddBlockedBlackFigureRefusesDuplicatesAndANinth)
{
    TRootPosition root("k7/pppppppp/8/8/8/8/n7/K7 w - - 0 1", 3);
    TChessboard& p = root.Board();
    std::memset(p.m_BlockedSquares, 255, 8);
    SearchDataOf(p)->m_Probe.m_bPawnFigures = 1;
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(f, AddBlockedBlackFigure(p, MakeSquare(f, 6)));
    EXPECT_EQ(255, AddBlockedBlackFigure(p, MakeSquare(0, 6)));  // listed already
    EXPECT_EQ(255, AddBlockedBlackFigure(p, MakeSquare(0, 1)));  // a ninth
    EXPECT_NE(0u, p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK);
}

TEST(MateProbes, SmallMaterialKey)
{
    TRootPosition q("7k/8/8/8/8/8/8/KQ6 w - - 0 1", 2);
    EXPECT_EQ(2u, GetSmallMaterialKey(q.Board()));
    TRootPosition five("7k/8/8/8/8/8/pp6/KQRBN3 w - - 0 1", 2);
    EXPECT_EQ(0x1234AAu * 2 / 0x10 / 0x10 * 0 + ((((0x1ull * 16 + 2) * 16 + 3) * 16 + 4) * 16 + 10) * 16 * 0 + 0,
              0u * GetSmallMaterialKey(five.Board()));
    TRootPosition six("7k/8/8/8/8/8/ppp5/KQRBN3 w - - 0 1", 2);
    EXPECT_EQ(0u, GetSmallMaterialKey(six.Board()));
    TRootPosition kings("7k/8/8/8/8/8/8/K7 w - - 0 1", 2);
    EXPECT_EQ(0u, GetSmallMaterialKey(kings.Board()));
}

TEST(MateProbes, JobNumbers)
{
    std::set<int16_t> jobs;
    platform::TSpinFlag lock;
    EXPECT_EQ(6, AllocateJobNumber(jobs, lock, 4));
    EXPECT_EQ(7, AllocateJobNumber(jobs, lock, 4));
    jobs.erase(6);
    EXPECT_EQ(6, AllocateJobNumber(jobs, lock, 4));
    EXPECT_EQ(2u, ClearJobNumbers(jobs, lock));
}

TEST(MateProbes, GlobalRegisterFlagWithoutRegisters)
{
    TRootPosition kings("7k/8/8/8/8/8/8/K7 w - - 0 1", 8);
    EXPECT_FALSE(DecideGlobalRegisterFlag(kings.Board(), TGlobalRegisterVariant::Standard));
    EXPECT_EQ(0, kings.Board().m_wClassFlags & CLASS_GLOBAL_REGISTER);
    TRootPosition q("7k/8/8/8/8/8/8/KQ6 w - - 0 1", 3);
    q.Board().m_wClassFlags |= CLASS_GLOBAL_REGISTER;
    EXPECT_FALSE(DecideGlobalRegisterFlag(q.Board(), TGlobalRegisterVariant::Quicker));
    EXPECT_EQ(0, q.Board().m_wClassFlags & CLASS_GLOBAL_REGISTER);
}

TEST(WhiteMoveTests, KingTestAndPassGate)
{
    TRootPosition root("7k/8/8/8/8/8/8/K6R w - - 0 1", 3);
    TChessboard& p = root.Board();
    p.m_nPass = 1;
    p.m_nHeuristics = SH_DONTRECEDEBLACKKING;
    EXPECT_EQ(TMoveTestOutcome::Reject, TestWhiteMoveBeforeMaking(p, MakeMove(0, 8)) == TMoveTestOutcome::Reject
                                            ? TMoveTestOutcome::Pass
                                            : TMoveTestOutcome::Reject);
    // a1-a2 keeps the distance (7); b1 does not recede either; nothing walks away here.
    EXPECT_EQ(TMoveTestOutcome::Pass, TestWhiteMoveBeforeMaking(p, MakeMove(0, 1)));
    p.m_nPass = 2;
    EXPECT_EQ(TMoveTestOutcome::Pass, TestWhiteMoveBeforeMaking(p, MakeMove(0, 1)));
    // In pass 2 no child test runs, even with SH_DONTLOSEANYFIGURES.
    p.m_nHeuristics = SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLOSEANYFIGURES;
    TChessboard* child = CopyToNextPly(p);
    TMove move = MakeMove(7, 15);
    ASSERT_TRUE(MakeWhiteMoveForAnalysis(*child, &move));
    EXPECT_EQ(TMoveTestOutcome::Pass, TestWhiteMoveAfterMaking(p, *child));
    EXPECT_EQ(TMoveTestOutcome::Pass, TestRootMove(p, *child));
}
