// The black defence filter's frame: on random Black-to-move positions it
// keeps exactly the legal moves (or gives a verdict that brute force
// confirms), leaves the position and its own nesting as it found them, also
// when a called test throws; its repetition verdicts over built lines of
// play; the keys it stores never wrap onto the dropped marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/black/defence_filter_captures.h"
#include "engine/black/defence_filter_facts.h"
#include "engine/black/defence_filter_frame.h"
#include "engine/black/defence_filter_repetition.h"
#include "engine/black/filter_black_defences.h"
#include "engine/black/filter_black_defences_impl.h"
#include "engine/predicates/defence_filter_tests.h"
#include "engine/predicates/fork_tests.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "problem/fen.h"
#include "tests/support/brute_force.h"
#include "tests/support/fen_position.h"
#include "tests/support/test_data.h"
#include "tests/support/test_position.h"

using test_position::Sq;

namespace {

using TMoveKey = std::tuple<int, int, int>;

TMoveKey KeyOf(const TMove& m) { return {m.m_nFrom, m.m_nTo, m.PromotionKind()}; }

std::string FenOf(const TChessboard& p)
{
    return PositionToFenString(p, false) + " plies " + std::to_string(p.m_nMoves);
}

// Starting points of the random walks: castling rights, pins, checks, an en
// passant chance and pawns about to promote on both sides.
const char* const WalkStarts[] = {
    "r3k2r/pppq1ppp/2n2n2/1B1pp1B1/1b1PP1b1/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1",
    "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 0 1",
    "4k3/1P4p1/8/2pP4/8/8/1p4P1/4K2R w K c6 0 1",
    "r1b1k2r/ppp2ppp/8/3q4/1b6/2N5/PP3PPP/R1BQK2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/1q3PPP/3R2K1 w - - 0 1",
    "3r2k1/1P3ppp/8/8/8/8/p4PPP/1R4K1 b - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
};

// A random legal line from one of the starts, ending with Black to move;
// nullptr when the line ran into a mate or stalemate.
TChessboard* RandomBlackToMove(TFenPosition& start, std::mt19937& random)
{
    TChessboard* p = start.m_Board.get();
    std::uniform_int_distribution<int> length(0, 9);
    int steps = length(random);
    if ((steps & 1) == (p->IsWhiteToMove() ? 0 : 1))
        ++steps;  // end with Black to move
    for (int i = 0; i < steps; ++i) {
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(*p, moves, MAX_MOVES);
        if (n == 0)
            return nullptr;
        TChessboard* next = CopyToNextPly(*p);
        TMove move = moves[std::uniform_int_distribution<int>(0, n - 1)(random)];
        brute::MakeLegal(*next, &move);
        p = next;
    }
    return p->IsWhiteToMove() ? nullptr : p;
}

// Black to move: some Black move after which White, whatever it plays, is
// mated (or has no move) within `depth` further White moves, and White never
// mates first. Proves that White has no mate through the position.
bool BlackStopsEveryMate(TChessboard& p, int depth);

// Some legal move of the side to move, made on the next ply, satisfies f;
// *count receives the number of legal moves.
template <class F>
bool AnyMove(TChessboard& p, F f, int* count = nullptr)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    if (count)
        *count = n;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove m = moves[i];
        brute::MakeLegal(*next, &m);
        if (f(*next))
            return true;
    }
    return false;
}

bool WhiteCannotMate(TChessboard& w, int depth)
{
    int n = 0;
    // A White move that mates, or after which Black cannot stop the mate.
    const bool escapes = AnyMove(w, [&](TChessboard& b) {
        return depth == 0 || brute::IsMated(b) || !BlackStopsEveryMate(b, depth - 1);
    }, &n);
    if (n == 0)
        return true;  // mated or stalemated: no mate for White either way
    return !escapes;
}

bool BlackStopsEveryMate(TChessboard& p, int depth)
{
    return AnyMove(p, [&](TChessboard& w) { return WhiteCannotMate(w, depth); });
}

