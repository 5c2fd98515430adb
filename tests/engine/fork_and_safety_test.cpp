// The safety tests of White moves, the fork and capture tests of the black
// defence filters, the double-attack defence and the black pawn run test:
// cases from the rules they stand for, the attack after a move against the
// board the move makers produce, and every call guarded (the record comes
// back byte for byte, no ply slot above the caller's is written).
#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/black_attack_moves.h"
#include "engine/predicates/double_attack.h"
#include "engine/predicates/fork_tests.h"
#include "engine/predicates/pawn_run.h"
#include "engine/predicates/white_move_safety.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

TMove Move(const char* from, const char* to) { return MakeMove(Sq(from), Sq(to)); }


TEST(WhiteMoveSafety, PawnStepsByCheckPinAndCover)
{
    struct TCase {
        const char* m_pFen;
        const char* m_pFrom;
        const char* m_pTo;
        bool m_bLineTest;  // the step must also reach an open line to the black king
        bool m_bExpected;
        const char* m_pWhy;
    };
    const TCase cases[] = {
        {"4r2k/8/8/8/1b6/8/2P5/4K3 w - - 0 1", "c2", "c3", false, false, "double check"},
        // The bishop checking from b4 is pinned against its king on a3 by
        // the bishop on d6, and c3 is off that pin line.
        {"8/8/3B4/8/1b6/k7/2P5/4K3 w - - 0 1", "c2", "c3", false, true, "the checker is pinned"},
        {"8/8/8/8/1b6/k7/2P5/4K3 w - - 0 1", "c2", "c3", false, false, "the checker is not pinned"},
        {"7k/8/8/8/1b6/8/3P4/4K3 w - - 0 1", "d2", "d3", false, false, "leaves the pin line"},
        {"7k/8/8/8/8/8/3P4/4K3 w - - 0 1", "d2", "d3", false, true, "free"},
        {"7k/8/4n3/8/8/8/3P4/K7 w - - 0 1", "d2", "d4", false, false, "the knight takes on d4"},
        {"8/8/8/8/3k4/8/3P4/K7 w - - 0 1", "d2", "d3", false, false, "the black king takes on d3"},
        {"8/8/8/8/3k4/8/2PP4/K7 w - - 0 1", "d2", "d3", false, true, "c2 guards d3"},
        {"3k4/8/8/8/8/8/3P4/K7 w - - 0 1", "d2", "d3", true, true, "d3 sees the king up the file"},
        {"3k4/8/3p4/8/8/8/3P4/K7 w - - 0 1", "d2", "d3", true, false, "the file is shut"},
        {"7k/8/8/8/8/8/3P4/K7 w - - 0 1", "d2", "d3", true, false, "d3 is on no line of the king"},
    };
    for (const TCase& c : cases) {
        TRootPosition r(c.m_pFen, 2);
        TChessboard& p = r.Board();
        auto* test = c.m_bLineTest ? IsWhiteMoveLegalAndSafe : IsWhitePawnMoveLegalAndSafe;
        const bool answer = Guarded(p, c.m_pFen, [&] {
            return test(p, c.m_pFrom[0] - 'a', c.m_pFrom[1] - '1', c.m_pTo[0] - 'a', c.m_pTo[1] - '1');
        });
        EXPECT_EQ(answer, c.m_bExpected) << c.m_pFen << " " << c.m_pFrom << c.m_pTo << ": " << c.m_pWhy;
    }
}

int SafeMoves(const char* fen, int depth = 2)
{
    TRootPosition r(fen, depth);
    return Guarded(r.Board(), fen, [&] { return CountSafeWhiteMoves(r.Board()); });
}

TEST(WhiteMoveSafety, SafeMoveCounts)
{
    EXPECT_EQ(SafeMoves("7k/8/8/8/8/8/8/K7 w - - 0 1"), 0) << "king steps alone";
    EXPECT_EQ(SafeMoves("7k/8/8/8/8/8/8/R6K w - - 0 1"), 13) << "every rook move, no king step";
    EXPECT_EQ(SafeMoves("7k/8/8/8/8/8/8/R6K b - - 0 1"), 13) << "counted after a Black pass";
    // The king steps off the a-file, uncovering the rook: b3, b4, b5 count,
    // a3 and a5 stay on the line; the rook has a2, a3 and b1 to h1.
    EXPECT_EQ(SafeMoves("k7/8/8/8/K7/8/8/R7 w - - 0 1"), 12);
    EXPECT_EQ(SafeMoves("k7/8/8/8/8/8/8/R6K b - - 0 1"), 0) << "Black in check cannot pass: a defined 0";
}

