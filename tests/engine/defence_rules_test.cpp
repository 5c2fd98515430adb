// The scoring rule groups of the black defence filter: on small positions
// each group puts the defence it rates most dangerous for White first, and
// the keys it gives follow its steps.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/filter_black_defences.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"
#include "problem/fen.h"
#include "tests/support/brute_force.h"
#include "tests/support/fen_position.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

struct TFiltered {
    TMove m_Moves[MAX_MOVES];
    int m_nCount = 0;

    // The key of the move given as from-to (and a promotion letter), 127
    // when it is not kept.
    int Key(const char* move) const
    {
        for (int i = 0; i < m_nCount; ++i)
            if (MoveToCoordinateText(m_Moves[i]) == move)
                return m_Moves[i].m_nScore;
        return FILTER_KEY_DROPPED;
    }
    std::string First() const { return m_nCount > 0 ? MoveToCoordinateText(m_Moves[0]) : ""; }
    std::string Listing() const
    {
        std::string s;
        for (int i = 0; i < m_nCount; ++i)
            s += MoveToCoordinateText(m_Moves[i]) + ":" + std::to_string(m_Moves[i].m_nScore) + " ";
        return s;
    }
};

TFiltered Filter(const char* fen, uint16_t plies, uint8_t pass = 1, uint32_t heuristics = 0)
{
    TFenPosition start(fen, plies);
    TChessboard& p = *start.m_Board;
    p.m_nPass = pass;
    p.m_nHeuristics = heuristics;
    TFiltered f;
    const int count = GenerateBlackMoves(p, f.m_Moves, MAX_MOVES);
    f.m_nCount = FilterBlackDefences<FILTER_COPY_MAIN>(p, count, f.m_Moves);
    return f;
}

// Checks: a discovered check whose moving bishop also hits White's lone
// queen is searched first, far ahead of the plain discovered checks; a
// checking promotion to a knight costs two fine points more than the quiet
// bishop promotion of the same weight.
TEST(DefenceRules, CheckRules)
{
    const TFiltered skewer = Filter("4r1k1/8/8/4b3/8/Q7/8/4K3 b - - 0 1", 20);
    SCOPED_TRACE(skewer.Listing());
    EXPECT_TRUE(skewer.First() == "e5d6" || skewer.First() == "e5b2");
    EXPECT_LE(skewer.Key("e5d6"), skewer.Key("e5f6") - 16);
    EXPECT_LT(skewer.Key("e5f6"), skewer.Key("e8e7")) << "a check before a quiet rook move";

    const TFiltered promotion = Filter("6k1/8/8/8/8/8/1p1K4/8 b - - 0 1", 20);
    SCOPED_TRACE(promotion.Listing());
    EXPECT_EQ(promotion.Key("b2b1n"), promotion.Key("b2b1b") - 2);
}

// Captures: the dearest White piece is taken first; under the forced-mate
// heuristic taking the queen when no White pawn can promote with check
// costs 11 coarse points more; a seventh-rank pawn that would promote is
// taken before a pawn that would not (10 fine points with White left
// without rook and queen).
TEST(DefenceRules, CaptureRules)
{
    const char* const forks = "k7/8/8/8/8/2n5/8/KR1Q4 b - - 0 1";
    const TFiltered plain = Filter(forks, 20);
    const TFiltered forced = Filter(forks, 20, 1, SH_FINDFORCEDMATE);
    SCOPED_TRACE(plain.Listing() + "| " + forced.Listing());
    EXPECT_EQ(plain.First(), "c3d1");
    EXPECT_EQ(forced.First(), "c3d1");
    EXPECT_EQ(plain.Key("c3d1"), plain.Key("c3b1") - 4) << "weights 4 and 3 on the coarse score";
    EXPECT_LE(forced.Key("c3d1"), plain.Key("c3d1") - 44);

    const TFiltered pawns = Filter("k7/6P1/4n3/2P5/8/8/K7/8 b - - 0 1", 20);
    SCOPED_TRACE(pawns.Listing());
    EXPECT_EQ(pawns.First(), "e6g7");
    EXPECT_LE(pawns.Key("e6g7"), pawns.Key("e6c5") - 14);
}