TEST(DefenceFilterFrame, RandomPositionsKeepTheLegalMovesOrGiveAConfirmedVerdict)
{
    {
        // The judge itself: Black cannot stop Rh8 mate, but can mate White.
        TFenPosition lost("k7/8/1K6/8/8/8/8/7R b - - 0 1", 20);
        EXPECT_FALSE(BlackStopsEveryMate(*lost.m_Board, 1));
        TFenPosition wins("8/8/8/8/8/8/5q2/5k1K b - - 0 1", 20);
        EXPECT_TRUE(BlackStopsEveryMate(*wins.m_Board, 1));
    }
    std::mt19937 random(20261218);
    int filtered = 0, verdicts = 0, noMate = 0;
    for (int round = 0; filtered < 1200 && round < 6000; ++round) {
        const char* fen = WalkStarts[round % (sizeof WalkStarts / sizeof *WalkStarts)];
        // Plies left from below the short horizon to far beyond the long one.
        const int plies = 21 + 2 * std::uniform_int_distribution<int>(0, 12)(random) + (std::string(fen).find(" b ") != std::string::npos ? 1 : 0);
        TFenPosition start(fen, static_cast<uint16_t>(plies));
        TChessboard* p = RandomBlackToMove(start, random);
        if (!p)
            continue;
        // The heuristics word is empty: nothing of the search's own may
        // change what is legal.
        ASSERT_EQ(p->m_nHeuristics, 0u);
        SCOPED_TRACE(FenOf(*p));
        TMove moves[MAX_MOVES];
        const int count = GenerateBlackMoves(*p, moves, MAX_MOVES);
        TMove legal[MAX_MOVES];
        const int legalCount = GenerateLegalMoves(*p, legal, MAX_MOVES);
        std::set<TMoveKey> legalSet;
        for (int i = 0; i < legalCount; ++i)
            legalSet.insert(KeyOf(legal[i]));
        TSearchData& sd = *SearchDataOf(*p);
        const uint8_t nesting = sd.m_DefenceFilter.m_nNesting;
        const int n = predicate_guard::Guarded(*p, "filter", [&] {
            return FilterBlackDefences<FILTER_COPY_MAIN>(*p, count, moves);
        });
        EXPECT_EQ(sd.m_DefenceFilter.m_nNesting, nesting);
        ++filtered;
        if (n == 1 && legalCount > 1) {
            // A move after which White can no longer mate stands alone.
            ++verdicts;
            EXPECT_EQ(legalSet.count(KeyOf(moves[0])), 1u);
            continue;
        }
        if (n < 0) {
            ++verdicts;
            if (n == NODE_NOTHING) {
                ++noMate;
                EXPECT_TRUE(BlackStopsEveryMate(*p, 1)) << "a no-mate verdict brute force does not confirm";
            }
            continue;
        }
        std::set<TMoveKey> kept;
        for (int i = 0; i < n; ++i) {
            EXPECT_NE(moves[i].m_nScore, FILTER_KEY_DROPPED) << "a kept move has the dropped key";
            kept.insert(KeyOf(moves[i]));
        }
        for (int i = n; i < count; ++i) {
            EXPECT_EQ(moves[i].m_nScore, FILTER_KEY_DROPPED);
            EXPECT_EQ(legalSet.count(KeyOf(moves[i])), 0u) << "a legal move was dropped";
        }
        EXPECT_EQ(kept, legalSet);
    }
    EXPECT_GE(filtered, 1000);
    RecordProperty("verdicts", verdicts);
    RecordProperty("no_mate_verdicts", noMate);
}

// A test of the pruning step that throws on its third call.
struct TThrowingServices {
    static inline int s_nCalls = 0;
    static int8_t Prune(TChessboard&, TMove*, TFilterPruning)
    {
        if (++s_nCalls == 3)
            throw std::runtime_error("injected");
        return 0;
    }
};
constexpr TFilterCopy FILTER_COPY_THROWING{false, TFilterPruning::Plain, false, true};

