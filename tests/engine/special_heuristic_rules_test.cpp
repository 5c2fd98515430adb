// The special-heuristic scoring rules of the black defence filter: each
// moves a defence's scores only under its own bit (the pawn-unblocking rule
// always), by the amounts its steps give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/black/defence_filter_facts.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/filter_black_defences.h"
#include "engine/black/king_steps_to_centre.h"
#include "engine/black/nearly_blocked_piece.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "problem/fen.h"
#include "tests/support/brute_force.h"
#include "tests/support/fen_position.h"

namespace {

struct TScored {
    int m_nCoarse = 0;
    int m_nFine = 0;
    bool m_bKingCentre = false;
    bool m_bFound = false;
};

// The two score changes of the special-heuristic rules for one Black move
// (from-to text) of the position, Black to move, under the word, with the
// state flags added.
TScored ScoreMove(const char* fen, uint16_t plies, const char* moveText, uint32_t word,
                  void (*prepare)(TSearchData&) = nullptr, uint16_t stateFlags = 0)
{
    TFenPosition start(fen, plies);
    TChessboard& p = *start.m_Board;
    p.m_nHeuristics = word;
    p.m_wStateFlags |= stateFlags;
    p.m_nPass = word ? 1 : 2;
    TSearchData& sd = *SearchDataOf(p);
    if (prepare)
        prepare(sd);
    TFilterNodeFacts node;
    node.m_pPosition = &p;
    node.m_pSearchData = &sd;
    ComputeFilterNodeFacts(node);
    TFilterRunFacts run;
    ComputeFilterRunFacts(node, run);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    TScored scored;
    for (int i = 0; i < n; ++i) {
        if (MoveToCoordinateText(moves[i]) != moveText)
            continue;
        TFilterMoveValues mv;
        mv.m_Move = moves[i];
        mv.m_nMovingPiece = p.m_Squares[moves[i].m_nFrom];
        mv.m_nCapturedKind = PieceKind(p.m_Squares[moves[i].m_nTo]);
        TChessboard* next = CopyToNextPly(p);
        TMove made = moves[i];
        brute::MakeLegal(*next, &made);
        mv.m_pNext = next;
        mv.m_nFreeSquaresAfter = static_cast<uint8_t>(CountBlackKingFreeSquaresLifted(*next));
        const TChessboard before = p;
        EXPECT_EQ(ApplySpecialHeuristicRules(node, run, mv), 0);
        EXPECT_EQ(std::memcmp(before.m_Squares, p.m_Squares, 64), 0);
        scored = {mv.m_nCoarse, mv.m_nFine, mv.m_bKingCentre, true};
    }
    EXPECT_TRUE(scored.m_bFound) << moveText;
    return scored;
}

struct TCase {
    const char* m_pName;
    const char* m_pFen;
    uint16_t m_nPlies;
    const char* m_pMove;
    uint32_t m_nWord;
    int m_nCoarse;
    int m_nFine;
};

}  // namespace

