// White's checks and safe moves after a Black defence, against the legal
// move lists made with the search's own makers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "defence_positions.h"
#include "engine/black/safe_white_moves.h"
#include "engine/black/white_checks_after_defence.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

std::vector<TMove> LegalMoves(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    return std::vector<TMove>(moves, moves + n);
}

// White's legal move made by the search's maker; null when it refuses.
TChessboard* PlaySearch(TChessboard& p, TMove move)
{
    TChessboard* next = CopyToNextPly(p);
    return MakeWhiteMove(*next, &move) == MOVE_REFUSED ? nullptr : next;
}

bool GivesCheck(TChessboard& p, const TMove& move)
{
    return probe_test::PlayLegal(p, move)->m_nBlackKingChecker >= 0;
}

// Black, to move on next, has a legal capture of the White piece on `to`
// (en passant included).
bool BlackCanTake(TChessboard& next, int from, int to)
{
    for (const TMove& reply : LegalMoves(next)) {
        if (reply.m_nTo == to)
            return true;
        if (next.m_Squares[to] == WP && to - from == 16 && next.m_Squares[reply.m_nFrom] == BP &&
            reply.m_nTo == to - 8)
            return true;
    }
    return false;
}

bool IsQuietKingStep(const TChessboard& p, const TMove& move)
{
    return move.m_nFrom == p.WhiteKingSquare() && KingDistance(move.m_nFrom, move.m_nTo) == 1;
}

bool MatesAtOnceWithSearchMakers(TChessboard& p)
{
    for (const TMove& move : LegalMoves(p)) {
        TChessboard* next = PlaySearch(p, move);
        if (next && next->m_nBlackKingChecker >= 0 && LegalMoves(*next).empty())
            return true;
    }
    return false;
}

bool BruteMateInTwoByCheckOrThreat(TChessboard& p)
{
    if (p.m_nMoves == 1)
        return false;
    for (const TMove& move : LegalMoves(p)) {
        TChessboard* next = PlaySearch(p, move);
        if (!next)
            continue;
        if (next->m_nBlackKingChecker >= 0) {
            bool all = true;
            for (const TMove& reply : LegalMoves(*next)) {
                TChessboard* after = CopyToNextPly(*next);
                TMove made = reply;
                const uint8_t result = MakeBlackMove(*after, &made, 0);
                if (result == MOVE_REFUSED)
                    continue;
                if ((result & 0x80) || !MatesAtOnceWithSearchMakers(*after)) {
                    all = false;
                    break;
                }
            }
            if (all)
                return true;
        } else {
            TChessboard* pass = CopyToNextPly(*next);
            const uint8_t king = static_cast<uint8_t>(next->BlackKingSquare());
            pass->m_LastMove = TMove{king, king, 0, 0};
            --pass->m_nMoves;
            if (MatesAtOnceWithSearchMakers(*pass))
                return true;
        }
    }
    return false;
}