TEST(DefenceFilterFrame, AThrowLeavesNoNestingRaisedAndThePositionWhole)
{
    TFenPosition start("r3k2r/pppq1ppp/2n2n2/1B1pp1B1/1b1PP1b1/2N2N2/PPPQ1PPP/R3K2R b KQkq - 0 1", 20);
    TChessboard& p = *start.m_Board;
    p.m_nPass = 1;
    TMove moves[MAX_MOVES];
    const int count = GenerateBlackMoves(p, moves, MAX_MOVES);
    ASSERT_GT(count, 3);
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), &p, sizeof before);
    TSearchData& sd = *SearchDataOf(p);
    TThrowingServices::s_nCalls = 0;
    EXPECT_THROW((FilterBlackDefences<FILTER_COPY_THROWING, TThrowingServices>(p, count, moves)), std::runtime_error);
    EXPECT_EQ(sd.m_DefenceFilter.m_nNesting, 0);
    EXPECT_EQ(sd.m_DefenceFilter.m_pOutermost, nullptr);
    EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0) << "the position changed";
    // A nested call inside an outer one: the outer position stays outermost.
    TThrowingServices::s_nCalls = 0;
    const TChessboard* outer = nullptr;
    {
        defence_filter_detail::TFilterNesting outerCall(sd, p);
        EXPECT_THROW((FilterBlackDefences<FILTER_COPY_THROWING, TThrowingServices>(p, count, moves)),
                     std::runtime_error);
        outer = sd.m_DefenceFilter.m_pOutermost;
        EXPECT_EQ(sd.m_DefenceFilter.m_nNesting, 1);
    }
    EXPECT_EQ(outer, &p);
    EXPECT_EQ(sd.m_DefenceFilter.m_nNesting, 0);
}

TEST(DefenceFilterFrame, EmptyAndAllIllegalLists)
{
    TFenPosition start("4k3/8/8/8/8/8/3RR3/4K3 b - - 0 1", 20);
    TChessboard& p = *start.m_Board;
    EXPECT_EQ(FilterBlackDefences<FILTER_COPY_MAIN>(p, 0, nullptr), 0);
    // Both king steps walk into the rooks' files.
    TMove moves[2] = {MakeMove(Sq("e8"), Sq("e7")), MakeMove(Sq("e8"), Sq("d7"))};
    EXPECT_EQ(FilterBlackDefences<FILTER_COPY_MAIN>(p, 2, moves), 0);
    EXPECT_EQ(moves[0].m_nScore, FILTER_KEY_DROPPED);
    EXPECT_EQ(moves[1].m_nScore, FILTER_KEY_DROPPED);
    EXPECT_EQ(SearchDataOf(p)->m_DefenceFilter.m_nNesting, 0);
}

// A line of play from a start position, each move given as from-to.
struct TLine {
    TFenPosition m_Start;
    TChessboard* m_pLast;
    TLine(const char* fen, uint16_t plies, uint8_t pass, const std::vector<const char*>& moves)
        : m_Start(fen, plies)
    {
        m_Start.m_Board->m_nPass = pass;
        m_pLast = m_Start.m_Board.get();
        for (const char* text : moves) {
            TChessboard* next = CopyToNextPly(*m_pLast);
            TMove move = MakeMove(Sq(text), Sq(text + 2));
            EXPECT_NE(brute::MakeLegal(*next, &move), MOVE_REFUSED) << text;
            m_pLast = next;
        }
    }
};

struct TRepetitionCase {
    const char* m_sName;
    const char* m_Fen;
    uint16_t m_nPlies;                         // at the start (the root)
    uint8_t m_nPass;
    std::vector<const char*> m_Line;            // ends with Black to move
    const char* m_sBlackMove;                   // the move that repeats
    int m_nResult;                              // -3, or 1 for "goes on"
    bool m_bFirst;                              // the repeating move is keyed -128 and searched first
};

