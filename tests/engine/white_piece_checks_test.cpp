// One White piece's checks and waiting moves against the legal move list:
// a piece with a legal checking move can give check, a "yes" is a check by
// the piece or through the battery it stands behind, a safe check is a
// legal check, and with Black to move in check the answers are "no".
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/forced_mate/white_piece_checks.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

// The piece on s attacks the black king (for a king: stands next to it).
bool AttacksBlackKing(const TChessboard& p, int s)
{
    const uint8_t code = p.m_Squares[s];
    const int k = p.BlackKingSquare();
    const int df = SquareFile(k) - SquareFile(s), dr = SquareRank(k) - SquareRank(s);
    switch (PieceKind(code)) {
    case KIND_PAWN: return dr == 1 && (df == 1 || df == -1);
    case KIND_KNIGHT: return df * df + dr * dr == 5;
    case KIND_KING: return KingDistance(s, k) == 1;
    default: break;
    }
    const bool straight = (df == 0) != (dr == 0), diagonal = df && (df == dr || df == -dr);
    if (!((straight && (code & KIND_ROOK)) || (diagonal && (code & KIND_BISHOP))))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = SquareFile(s) + sf, r = SquareRank(s) + sr; MakeSquare(f, r) != k; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    return true;
}

struct TBruteChecks {
    bool m_bOwn = false;      // a move of the piece the search's maker accepts gives check
    bool m_bOwnLegal = false; // a legal move of the piece gives check
    bool m_bUncovered = false; // a legal move of another piece lets it check
};

TBruteChecks BruteChecks(TChessboard& p, int s)
{
    TBruteChecks result;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nFrom == s) {
            // The search's maker decides, material rules included (a capture
            // leaving knights against a bare king is refused).
            TChessboard* after = CopyToNextPly(p);
            TMove move = moves[i];
            result.m_bOwn |= MakeWhiteMove(*after, &move) == MOVE_MADE && after->m_nBlackKingChecker >= 0;
            result.m_bOwnLegal |= PlayLegal(p, moves[i])->m_nBlackKingChecker >= 0;
            continue;
        }
        TChessboard* after = PlayLegal(p, moves[i]);
        if (after->m_Squares[s] == p.m_Squares[s])
            result.m_bUncovered |= AttacksBlackKing(*after, s);
    }
    return result;
}

}  // namespace

TEST(WhitePieceChecks, AgreeWithTheLegalMoves)
{
    std::mt19937 random(6161);
    int yes = 0, safe = 0;
    for (int i = 0; i < 1500 && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        for (int s = 0; s < 64; ++s) {
            if (!IsWhitePiece(p.m_Squares[s]))
                continue;
            const TBruteChecks brute = BruteChecks(p, s);
            const std::string where = fen + " square " + std::to_string(s);
            const bool check = Guarded(p, where, [&] { return CanWhitePieceGiveCheck(p, s); });
            if (brute.m_bOwn) {
                EXPECT_TRUE(check) << where;
            }
            if (check) {
                EXPECT_TRUE(brute.m_bOwn || brute.m_bUncovered) << where;
            }
            const bool safeCheck = Guarded(p, where, [&] { return CanWhitePieceGiveSafeCheck(p, s); });
            if (safeCheck) {
                EXPECT_TRUE(brute.m_bOwnLegal) << where << ": a safe check that is no legal check";
            }
            yes += check;
            safe += safeCheck;
        }
        TSquareSet set;
        set.Clear();
        const uint8_t count = Guarded(p, fen, [&] { return CountWhitePiecesWithSafeWaitingMove(p, &set); });
        EXPECT_EQ(count, set.m_nCount) << fen;
        for (int k = 0; k < set.m_nCount; ++k) {
            const uint8_t code = p.m_Squares[set.m_Members[k]];
            EXPECT_TRUE(IsWhitePiece(code) && code != WP) << fen << ": counted " << int(set.m_Members[k]);
        }
    }
    EXPECT_GT(yes, 1000);
    EXPECT_GT(safe, 50);
}

// With Black to move and not in check the tests answer for the position
// after a Black pass: the same as for the White-to-move twin.
TEST(WhitePieceChecks, BlackToMoveAnswersAfterAPass)
{
    TRootPosition black("7k/8/8/8/8/8/8/R3K3 b - - 0 1", 2);
    TRootPosition white("7k/8/8/8/8/8/8/R3K3 w - - 0 1", 3);
    EXPECT_TRUE(CanWhitePieceGiveCheck(black.Board(), 0));
    EXPECT_EQ(CanWhitePieceGiveCheck(black.Board(), 0), CanWhitePieceGiveCheck(white.Board(), 0));
    EXPECT_EQ(CanWhitePieceGiveSafeCheck(black.Board(), 0), CanWhitePieceGiveSafeCheck(white.Board(), 0));
    EXPECT_EQ(CountWhitePiecesWithSafeWaitingMove(black.Board(), nullptr),
              CountWhitePiecesWithSafeWaitingMove(white.Board(), nullptr));
}

// Regression: with Black to move in check no pass can be made; the tests
// used to answer for the board as if White were to move.
TEST(WhitePieceChecks, BlackInCheckAnswersNo)
{
    // The rook on a8 checks h8; White's rook and king could check again.
    TRootPosition root("R6k/8/8/8/8/8/8/4K3 b - - 0 1", 2);
    TChessboard& p = root.Board();
    ASSERT_GE(p.m_nBlackKingChecker, 0);
    EXPECT_FALSE(Guarded(p, "check", [&] { return CanWhitePieceGiveCheck(p, 56); }));
    EXPECT_FALSE(Guarded(p, "safe check", [&] { return CanWhitePieceGiveSafeCheck(p, 56); }));
    TSquareSet set;
    set.Clear();
    EXPECT_EQ(Guarded(p, "count", [&] { return CountWhitePiecesWithSafeWaitingMove(p, &set); }), 0);
    EXPECT_EQ(set.m_nCount, 0);
}