// Promotions: the queen first (coarse 4 and 2 more against a White king
// without figures, fine 2 and 2 more with 19 plies left: key -28), the
// rook's weight after it; saving the queen and rook weighs 7 coarse points
// more on the queen.
TEST(DefenceRules, PromotionRules)
{
    const char* const pawn = "6k1/8/8/8/8/8/1p1K4/8 b - - 0 1";
    const TFiltered plain = Filter(pawn, 20);
    const TFiltered saving = Filter(pawn, 20, 1, SH_SAVEQUEENROOK);
    SCOPED_TRACE(plain.Listing() + "| " + saving.Listing());
    EXPECT_EQ(plain.First(), "b2b1q");
    EXPECT_EQ(plain.Key("b2b1q"), -28);
    EXPECT_LT(plain.Key("b2b1r"), plain.Key("g8g7"));
    EXPECT_EQ(saving.Key("b2b1q"), plain.Key("b2b1q") - 28);
}

// King moves: a step towards the centre comes first, steps to the edge
// and the corner last (edge values -1, 0, 4, 8); keeping the king on the
// edge makes a step off it from the corner dearer by 4 fine points.
TEST(DefenceRules, KingMoveRules)
{
    const TFiltered open = Filter("8/1k6/8/8/8/8/6PR/7K b - - 0 1", 20);
    SCOPED_TRACE(open.Listing());
    EXPECT_EQ(open.First(), "b7c6");
    EXPECT_LT(open.Key("b7b6"), open.Key("b7a7"));
    EXPECT_LT(open.Key("b7a7"), open.Key("b7a8"));

    const char* const corner = "k7/8/8/8/8/8/6PR/7K b - - 0 1";
    const TFiltered plain = Filter(corner, 20);
    const TFiltered edge = Filter(corner, 20, 1, SH_KEEPKINGONTHEEDGE);
    SCOPED_TRACE(plain.Listing() + "| " + edge.Listing());
    EXPECT_EQ(edge.Key("a8b7"), plain.Key("a8b7") - 4);
    EXPECT_EQ(edge.Key("a8a7"), plain.Key("a8a7"));
}

// The forced-mate king rule works on White's move list after the king
// move; the search data's prepared move list keeps its count and pointer,
// so nothing points into the filter's stack after it returns.
TEST(DefenceRules, KingMoveRulesLeaveThePreparedListAlone)
{
    TFenPosition start("8/1k6/8/8/8/8/6PR/7K b - - 0 1", 20);
    TChessboard& p = *start.m_Board;
    p.m_nPass = 1;
    p.m_nHeuristics = SH_FINDFORCEDMATE;
    TSearchData& sd = *SearchDataOf(p);
    TMove prepared[3] = {MakeMove(Sq("h2"), Sq("h7")), MakeMove(Sq("g2"), Sq("g4")), MakeMove(Sq("h1"), Sq("g1"))};
    sd.m_pAssignedWhiteMoves = prepared;
    sd.m_nAssignedWhiteMoves = 3;
    TMove moves[MAX_MOVES];
    const int count = GenerateBlackMoves(p, moves, MAX_MOVES);
    EXPECT_GT(FilterBlackDefences<FILTER_COPY_MAIN>(p, count, moves), 0);
    EXPECT_EQ(sd.m_pAssignedWhiteMoves, prepared);
    EXPECT_EQ(sd.m_nAssignedWhiteMoves, 3);
    EXPECT_EQ(MoveToCoordinateText(prepared[0]), "h2h7");
}