TEST(DefenceFilterFrame, RepetitionsOverBuiltLines)
{
    // Knights out and back: four plies; rooks round three squares: six.
    const char* knights = "6nk/8/8/8/8/8/8/K5N1 w - - 0 1";
    const char* rooks = "7r/6k1/8/8/8/8/8/R1K5 w - - 0 1";
    const char* castle = "4k2r/8/8/8/8/8/8/K7 w k - 0 1";
    const std::vector<TRepetitionCase> cases = {
        {"pass 1, four plies: at once", knights, 23, 1, {"g1f3", "g8f6", "f3g1"}, "f6g8", -3, false},
        {"pass 2, four plies, far from the end: after the loop", knights, 23, 2, {"g1f3", "g8f6", "f3g1"}, "f6g8", -3,
         false},
        {"pass 2, six plies, far from the end: searched first", rooks, 25, 2,
         {"a1a2", "h8h6", "a2a3", "h6h5", "a3a1"}, "h5h8", 1, true},
        {"pass 2, six plies, near the end: a second occurrence is not enough", rooks, 19, 2,
         {"a1a2", "h8h6", "a2a3", "h6h5", "a3a1"}, "h5h8", 1, false},
        {"pass 1, the king back on e8 has lost castling", castle, 23, 1, {"a1b1", "e8f8", "b1a1"}, "f8e8", 1, false},
    };
    for (const TRepetitionCase& c : cases) {
        SCOPED_TRACE(c.m_sName);
        TLine line(c.m_Fen, c.m_nPlies, c.m_nPass, c.m_Line);
        TChessboard& p = *line.m_pLast;
        ASSERT_FALSE(p.IsWhiteToMove());
        TSearchData& sd = *SearchDataOf(p);
        std::fill(std::begin(sd.m_PlyResult), std::end(sd.m_PlyResult), int16_t{0});
        TMove moves[MAX_MOVES];
        const int count = GenerateBlackMoves(p, moves, MAX_MOVES);
        const TMove repeating = MakeMove(Sq(c.m_sBlackMove), Sq(c.m_sBlackMove + 2));
        const int n = FilterBlackDefences<FILTER_COPY_MAIN>(p, count, moves);
        if (c.m_nResult == -3) {
            EXPECT_EQ(n, NODE_REPETITION);
            EXPECT_GE(sd.m_PlyResult[p.m_nMoves - 1], p.m_nMoves + 3) << "the repeated board's plies";
            continue;
        }
        ASSERT_GT(n, 0);
        const TMove* found = std::find(moves, moves + n, repeating);
        ASSERT_NE(found, moves + n);
        if (c.m_bFirst) {
            EXPECT_EQ(found->m_nScore, FILTER_KEY_LOWEST);
            EXPECT_EQ(found, moves) << "a far repetition is searched first";
        } else {
            EXPECT_NE(found->m_nScore, FILTER_KEY_LOWEST);
        }
    }
}

TEST(DefenceFilterFrame, CastlingStateFollowsTheLine)
{
    TLine line("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 21, 1, {"a1a2", "e8d8"});
    EXPECT_EQ(FilterCastlingState(*line.m_Start.m_Board, false), 3);
    EXPECT_EQ(FilterCastlingState(*line.m_Start.m_Board, true), 3);
    EXPECT_EQ(FilterCastlingState(*line.m_pLast, false), 0) << "the king has moved";
    EXPECT_EQ(FilterCastlingState(*line.m_pLast, true), 1) << "the a-rook has moved";
}

// The fault: keys lowered in eight bits wrapped -111 - 18 round to 127, the
// dropped marker, and the rook's move next to the white king was never
// searched.
TEST(DefenceFilterFrame, LoweredKeysSaturateAndNeverBecomeTheDroppedMarker)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka4", "Kh8 Rb8");
    for (const int key : {-111, -120, -124, -125, -128, 0, 126}) {
        TMove moves[2] = {TMove{static_cast<uint8_t>(Sq("b8")), static_cast<uint8_t>(Sq("b4")), 0, static_cast<int8_t>(key)},
                          TMove{static_cast<uint8_t>(Sq("b8")), static_cast<uint8_t>(Sq("b7")), 0, 5}};
        PreferBlackMovesNextToWhiteKing(*b, moves, 2);
        const TMove* rook = moves[0].m_nTo == Sq("b4") ? &moves[0] : &moves[1];
        EXPECT_EQ(rook->m_nScore, std::max(key - 18, -128)) << key;
        if (key - 18 < 5) {
            EXPECT_EQ(moves[0].m_nTo, Sq("b4")) << key;
        }
    }
    for (const int key : {-111, -120, -124, -125, -128})
        EXPECT_NE(LowerFilterKey(static_cast<int8_t>(key), 18), FILTER_KEY_DROPPED);
    EXPECT_EQ(LowerFilterKey(-120, 5), -125);
    EXPECT_EQ(LowerFilterKey(-124, 5), -128);
    EXPECT_EQ(LowerFilterKey(FILTER_KEY_DROPPED, 5), FILTER_KEY_DROPPED);
    // The stored key: 4 * coarse + fine, clamped to -128..126.
    EXPECT_EQ(FilterKeyOfScores(40, 14), 126);
    EXPECT_EQ(FilterKeyOfScores(-40, -6), -128);
    EXPECT_EQ(FilterKeyOfScores(31, 3), 126);
    EXPECT_EQ(FilterKeyOfScores(-3, 2), -10);
}