// A table of moves and the changes they get, each beside the same move
// under the empty word (or a bit that does not touch it).
TEST(SpecialHeuristicRules, ScoreChangesUnderTheirBits)
{
    const TCase cases[] = {
        // A figure in front of its own pawn on the second rank: moving it
        // away is dangerous, with or without a word.
        {"unblocking, empty word", "4k3/8/8/8/8/8/1p6/1n2K2Q b - - 0 1", 10, "b1c3", 0, 0, -7},
        {"unblocking, any word", "4k3/8/8/8/8/8/1p6/1n2K2Q b - - 0 1", 10, "b1a3", SH_SEASNAKE, 0, -7},
        {"unblocking, other piece", "4k3/8/8/8/8/8/1p6/1n2K2Q b - - 0 1", 10, "e8d7", 0, 0, 0},
        // Sweeping rook: pawn steps and figures on the king's lines.
        {"rook, double step", "4k3/p7/8/8/8/8/8/4K2R b - - 0 1", 20, "a7a5", SH_SWEEPINGWHITEROOK, 7, 0},
        {"rook, single step", "4k3/p7/8/8/8/8/8/4K2R b - - 0 1", 20, "a7a6", SH_SWEEPINGWHITEROOK, 5, 0},
        {"rook, empty word", "4k3/p7/8/8/8/8/8/4K2R b - - 0 1", 20, "a7a5", 0, 0, 0},
        {"rook, figure on the king's rank", "4k3/8/8/8/8/8/r7/4K2R b - - 0 1", 20, "a2a8",
         SH_SWEEPINGWHITEROOK, 3, 0},
        {"rook, figure off the king's lines", "4k3/8/8/8/8/8/r7/4K2R b - - 0 1", 20, "a2a3",
         SH_SWEEPINGWHITEROOK, 0, 0},
        {"rook, king move", "4k3/8/8/8/8/8/r7/4K2R b - - 0 1", 20, "e8d8", SH_SWEEPINGWHITEROOK, 0, 0},
        // King relief: a king step to more room, and a figure hitting a
        // White piece next to the black king.
        {"relief, roomier square", "k7/8/1K6/8/8/7Q/8/8 b - - 0 1", 20, "a8b8",
         SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLOSEANYFIGURES, 0, -1},
        {"relief, needs both bits", "k7/8/1K6/8/8/7Q/8/8 b - - 0 1", 20, "a8b8", SH_ASSERTBLACKKINGSURROUNDED,
         0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const TScored s = ScoreMove(c.m_pFen, c.m_nPlies, c.m_pMove, c.m_nWord);
        EXPECT_EQ(s.m_nCoarse, c.m_nCoarse);
        EXPECT_EQ(s.m_nFine, c.m_nFine);
    }
}

// The sea snake: a checking move that shuttles between the pendulum's two
// squares and takes a White knight collects -12, -10 and -20; without the
// bit nothing.
TEST(SpecialHeuristicRules, SeaSnakeShuttleCheckAndCapture)
{
    const char* const fen = "4k3/8/8/r7/N7/8/8/K6Q b - - 0 1";
    auto pendulum = [](TSearchData& sd) {
        sd.m_SeaSnake.m_Record[SS_PENDULUM_2] = 32;  // a5
        sd.m_SeaSnake.m_Record[SS_PENDULUM_1] = 24;  // a4
        sd.m_SeaSnake.m_Record[SS_APPROACH] = NoSquare;
    };
    const TScored snake = ScoreMove(fen, 20, "a5a4", SH_SEASNAKE, pendulum);
    EXPECT_EQ(snake.m_nCoarse, -42);
    const TScored plain = ScoreMove(fen, 20, "a5a4", 0, pendulum);
    EXPECT_EQ(plain.m_nCoarse, 0);
    const TScored quiet = ScoreMove(fen, 20, "a5b5", SH_SEASNAKE, pendulum);
    EXPECT_EQ(quiet.m_nCoarse, 0);
}

// The main diagonal: the traced piece leaving every diagonal through the
// black king costs 20, taking on the diagonal costs the taken piece's
// weight, a quiet step along it nothing.
TEST(SpecialHeuristicRules, MainDiagonalPiece)
{
    const char* const fen = "7k/8/Q7/8/8/2b5/1N6/4K3 b - - 0 1";
    auto diagonal = [](TSearchData& sd) { sd.m_HeuristicParams.m_nMainDiagonalSquare = 18; };  // c3
    EXPECT_EQ(ScoreMove(fen, 20, "c3b4", SH_DONTLEAVEMAINDIAGONAL, diagonal).m_nCoarse, -20);
    EXPECT_EQ(ScoreMove(fen, 20, "c3b2", SH_DONTLEAVEMAINDIAGONAL, diagonal).m_nCoarse, -2);
    EXPECT_EQ(ScoreMove(fen, 20, "c3d4", SH_DONTLEAVEMAINDIAGONAL, diagonal).m_nCoarse, 0);
    EXPECT_EQ(ScoreMove(fen, 20, "c3b4", 0, diagonal).m_nCoarse, 0);
}

// The king's way to the centre: a quiet bishop move that lengthens it
// raises the coarse score by the steps it adds and sets the king-centre
// flag; without the bit, or with the medium horizon, nothing.
TEST(SpecialHeuristicRules, KingWayToCentre)
{
    const char* const fen = "k1b5/8/8/8/8/8/8/6BK b - - 0 1";
    TFenPosition start(fen, 20);
    const int d = static_cast<int>(BlackKingStepsToCentreWithCapture(*start.m_Board));
    TChessboard* next = CopyToNextPly(*start.m_Board);
    TMove block = MakeMove(58, 49);  // c8-b7
    brute::MakeLegal(*next, &block);
    const int r = static_cast<int>(BlackKingStepsToCentre(*next));
    ASSERT_GT(r, d) << "the knight stands in the king's way";
    const TScored kept = ScoreMove(fen, 20, "c8b7", SH_KEEPKINGWITHINEXTEDGE);
    EXPECT_EQ(kept.m_nCoarse, r - d);
    EXPECT_TRUE(kept.m_bKingCentre);
    const TScored plain = ScoreMove(fen, 20, "c8b7", 0);
    EXPECT_EQ(plain.m_nCoarse, 0);
    EXPECT_FALSE(plain.m_bKingCentre);
    EXPECT_EQ(ScoreMove(fen, 10, "c8b7", SH_KEEPKINGWITHINEXTEDGE).m_nCoarse, 0) << "medium horizon";
}

// A hemmed-in figure: a bishop in the corner behind its own pawns has no
// free way but a square to go to; a knight never counts; a bishop in the
// open has two ways and is not nearly blocked.
TEST(SpecialHeuristicRules, NearlyBlockedPiece)
{
    struct TBlockCase {
        const char* m_pFen;
        int m_nFrom, m_nTo;
        bool m_bBlocked;
    };
    const TBlockCase cases[] = {
        {"k7/8/8/8/8/8/1p6/b3K3 w - - 0 1", 63, 0, false},    // bishop a1, pawn b2: no escape square
        {"k7/8/8/8/8/2p5/8/b3K3 w - - 0 1", 63, 0, true},     // bishop a1 may go to b2
        {"k7/8/8/8/3b4/8/8/4K3 w - - 0 1", 18, 27, false},   // bishop d4 in the open
        {"k7/8/8/8/8/8/8/n3K3 w - - 0 1", 17, 0, false},     // a knight
    };
    for (const TBlockCase& c : cases) {
        TFenPosition start(c.m_pFen, 19);
        EXPECT_EQ(IsBlackPieceNearlyBlocked(*start.m_Board, MakeMove(c.m_nFrom, c.m_nTo)), c.m_bBlocked) << c.m_pFen;
    }
}

namespace {

// The filter's first move; the key of one kept move (from-to text) into
// keyOf when asked.
std::string FilteredFirst(const char* fen, uint16_t plies, uint32_t word, void (*prepare)(TSearchData&),
                          int* keyOf = nullptr, const char* moveText = nullptr)
{
    TFenPosition start(fen, plies);
    TChessboard& p = *start.m_Board;
    p.m_nHeuristics = word;
    p.m_nPass = word ? 1 : 2;
    if (prepare)
        prepare(*SearchDataOf(p));
    TMove moves[MAX_MOVES];
    const int count = GenerateBlackMoves(p, moves, MAX_MOVES);
    const int n = FilterBlackDefences<FILTER_COPY_MAIN>(p, count, moves);
    for (int i = 0; keyOf && i < n; ++i)
        if (MoveToCoordinateText(moves[i]) == moveText)
            *keyOf = moves[i].m_nScore;
    return n > 0 ? MoveToCoordinateText(moves[0]) : "";
}

}  // namespace

// Through the whole filter: under its bit a rule moves its defence ahead
// of the others (the sea snake's checking shuttle, the traced diagonal
// piece leaving the diagonal) or behind them (the sweeping rook's pawn
// step); with the empty word the same moves keep their plain keys.
TEST(SpecialHeuristicRules, FilterOrderUnderTheBits)
{
    auto pendulum = [](TSearchData& sd) {
        sd.m_SeaSnake.m_Record[SS_PENDULUM_2] = 32;
        sd.m_SeaSnake.m_Record[SS_PENDULUM_1] = 24;
        sd.m_SeaSnake.m_Record[SS_APPROACH] = NoSquare;
    };
    const char* const snake = "4k3/8/8/r7/N7/8/8/K6Q b - - 0 1";
    EXPECT_EQ(FilteredFirst(snake, 20, SH_SEASNAKE, pendulum), "a5a4");

    auto diagonal = [](TSearchData& sd) { sd.m_HeuristicParams.m_nMainDiagonalSquare = 18; };
    const char* const traced = "7k/8/Q7/8/8/2b5/1N6/4K3 b - - 0 1";
    int plainKey = 0, tracedKey = 0;
    FilteredFirst(traced, 20, 0, diagonal, &plainKey, "c3b4");
    FilteredFirst(traced, 20, SH_DONTLEAVEMAINDIAGONAL, diagonal, &tracedKey, "c3b4");
    EXPECT_LT(tracedKey, plainKey);

    const char* const pawn = "4k3/p7/8/8/8/8/8/4K2R b - - 0 1";
    int plainStep = 0, sweptStep = 0;
    FilteredFirst(pawn, 20, 0, nullptr, &plainStep, "a7a5");
    FilteredFirst(pawn, 20, SH_SWEEPINGWHITEROOK, nullptr, &sweptStep, "a7a5");
    EXPECT_GT(sweptStep, plainStep);
}

// A hemmed-in bishop on a1 behind its pawn: the pawn's promotion that
// opens the bishop's diagonal costs twice the release without a promotion
// or with the queen, once with the rook, half with the knight; nothing
// without the bit.
TEST(SpecialHeuristicRules, FreeingABlockedFigure)
{
    const char* const fen = "k7/8/8/8/8/8/1p6/b6K b - - 0 1";
    auto listed = [](TSearchData& sd) {
        sd.m_nBlockedFigures = 1;
        sd.m_BlockedFigureSquares[0] = 0;  // a1
        sd.m_bBlockedFiguresFromChain = 0;
    };
    const int queen = ScoreMove(fen, 20, "b2b1q", SH_DONTLETFIGUREUNBLOCK, listed).m_nCoarse;
    const int rook = ScoreMove(fen, 20, "b2b1r", SH_DONTLETFIGUREUNBLOCK, listed).m_nCoarse;
    const int knight = ScoreMove(fen, 20, "b2b1n", SH_DONTLETFIGUREUNBLOCK, listed).m_nCoarse;
    EXPECT_EQ(queen, -4) << "a whole way opened";
    EXPECT_EQ(queen, 2 * rook);
    EXPECT_EQ(knight, rook / 2);
    EXPECT_EQ(ScoreMove(fen, 20, "b2b1q", 0, listed).m_nCoarse, 0);
    EXPECT_EQ(ScoreMove(fen, 20, "a8b8", SH_DONTLETFIGUREUNBLOCK, listed).m_nCoarse, 0);
}

// A boxed black king (no way to the centre: 6) whose knight steps aside
// and opens a two-step way: the move is scored more dangerous by the steps
// gained and sets the king-centre flag; a pawn move far away leaves the
// boxed king boxed and the flag clear.
TEST(SpecialHeuristicRules, KingWayOpenedByAFigure)
{
    const char* const fen = "kb6/pn5p/8/8/8/8/8/6NK b - - 0 1";
    TFenPosition start(fen, 20);
    ASSERT_EQ(BlackKingStepsToCentreWithCapture(*start.m_Board), 6u);
    const TScored opened = ScoreMove(fen, 20, "b7d6", SH_KEEPKINGWITHINEXTEDGE);
    const int weight = (start.m_Board->m_wClassFlags & FILTER_CLASS_EDGE_WEIGHS_MORE) ? 2 : 1;
    EXPECT_EQ(opened.m_nCoarse, -4 * weight);
    EXPECT_TRUE(opened.m_bKingCentre);
    const TScored far = ScoreMove(fen, 20, "h7h6", SH_KEEPKINGWITHINEXTEDGE);
    EXPECT_EQ(far.m_nCoarse, 0);
    EXPECT_FALSE(far.m_bKingCentre);
}

// The key-square penalty of the blocked-figure rule (fine -6 on a move of
// the black king) needs the key-square state bit and a horizon of 14 plies
// or more, besides its own bit.
TEST(SpecialHeuristicRules, KeySquarePenalty)
{
    const char* const fen = "k7/8/8/8/8/8/8/6NK b - - 0 1";
    const uint32_t word = SH_DONTLETFIGUREUNBLOCK | SH_KEYSQUARE;
    EXPECT_EQ(ScoreMove(fen, 20, "a8b8", word, nullptr, STATE_KEY_SQUARE).m_nFine, -6);
    EXPECT_EQ(ScoreMove(fen, 10, "a8b8", word, nullptr, STATE_KEY_SQUARE).m_nFine, 0) << "medium horizon";
    EXPECT_EQ(ScoreMove(fen, 20, "a8b8", word, nullptr, 0).m_nFine, 0) << "no key-square state";
    EXPECT_EQ(ScoreMove(fen, 20, "a8b8", SH_KEYSQUARE, nullptr, STATE_KEY_SQUARE).m_nFine, 0) << "rule off";
}

// A gain White undoes: the knight opening the king's way is taken by a
// White knight that then guards b7, and the way is shut again; the move
// keeps its score, while the same move with no White piece to take the
// knight is scored more dangerous.
TEST(SpecialHeuristicRules, KingWayGainUndoneByACapture)
{
    const char* const undone = "kb6/pn6/8/8/4N3/8/7P/5B1K b - - 0 1";
    const char* const kept = "kb6/pn6/8/8/8/8/7P/5B1K b - - 0 1";
    const TScored taken = ScoreMove(undone, 20, "b7c5", SH_KEEPKINGWITHINEXTEDGE);
    EXPECT_EQ(taken.m_nCoarse, 0);
    EXPECT_TRUE(taken.m_bKingCentre) << "the way itself changed";
    EXPECT_LT(ScoreMove(kept, 20, "b7c5", SH_KEEPKINGWITHINEXTEDGE).m_nCoarse, 0);
}