// Piece moves: a bishop that shuts a cornered white knight in (d1 for a
// knight on a1) comes first, 2 coarse points ahead; a knight leaving the
// centre for the rim is pushed back by its centre distance; a rook that
// White attacks more often than Black defends goes last (coarse 3, and 3
// more when it checks with more than 11 plies left).
TEST(DefenceRules, PieceMoveRules)
{
    const TFiltered bishop = Filter("7K/8/8/k7/8/5b2/8/N7 b - - 0 1", 20);
    SCOPED_TRACE(bishop.Listing());
    EXPECT_EQ(bishop.First(), "f3d1");
    EXPECT_EQ(bishop.Key("f3d1"), bishop.Key("f3e2") - 8);

    const TFiltered knight = Filter("7K/8/8/k7/4n3/8/8/8 b - - 0 1", 20);
    SCOPED_TRACE(knight.Listing());
    EXPECT_EQ(knight.Key("e4d6"), 1);
    EXPECT_EQ(knight.Key("e4g3"), 2);

    const TFiltered rook = Filter("1k6/8/6p1/4r3/8/3K4/1B6/7Q b - - 0 1", 20);
    SCOPED_TRACE(rook.Listing());
    EXPECT_EQ(rook.Key("e5e4"), 12);
    EXPECT_EQ(rook.Key("e5e3"), 22) << "the loose rook that checks";
    EXPECT_LT(rook.Key("e5h5"), rook.Key("e5e4"));
}

// White's single queen: a knight that attacks it from a square White
// cannot take comes 2 fine points earlier (and 1 more for its centre
// step than the other knight move); a pawn that attacks it costs those 2
// points only when it is defended, else the queen just takes it.
TEST(DefenceRules, QueenThreatRules)
{
    const TFiltered knight = Filter("k7/8/8/8/3Q4/8/7n/K7 b - - 0 1", 20);
    SCOPED_TRACE(knight.Listing());
    EXPECT_EQ(knight.Key("h2f3"), knight.Key("h2g4") - 3);

    const TFiltered loose = Filter("k7/8/2p5/8/3Q4/8/8/K7 b - - 0 1", 20);
    const TFiltered defended = Filter("k7/8/1pp5/8/3Q4/8/8/K7 b - - 0 1", 20);
    SCOPED_TRACE(loose.Listing() + "| " + defended.Listing());
    EXPECT_EQ(defended.Key("c6c5"), loose.Key("c6c5") - 2);
}

// White's promotions: the rook moves that stop the g-pawn (behind it on
// the file, or along the last rank) come before every quiet move that
// lets it promote: 6 coarse points against a White side without figures,
// 2 more without a queen, 2 fine points with 19 plies left; saving the
// queen and rook adds 7 coarse points.
TEST(DefenceRules, WhitePromotionRules)
{
    const char* const pawn = "k7/6P1/8/8/8/8/3r4/K7 b - - 0 1";
    const TFiltered plain = Filter(pawn, 20);
    const TFiltered saving = Filter(pawn, 20, 1, SH_SAVEQUEENROOK);
    SCOPED_TRACE(plain.Listing() + "| " + saving.Listing());
    EXPECT_EQ(plain.Key("d2g2"), plain.Key("d2d3") - 34);
    EXPECT_EQ(plain.Key("d2d8"), plain.Key("d2d3") - 34);
    EXPECT_EQ(saving.Key("d2g2"), plain.Key("d2g2") - 28);
}

// The closing piece rules: under the edge heuristic a knight leaving b7
// (one ring in) beside the king on a8 costs a coarse point, one leaving b8
// nothing; Black's only figure, en prise and loose, is rescued first, by a
// coarse step of its weight (3 without queens and rooks) besides the fine
// step of the escape.
TEST(DefenceRules, KingRingAndLoneFigureRules)
{
    const char* const ring = "kn6/1n6/8/8/8/8/8/6RK b - - 0 1";
    const TFiltered plain = Filter(ring, 20);
    const TFiltered edge = Filter(ring, 20, 1, SH_KEEPKINGONTHEEDGE);
    SCOPED_TRACE(plain.Listing() + "| " + edge.Listing());
    for (const char* move : {"b7c5", "b7d6", "b7a5", "b7d8"})
        EXPECT_EQ(edge.Key(move), plain.Key(move) - 4) << move;
    for (const char* move : {"b8c6", "b8d7", "b8a6"})
        EXPECT_EQ(edge.Key(move), plain.Key(move)) << move;

    const TFiltered lone = Filter("k7/p7/8/4n3/8/8/1B6/7K b - - 0 1", 20);
    SCOPED_TRACE(lone.Listing());
    EXPECT_EQ(lone.m_Moves[0].m_nFrom, Sq("e5"));
    EXPECT_EQ(lone.Key("e5g4"), -15);
    EXPECT_LT(lone.Key("e5g4"), lone.Key("a8b7"));
}