struct TCaptureCase {
    const char* m_sWhite;
    const char* m_sBlack;
    const char* m_sSquare;
    bool m_bCovered;
};

TEST(DefenceFilterFrame, ExchangeTest)
{
    const TCaptureCase cases[] = {
        {"Ka1 Rd1", "Kd6 Nd5", "d5", true},          // one attacker, the king covers
        {"Ka1 Rd1 Bb3", "Ke6 Nd5", "d5", false},     // two attackers: the king alone does not
        {"Ka1 Pc4", "Kd6 Rd5", "d5", false},         // a cheaper attacker wins the rook
        {"Ka1 Rd1", "Kh8 Nd5 Pe6", "d5", true},      // a pawn takes back
        {"Ka1 Rd1", "Kh8 Nd5", "d5", false},         // loose
        {"Ka1", "Kh8 Nd5", "d5", true},              // nobody attacks
    };
    for (const TCaptureCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_sWhite) + " / " + c.m_sBlack);
        TOwnedChessboard b;
        test_position::PlacePieces(*b, c.m_sWhite, c.m_sBlack);
        b->m_nWhiteKingChecker = b->m_nBlackKingChecker = -1;
        const bool covered = predicate_guard::Guarded(*b, "exchange", [&] {
            return IsBlackPieceCoveredAgainstWhite(*b, Sq(c.m_sSquare));
        });
        EXPECT_EQ(covered, c.m_bCovered);
    }
}

TEST(DefenceFilterFrame, WeightsValuesAndPromotionTest)
{
    EXPECT_EQ(FilterPieceWeight(BB, false), 2);
    EXPECT_EQ(FilterPieceWeight(BN, true), 3);
    EXPECT_EQ(FilterPieceWeight(BR, true), 3);
    EXPECT_EQ(FilterPieceValue(WQ), 9);
    struct TRow {
        const char* m_sWhite;
        const char* m_sBlack;
        uint8_t m_nPawn;  // square, 255 none
    };
    const TRow rows[] = {
        {"Kh1 Pb7", "Ka3", static_cast<uint8_t>(Sq("b7"))},   // free push
        {"Kh1 Pb7", "Kc7", NoSquare},                          // the king takes on b8
        {"Kh1 Pb7", "Ka1 Rb2", NoSquare},                      // the rook stops it
        {"Kh1 Pb7", "Ka1 Rc8 Nd6", NoSquare},                  // the knight takes on b8 or c8
        {"Kh1 Pb7 Pd7", "Ka1 Rc8 Nd6", static_cast<uint8_t>(Sq("b7"))},  // on c8 the d-pawn takes back
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(std::string(r.m_sWhite) + " / " + r.m_sBlack);
        TOwnedChessboard b;
        test_position::PlacePieces(*b, r.m_sWhite, r.m_sBlack);
        b->m_nWhiteKingChecker = b->m_nBlackKingChecker = -1;
        EXPECT_EQ(predicate_guard::Guarded(*b, "promotion", [&] { return FindPromotingWhitePawn(*b, false); }),
                  r.m_nPawn);
    }
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1 Pb7", "Kf8");
    b->m_nWhiteKingChecker = b->m_nBlackKingChecker = -1;
    EXPECT_EQ(FindPromotingWhitePawn(*b, true), Sq("b7")) << "a queen on b8 checks along the rank";
    test_position::PlacePieces(*b, "Kh1 Pb7", "Kf7");
    EXPECT_EQ(FindPromotingWhitePawn(*b, true), NoSquare) << "no check from b8 to f7";
}

}  // namespace