// Against the board the move makers produce: every square, after every
// legal move of either side.
void CheckAttackAfterMoves(TChessboard& p, const std::string& where)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = PlayLegal(p, moves[i]);
        bool truth[64];
        for (int s = 0; s < 64; ++s)
            truth[s] = IsSquareAttackedByBlack(*next, SquareFile(s), SquareRank(s));
        for (int s = 0; s < 64; ++s) {
            const bool answer = Guarded(p, where, [&] {
                return IsSquareAttackedByBlackAfterMove(p, SquareFile(s), SquareRank(s), moves[i]);
            });
            ASSERT_EQ(answer, truth[s]) << where << " after " << MoveText(moves[i]) << " square " << s;
        }
    }
}

TEST(WhiteMoveSafety, AttackAfterMoveMatchesThePlayedBoard)
{
    for (const std::string& fen : PerftFens())
        WalkPerftTreeToDepthThree(fen, [](TChessboard& p, const std::string& where, int layer) {
            if (layer <= 1)
                CheckAttackAfterMoves(p, where);
        });
    VisitRandomSmallPositions(1213, 3000, [](TChessboard& p, const std::string& where, int) {
        CheckAttackAfterMoves(p, where);
    });
}

TEST(ForkTests, KingForks)
{
    // From e3 the king would fork the bishops on d4 and f4 and the knight
    // on e4, none defended; but both bishops guard e3. From d3 it forks d4
    // and e4, and Black cannot save both.
    TRootPosition r("7k/8/8/8/3bnb2/8/4K3/8 w - - 0 1", 2);
    TChessboard& p = r.Board();
    EXPECT_TRUE(Guarded(p, "e3", [&] { return TestBlackGuardsOfSquare(p, 4, 2); }));
    EXPECT_TRUE(Guarded(p, "d3", [&] { return TestBlackGuardsOfSquare(p, 3, 2); }));
    EXPECT_TRUE(Guarded(p, "fork", [&] { return HasWhiteKingForkSquare(p); }));
    // The rook on a3 guards the whole third rank: no fork square is tried.
    TRootPosition guarded("7k/8/8/8/3bnb2/r7/4K3/8 w - - 0 1", 2);
    EXPECT_TRUE(TestBlackGuardsOfSquare(guarded.Board(), 4, 2));
    EXPECT_FALSE(Guarded(guarded.Board(), "fork", [&] { return HasWhiteKingForkSquare(guarded.Board()); }))
        << "a square Black attacks is never tried";
    // Two targets: the double-attack defence decides.
    TRootPosition two("7k/8/8/8/3b1b2/8/4K3/8 w - - 0 1", 2);
    const uint8_t targets[2] = {static_cast<uint8_t>(Sq("d4")), static_cast<uint8_t>(Sq("f4"))};
    const bool lifted = TestMoveWithPieceLifted(two.Board(), 2, targets, Move("e2", "e3"));
    EXPECT_EQ(Guarded(two.Board(), "two", [&] { return TestBlackGuardsOfSquare(two.Board(), 4, 2); }), !lifted);
    TRootPosition one("7k/8/8/8/3b4/8/4K3/8 w - - 0 1", 2);
    EXPECT_FALSE(TestBlackGuardsOfSquare(one.Board(), 4, 2)) << "one target";
}

TEST(ForkTests, CaptureNextToTheBlackKing)
{
    auto test = [](const char* fen) {
        TRootPosition r(fen, 2);
        return Guarded(r.Board(), fen, [&] { return CanWhiteCaptureBlackPieceNextToBlackKing(r.Board()); });
    };
    EXPECT_TRUE(test("6k1/6r1/8/8/8/8/8/K5R1 w - - 0 1")) << "one attacker, only the king defends";
    EXPECT_FALSE(test("6k1/6r1/8/8/8/8/1B6/K5R1 w - - 0 1")) << "two attackers";
    EXPECT_FALSE(test("4n1k1/6r1/8/8/8/8/8/K5R1 w - - 0 1")) << "the knight defends";
    EXPECT_FALSE(test("6k1/6r1/8/8/3b4/8/8/K5R1 w - - 0 1")) << "in check from elsewhere only the king takes";
}

TEST(ForkTests, OpenedLines)
{
    auto opened = [](const char* fen, const char* from, const char* to) {
        TRootPosition r(fen, 2);
        TChessboard& p = PlayNamed(r.Board(), from, to);
        return Guarded(p, fen, [&] { return FindBlackPieceOnOpenedLine(p); });
    };
    EXPECT_EQ(opened("3q3k/8/8/3b4/8/8/8/K2R4 b - - 0 1", "d5", "e6"), Sq("d8")) << "rook against queen";
    EXPECT_EQ(opened("r2r3k/8/8/3b4/8/8/8/K2Q4 b - - 0 1", "d5", "e6"), NoSquare)
        << "the rook on a8 takes back";
    EXPECT_EQ(opened("3r3k/8/8/3b4/8/8/8/K2Q4 b - - 0 1", "d5", "e6"), Sq("d8")) << "no recapture";
    EXPECT_EQ(opened("3q3k/8/8/3b4/K7/8/8/3R4 b - - 0 1", "d5", "c6"), NoSquare) << "White in check";
}