std::vector<uint32_t> Keys(const TMove* moves, int n)
{
    std::vector<uint32_t> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(moves[i].m_nFrom << 16 | moves[i].m_nTo << 8 | moves[i].PromotionKind());
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

// The checks on the moved piece's square are exactly the legal captures
// there that give check; a safe check is one of them.
TEST(WhiteChecksAfterDefence, ChecksOnTheMovedPieceAgreeWithTheLegalMoves)
{
    int checking = 0, safe = 0;
    defence_positions::VisitAfterBlackMoves(1213, 1500, 2, [&](TChessboard& p, const std::string& where) {
        const int target = p.m_LastMove.m_nTo;
        if (!IsBlackPiece(p.m_Squares[target]) || p.m_Squares[target] == BK)
            return;
        TMove truth[MAX_MOVES];
        int t = 0;
        for (const TMove& move : LegalMoves(p))
            if (move.m_nTo == target && GivesCheck(p, move))
                truth[t++] = move;
        TMove listed[4 * 35];
        const int n = Guarded(p, where, [&] { return ListWhiteCheckingMovesOnSquare(p, target, listed); });
        ASSERT_EQ(Keys(listed, n), Keys(truth, t)) << where;
        ASSERT_EQ(Guarded(p, where, [&] { return CanWhiteCheckOnSquare(p, target); }), t > 0) << where;
        const bool safely = Guarded(p, where, [&] {
            return CanWhiteSafelyCheckOnSquare(p, SquareFile(target), SquareRank(target));
        });
        if (safely) {
            EXPECT_GT(t, 0) << where << ": a safe check must be a check";
        }
        checking += t > 0;
        safe += safely;
    });
    EXPECT_GT(checking, 100);
    EXPECT_GT(safe, 20);
}

TEST(WhiteChecksAfterDefence, SafeCheckRows)
{
    struct TRow {
        const char* m_Fen;
        const char* m_Square;
        bool m_bSafe;
        const char* m_Note;
    };
    const TRow rows[] = {
        // The knight on g7 can be taken by the queen g5 (Qxg7+); the black
        // king on h8 takes back: no second guard.
        {"7k/6n1/8/6Q1/8/8/8/K7 w - - 0 1", "g7", false, "the king takes the lone checker back"},
        {"7k/6n1/8/6Q1/8/8/1B6/K7 w - - 0 1", "g7", true, "a second White guard of the square"},
        {"7k/6n1/8/8/8/8/1B6/K5R1 w - - 0 1", "g7", true, "two pieces can check on the square"},
        {"7k/6n1/5q2/6Q1/8/8/8/K7 w - - 0 1", "g7", false, "a black queen also guards the square"},
        {"8/8/8/8/8/3k4/8/K5n1 w - - 0 1", "g1", false, "no White check on the square"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.m_Fen, 5);
        TChessboard& p = root.Board();
        const int s = Sq(row.m_Square);
        EXPECT_EQ(Guarded(p, row.m_Fen, [&] { return CanWhiteSafelyCheckOnSquare(p, SquareFile(s), SquareRank(s)); }),
                  row.m_bSafe)
            << row.m_Fen << ": " << row.m_Note;
    }
}

// A pawn taking on the last rank that checks as a knight only: listed as the
// knight promotion alone.
TEST(WhiteChecksAfterDefence, KnightPromotionOnly)
{
    TRootPosition root("6r1/5P2/5k2/8/8/8/8/K7 w - - 0 1", 5);
    TChessboard& p = root.Board();
    TMove listed[4 * 35];
    ASSERT_EQ(ListWhiteCheckingMovesOnSquare(p, Sq("g8"), listed), 1);
    EXPECT_EQ(listed[0].PromotionKind(), KIND_KNIGHT);
    EXPECT_TRUE(CanWhiteCheckOnSquare(p, Sq("g8")));
}

TEST(WhiteChecksAfterDefence, MateInTwoByCheckOrThreatAgreesWithBruteForce)
{
    int found = 0, total = 0;
    std::mt19937 random(1219);
    for (int i = 0; i < 250 && !::testing::Test::HasFatalFailure(); ++i) {
        const std::string fen = probe_test::RandomSmallFen(random, true);
        TRootPosition root(fen, 5);
        TChessboard& p = root.Board();
        const bool truth = BruteMateInTwoByCheckOrThreat(p);
        ASSERT_EQ(Guarded(p, fen, [&] { return HasWhiteMateInTwoByCheckOrThreat(p); }), truth) << fen;
        found += truth;
        ++total;
    }
    EXPECT_GT(found, 10);
    EXPECT_LT(found, total);
    TRootPosition one("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 3);
    ASSERT_TRUE(HasWhiteMateInTwoByCheckOrThreat(one.Board()));
    one.Board().m_nMoves = 1;
    EXPECT_FALSE(HasWhiteMateInTwoByCheckOrThreat(one.Board())) << "one ply left";
}

// Safe moves, safe checks and the best safe capture against the legal
// replies of Black.
TEST(SafeWhiteMoves, AgreeWithBlacksLegalCaptures)
{
    int checks = 0;
    defence_positions::VisitAfterBlackMoves(1219, 700, 1, [&](TChessboard& p, const std::string& where) {
        if (p.m_nMoves < 3)
            return;
        const std::vector<TMove> legal = LegalMoves(p);
        unsigned safeMoves = 0, captureClass = 0;
        std::vector<TMove> safeChecks;
        const bool noHeavy = !p.m_nWhiteQueens && !p.m_nWhiteRooks && !p.m_nBlackQueens && !p.m_nBlackRooks;
        for (const TMove& move : legal) {
            const uint8_t taken = p.m_Squares[move.m_nTo];
            if (IsBlackPiece(taken)) {
                static const unsigned classes[32] = {0, 5, 1, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 2};
                unsigned c = classes[PieceKind(taken)];
                if (c == 2 && noHeavy)
                    c = 3;
                captureClass = std::max(captureClass, c);
            }
            const bool check = GivesCheck(p, move);
            if (IsQuietKingStep(p, move) && !check)
                continue;
            TChessboard* next = PlaySearch(p, move);
            if (!next)
                continue;
            const bool safe = !BlackCanTake(*next, move.m_nFrom, move.m_nTo);
            safeMoves += safe;
            if (safe && check)
                safeChecks.push_back(move);
        }
        EXPECT_EQ(Guarded(p, where, [&] { return CountWhiteMovesSafeFromCapture(p); }), safeMoves) << where;
        // The prepared list of the search data holds White's legal moves.
        TMove prepared[MAX_MOVES];
        std::copy(legal.begin(), legal.end(), prepared);
        TSearchData* data = SearchDataOf(p);
        data->m_pAssignedWhiteMoves = prepared;
        data->m_nAssignedWhiteMoves = static_cast<uint8_t>(legal.size());
        EXPECT_EQ(Guarded(p, where, [&] { return BestWhiteCaptureClassInPreparedMoves(p, 0); }), captureClass) << where;
        // The prepared list is its own output, as the filter passes it.
        const unsigned n = Guarded(p, where, [&] { return ListWhiteChecksSafeFromCapture(p, prepared); });
        EXPECT_EQ(Keys(prepared, static_cast<int>(n)), Keys(safeChecks.data(), static_cast<int>(safeChecks.size())))
            << where;
        data->m_pAssignedWhiteMoves = nullptr;
        data->m_nAssignedWhiteMoves = 0;
        checks += !safeChecks.empty();
    });
    EXPECT_GT(checks, 50);
}