namespace {

// The filter at a black node of the line; a no-mate verdict must hold by
// brute force. Answers the verdict count.
int CheckNoMateVerdicts(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int count = GenerateBlackMoves(p, moves, MAX_MOVES);
    const int n = FilterBlackDefences<FILTER_COPY_MAIN>(p, count, moves);
    if (n != NODE_NOTHING)
        return 0;
    EXPECT_TRUE(BlackStopsEveryMate(p, 1)) << FenOf(p) << ": a no-mate verdict brute force does not confirm";
    return 1;
}

// Every legal move from p, made on the next ply, handed to f.
template <class F>
void ForEachMove(TChessboard& p, F f)
{
    AnyMove(p, [&](TChessboard& next) {
        f(next);
        return false;
    });
}

TEST(DefenceFilterFrame, NoMateVerdictsOnTheLongMatesHoldByBruteForce)
{
    int nodes = 0, verdicts = 0;
    for (const test_data::TPublishedProblem& row : test_data::ReadProblemFile(test_data::Path("moremovers.tsv"))) {
        if (row.m_nMoves < 7)
            continue;
        SCOPED_TRACE(row.m_sId);
        TFenPosition start(row.m_sFen.c_str(), static_cast<uint16_t>(2 * row.m_nMoves - 1));
        // The black nodes after White's first move, and two plies deeper
        // where the plies left still reach the filter's long horizon.
        ForEachMove(*start.m_Board, [&](TChessboard& b1) {
            ++nodes;
            verdicts += CheckNoMateVerdicts(b1);
            if (b1.m_nMoves < 16)
                return;
            ForEachMove(b1, [&](TChessboard& w2) {
                ForEachMove(w2, [&](TChessboard& b2) {
                    ++nodes;
                    verdicts += CheckNoMateVerdicts(b2);
                });
            });
        });
    }
    EXPECT_GT(nodes, 1000);
    RecordProperty("no_mate_verdicts", verdicts);
}

}  // namespace

namespace {

// The key the filter gave the move (from-to), or 127 when it is not listed.
int KeyAfterFilter(TChessboard& p, const char* move)
{
    TMove moves[MAX_MOVES];
    const int count = GenerateBlackMoves(p, moves, MAX_MOVES);
    const int n = FilterBlackDefences<FILTER_COPY_MAIN>(p, count, moves);
    EXPECT_GT(n, 0);
    const TMove wanted = MakeMove(Sq(move), Sq(move + 2));
    for (int i = 0; i < n; ++i)
        if (SameMove(moves[i], wanted))
            return moves[i].m_nScore;
    return FILTER_KEY_DROPPED;
}

struct TKeyCase {
    const char* m_sName;
    const char* m_Fen;
    uint16_t m_nPlies;
    uint8_t m_nPass;
    const char* m_sMove;
    int m_nKey;
};

TEST(DefenceFilterFrame, ScoringRulesGiveTheirKeys)
{
    const TKeyCase cases[] = {
        // A rook the bishop wins escapes to a square only the queen attacks
        // and a pawn covers: the rook's weight (3) off the fine score, 2
        // more for the new attack on White's queen, and, as Black's only
        // figure was en prise and loose, 3 coarse points for its rescue.
        {"a rescued rook", "1k6/8/6p1/4r3/8/3K4/1B6/7Q b - - 0 1", 20, 1, "e5h5", -17},
        // The loose rook: White attacks it more often than Black defends it,
        // so the rook rules push it back by 3 coarse points.
        {"a rook that stays loose", "1k6/8/6p1/4r3/8/3K4/1B6/7Q b - - 0 1", 20, 1, "e5e4", 12},
        // In the pass without heuristics a check White cannot answer by
        // taking the checker comes first; not with the heuristics. Every
        // check also costs 6 fine points by the check rules, and a rook that
        // moves onto the king's rank 1 more; a rook check where a pawn takes
        // the rook costs only 5 - 3 = 2, and the rook rules push the hanging
        // checker back (coarse 3, and 3 more for the check).
        {"an untakeable check, pass 2", "r1k5/5ppp/8/8/3K4/8/6PP/8 b - - 0 1", 20, 2, "a8a4", -13},
        {"an untakeable check, pass 1", "r1k5/5ppp/8/8/3K4/8/6PP/8 b - - 0 1", 20, 1, "a8a4", -7},
        {"a takeable check, pass 2", "r1k5/5ppp/8/8/3K4/1P6/6PP/8 b - - 0 1", 20, 2, "a8a4", 22},
        // Below the short horizon only the queen rules run: the rook's new
        // attack on the queen.
        {"short horizon", "1k6/8/6p1/4r3/8/3K4/1B6/7Q b - - 0 1", 6, 1, "e5h5", -2},
    };
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.m_sName);
        TFenPosition start(c.m_Fen, c.m_nPlies);
        start.m_Board->m_nPass = c.m_nPass;
        EXPECT_EQ(KeyAfterFilter(*start.m_Board, c.m_sMove), c.m_nKey);
    }
}