// Under every single heuristic bit and a few mixes, on random positions of
// short walks: the rules only reorder, so a positive answer keeps exactly
// the legal moves (none with the dropped key), and the position and the
// filter's nesting come back unchanged.
TEST(DefenceRules, EveryHeuristicBitOnlyReorders)
{
    const char* const starts[] = {
        "r3k2r/pppq1ppp/2n2n2/1B1pp1B1/1b1PP1b1/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1",
        "4k3/1P4p1/8/2pP4/8/8/1p4P1/4K2R w K c6 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "3r2k1/1P3ppp/8/8/8/8/p4PPP/1R4K1 b - - 0 1",
        "k7/6P1/8/8/3Q4/8/3r4/K7 b - - 0 1",
    };
    std::vector<uint32_t> words{0};
    for (int bit = 0; bit < 32; ++bit)
        words.push_back(1u << bit);
    words.push_back(SH_FINDFORCEDMATE | SH_SAVEQUEENROOK | SH_KEEPKINGONTHEEDGE);
    words.push_back(SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLOSEANYFIGURES | SH_KEEPKINGWITHINEXTEDGE);
    std::mt19937 random(16);
    int checked = 0;
    for (const uint32_t word : words)
        for (const char* fen : starts)
            for (const uint16_t plies : {9, 15, 25, 41}) {
                TFenPosition start(fen, plies);
                TChessboard* p = start.m_Board.get();
                // A short random line, ending with Black to move.
                for (int step = 0; step < 12 && (p->IsWhiteToMove() || step < 4); ++step) {
                    TMove moves[MAX_MOVES];
                    const int n = GenerateLegalMoves(*p, moves, MAX_MOVES);
                    if (n == 0)
                        break;
                    TChessboard* next = CopyToNextPly(*p);
                    TMove move = moves[std::uniform_int_distribution<int>(0, n - 1)(random)];
                    brute::MakeLegal(*next, &move);
                    p = next;
                }
                if (p->IsWhiteToMove())
                    continue;
                p->m_nHeuristics = word;
                p->m_nPass = word ? 1 : 2;
                TMove legal[MAX_MOVES], moves[MAX_MOVES];
                const int nLegal = GenerateLegalMoves(*p, legal, MAX_MOVES);
                const int count = GenerateBlackMoves(*p, moves, MAX_MOVES);
                const TChessboard before = *p;
                const int n = FilterBlackDefences<FILTER_COPY_MAIN>(*p, count, moves);
                EXPECT_EQ(std::memcmp(before.m_Squares, p->m_Squares, 64), 0);
                EXPECT_EQ(SearchDataOf(*p)->m_DefenceFilter.m_nNesting, 0);
                if (n <= 0)
                    continue;
                ++checked;
                std::set<std::string> kept, wanted;
                for (int i = 0; i < n; ++i) {
                    EXPECT_NE(moves[i].m_nScore, FILTER_KEY_DROPPED);
                    kept.insert(MoveToCoordinateText(moves[i]));
                }
                for (int i = 0; i < nLegal; ++i)
                    wanted.insert(MoveToCoordinateText(legal[i]));
                // A single kept move may be the frame's answer that the move
                // leaves White no mate at all; it must still be legal.
                if (n == 1 && nLegal > 1)
                    EXPECT_TRUE(wanted.count(*kept.begin())) << PositionToFenString(*p, false) << " word " << word;
                else
                    EXPECT_EQ(kept, wanted) << PositionToFenString(*p, false) << " word " << word;
            }
    EXPECT_GT(checked, 100);
}

}  // namespace