TEST(PawnRun, LastMoveAgainstTheParent)
{
    auto helped = [](const char* fen, const char* from, const char* to, const char* pawn) {
        TRootPosition r(fen, 2);
        TChessboard& p = PlayNamed(r.Board(), from, to);
        return Guarded(p, fen, [&] { return DidLastMoveHelpBlackPawnRun(p, Sq(pawn)); });
    };
    // The rook on e1 shuts White's rook off b1.
    EXPECT_TRUE(helped("k3r3/8/8/8/8/1p5K/8/7R b - - 0 1", "e8", "e1", "b3"));
    EXPECT_TRUE(helped("k3r3/8/8/8/8/7K/p7/7R b - - 0 1", "e8", "e1", "a2")) << "a1 alone is compared";
    EXPECT_FALSE(helped("k3r3/8/8/8/8/1p5K/8/7R b - - 0 1", "a8", "b8", "b3")) << "nothing changed";
    EXPECT_FALSE(helped("k3r3/8/8/8/8/1p5K/8/1N5R b - - 0 1", "e8", "e1", "b3")) << "a piece below the pawn";
    EXPECT_FALSE(helped("k3r3/8/8/8/8/1p6/2K5/7R b - - 0 1", "e8", "e1", "b3"))
        << "the king takes the pawn and Black cannot take back";

    TRootPosition r("k3r3/8/8/8/8/1p5K/8/7R b - - 0 1", 2);
    TChessboard& p = PlayNamed(r.Board(), "e8", "e1");
    TSmallByteSet set;
    set.Clear();
    set.Add(static_cast<uint8_t>(Sq("c3")));
    EXPECT_FALSE(DidLastMoveHelpListedBlackPawnRun(p, set)) << "no pawn on the listed squares";
    set.Add(static_cast<uint8_t>(Sq("b3")));
    EXPECT_TRUE(DidLastMoveHelpListedBlackPawnRun(p, set));
}

uint8_t At(const char* name) { return static_cast<uint8_t>(Sq(name)); }

bool MeetsDoubleAttack(const char* fen, const char* a, const char* b)
{
    TRootPosition r(fen, 2);
    const uint8_t targets[2] = {At(a), At(b)};
    return Guarded(r.Board(), fen, [&] { return CanBlackMeetDoubleAttack(r.Board(), 2, targets); });
}

TEST(DoubleAttack, TargetCountsAndResources)
{
    TRootPosition r("7k/1P6/8/8/3n4/8/4K3/8 b - - 0 1", 2);
    const uint8_t list[3] = {At("d4"), At("b8"), At("h8")};
    EXPECT_FALSE(CanBlackMeetDoubleAttack(r.Board(), 1, list));
    EXPECT_FALSE(CanBlackMeetDoubleAttack(r.Board(), 3, list));
    EXPECT_FALSE(MeetsDoubleAttack("7k/1P1P4/8/8/3n4/8/4K3/8 b - - 0 1", "b8", "d8")) << "two promotion squares";
    EXPECT_TRUE(MeetsDoubleAttack("7k/1P6/8/8/3n4/8/4K3/8 b - - 0 1", "d4", "b8"))
        << "the knight checks from c3 or g3, where nothing takes it";

    // The rook on b6 is pinned along the diagonal to its king on g1: it can
    // neither check nor guard itself, and nothing else helps.
    EXPECT_FALSE(MeetsDoubleAttack("8/BPK5/1r6/8/8/8/8/6k1 b - - 0 1", "b6", "b8"));
    EXPECT_TRUE(MeetsDoubleAttack("8/1PK5/1r6/8/8/8/8/6k1 b - - 0 1", "b6", "b8")) << "unpinned, it steps away";

    // The pawn on b7, defended by the white king, attacked once by the
    // bishop on a8: taking it does not count; attacked twice, it does.
    EXPECT_FALSE(MeetsDoubleAttack("b7/1PK5/8/8/8/8/8/7k b - - 0 1", "a8", "b8"));
    EXPECT_TRUE(MeetsDoubleAttack("b7/1PK5/8/8/8/8/8/1r5k b - - 0 1", "a8", "b8"));

    // Long castling would check the king on h8 along the eighth rank, but
    // the knight stands on b8 (boxed in by its pawns).
    EXPECT_FALSE(MeetsDoubleAttack("rn2k2K/3p2P1/p1p5/8/8/8/8/8 b - - 0 1", "b8", "g8"));
}