TEST(DefenceFilterFrame, NodeAndRunFacts)
{
    struct TEdgeRow {
        const char* m_sBlack;
        uint16_t m_nClass;
        int m_nValue;
    };
    const TEdgeRow edges[] = {
        {"Ke5", 0, -2}, {"Kh8", FILTER_CLASS_EDGE_WEIGHS_MORE, 20}, {"Kh8", 0, 8}, {"Ka4", 0, 4},
        {"Ka4", FILTER_CLASS_FEW_NEIGHBOURS, 1}, {"Kb3", 0, 0}, {"Kc6", 0, -1},
    };
    for (const TEdgeRow& e : edges) {
        TOwnedChessboard b;
        test_position::PlacePieces(*b, "Kh1", e.m_sBlack);
        b->m_wClassFlags = e.m_nClass;
        EXPECT_EQ(FilterEdgeValue(*b), e.m_nValue) << e.m_sBlack;
    }
    // A black pawn on the second rank that promotes safely counts only
    // beyond the short horizon.
    for (const uint16_t plies : {6, 20}) {
        TFenPosition start("k7/8/8/8/8/8/1p6/6K1 b - - 0 1", plies);
        TFilterNodeFacts node;
        node.m_pPosition = start.m_Board.get();
        node.m_pSearchData = SearchDataOf(*start.m_Board);
        ComputeFilterNodeFacts(node);
        EXPECT_EQ(node.m_nBlackPromotionSquare, plies < 8 ? NoSquare : Sq("b2")) << plies;
        EXPECT_EQ(node.m_bShortHorizon, plies < 8);
        TFilterRunFacts run;
        ComputeFilterRunFacts(node, run);
        EXPECT_EQ(run.m_nPromotingWhitePawn, 0) << "no white pawn promotes: 0, not a1";
    }
    // A lone black rook attacked only by the white king, its own king far.
    TFenPosition lone("k7/8/8/8/8/8/5r2/6K1 b - - 0 1", 20);
    TFilterNodeFacts node;
    node.m_pPosition = lone.m_Board.get();
    node.m_pSearchData = SearchDataOf(*lone.m_Board);
    ComputeFilterNodeFacts(node);
    EXPECT_EQ(node.m_nLoneFigureSquare, Sq("f2"));
    EXPECT_EQ(node.m_nLoneFigureState, 2);
}

}  // namespace

namespace {

// The fault: the pin test, asked (by the opened-line test) of a white rook
// that stands on no line of its king, walked towards the king off the
// board. The rook on a4 is free and the loose knight on h4 is the
// piece the rook's move from d4 uncovered.
TEST(DefenceFilterFrame, OpenedLineTestAsksNoPinOffTheKingsLines)
{
    TLine line("7k/8/8/8/R2r3n/8/6B1/1K6 b - - 0 1", 20, 1, {"d4d8"});
    TChessboard& next = *line.m_pLast;
    EXPECT_EQ(predicate_guard::Guarded(next, "opened line", [&] { return FindBlackPieceOnOpenedLine(next); }),
              Sq("h4"));
}

}  // namespace