// The legal captures on every white man's square against the legal list.
void CheckCapturers(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove())
        return;
    TMove legal[MAX_MOVES], listed[MAX_MOVES];
    const int nl = GenerateLegalMoves(p, legal, MAX_MOVES);
    for (int t = 0; t < 64; ++t) {
        if (!IsWhitePiece(p.m_Squares[t]) || p.m_Squares[t] == WK)
            continue;
        const int n = Guarded(p, where, [&] { return ListLegalBlackCapturersOfSquare(p, t, listed); });
        int expected = 0;
        for (int j = 0; j < nl; ++j) {
            if (legal[j].m_nTo != t)
                continue;
            ++expected;
            bool found = false;
            for (int i = 0; i < n; ++i)
                found = found || SameMove(listed[i], legal[j]);
            ASSERT_TRUE(found) << where << ": " << MoveText(legal[j]) << " missing";
        }
        ASSERT_EQ(n, expected) << where << ": captures on " << t;
    }
}

TEST(DoubleAttack, LegalCapturersMatchTheLegalList)
{
    // Every node to depth 2, and every eighth of the third layer.
    int visited = 0;
    for (const std::string& fen : PerftFens())
        WalkPerftTreeToDepthThree(fen, [&](TChessboard& p, const std::string& where, int layer) {
            if (layer <= 2 || ++visited % 8 == 0)
                CheckCapturers(p, where);
        });
    VisitRandomSmallPositions(1158, 4000, [](TChessboard& p, const std::string& where, int) {
        CheckCapturers(p, where);
    });
}

// Every predicate of these groups on the nodes of the published perft
// trees and on random small positions: the record comes back byte for byte,
// and a pawn step called legal and safe is a legal move.
void SweepNode(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove()) {
        Guarded(p, where, [&] { return CountSafeWhiteMoves(p); });
        Guarded(p, where, [&] { return HasWhiteKingForkSquare(p); });
        Guarded(p, where, [&] { return CanWhiteCaptureBlackPieceNextToBlackKing(p); });
        if (p.m_pParent) {
            Guarded(p, where, [&] { return FindBlackPieceOnOpenedLine(p); });
            for (int s = 8; s < 56; ++s)
                if (p.m_Squares[s] == BP)
                    Guarded(p, where, [&] { return DidLastMoveHelpBlackPawnRun(p, s); });
        }
        TMove legal[MAX_MOVES], moves[MAX_MOVES];
        const int nl = GenerateLegalMoves(p, legal, MAX_MOVES);
        const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            const TMove& m = moves[i];
            if (p.m_Squares[m.m_nFrom] != WP || (SquareFile(m.m_nFrom) != SquareFile(m.m_nTo) && !p.m_Squares[m.m_nTo]))
                continue;
            const bool safe = Guarded(p, where, [&] {
                return IsWhitePawnMoveLegalAndSafe(p, SquareFile(m.m_nFrom), SquareRank(m.m_nFrom),
                                                   SquareFile(m.m_nTo), SquareRank(m.m_nTo));
            });
            bool isLegal = false;
            for (int j = 0; j < nl; ++j)
                isLegal = isLegal || SameMove(legal[j], m);
            EXPECT_TRUE(!safe || isLegal) << where << ": " << MoveText(m) << " called legal";
            // Called safe: no Black reply lands on the pawn's square (a
            // double step's en-passant capture lands behind it).
            if (safe && isLegal) {
                TChessboard* after = PlayLegal(p, m);
                TMove replies[MAX_MOVES];
                const int nr = GenerateLegalMoves(*after, replies, MAX_MOVES);
                for (int j = 0; j < nr; ++j)
                    EXPECT_NE(replies[j].m_nTo, m.m_nTo) << where << ": " << MoveText(m) << " is taken by "
                                                         << MoveText(replies[j]);
            }
        }
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = p.m_nWhiteKingFile + df, r = p.m_nWhiteKingRank + dr;
                if ((df || dr) && IsOnBoard(f, r))
                    Guarded(p, where, [&] { return TestBlackGuardsOfSquare(p, f, r); });
            }
    } else {
        Guarded(p, where, [&] { return CountSafeWhiteMoves(p); });
        uint8_t targets[2];
        int count = 0;
        for (int s = 0; s < 64 && count < 2; ++s)
            if (IsBlackPiece(p.m_Squares[s]) && p.m_Squares[s] != BK)
                targets[count++] = static_cast<uint8_t>(s);
        if (count == 2)
            Guarded(p, where, [&] { return CanBlackMeetDoubleAttack(p, 2, targets); });
    }
}

TEST(ForkTests, EveryPredicateLeavesTheRecordAlone)
{
    for (const std::string& fen : PerftFens())
        WalkPerftTreeToDepthThree(fen, [](TChessboard& p, const std::string& where, int layer) {
            if (layer <= 2)
                SweepNode(p, where);
        });
    VisitRandomSmallPositions(1163, 5000, [](TChessboard& p, const std::string& where, int) { SweepNode(p, where); });
}

}  // namespace
