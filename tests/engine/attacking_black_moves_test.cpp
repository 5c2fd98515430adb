// Black moves that bring a piece to bear on a square, checked against the
// legal move list; the white king's safe walk; the members of the one-piece
// escape test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/perft.h"
#include "board/probe_attackers.h"
#include "board/small_sets.h"
#include "engine/forced_mate/attacking_black_moves.h"
#include "engine/forced_mate/black_reply_tests.h"
#include "engine/predicates/black_attack_moves.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/runtime/search_data.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

bool Listed(const TMove* moves, int n, const TMove& move)
{
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nFrom == move.m_nFrom && moves[i].m_nTo == move.m_nTo &&
            moves[i].PromotionKind() == move.PromotionKind())
            return true;
    return false;
}

bool IsCastling(const TChessboard& p, const TMove& move)
{
    return PieceKind(p.m_Squares[move.m_nFrom]) == KIND_KING &&
           std::abs(SquareFile(move.m_nTo) - SquareFile(move.m_nFrom)) > 1;
}

// White, to move, has a legal capture on the square.
bool WhiteCanCaptureOn(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nTo == square)
            return true;
    return false;
}

// Black to move, from the perft trees and random small positions.
template <class F>
void ForEachBlackToMove(int count, F visit)
{
    VisitPerftLayersAndRandomPositions(2, 1414, count, [&](TChessboard& p, const std::string& where, int) {
        if (!p.IsWhiteToMove())
            visit(p, where);
    });
}

}  // namespace

TEST(AttackingBlackMoves, ListEqualsLegalMovesThatBringAPieceToBear)
{
    int listed = 0;
    ForEachBlackToMove(300, [&](TChessboard& p, const std::string& where) {
        TMove legal[MAX_MOVES];
        const int n = GenerateLegalMoves(p, legal, MAX_MOVES);
        for (int t = 0; t < 64; ++t) {
            if (p.m_Squares[t] == BK)
                continue;
            TMove out[MAX_MOVES];
            const int m = Guarded(p, where, [&] {
                return ListBlackMovesAttackingSquare(p, SquareFile(t), SquareRank(t), out);
            });
            listed += m;
            const std::string at = where + " target " + std::to_string(t);
            // Every listed move is legal and leaves the target attacked.
            for (int i = 0; i < m; ++i) {
                ASSERT_TRUE(Listed(legal, n, out[i])) << at << ": " << MoveText(out[i]);
                // A castling is judged with only e8 emptied (the king's new
                // square does not block the rook): its own test below.
                if (out[i].m_nTo == t || IsCastling(p, out[i]))
                    continue;
                TChessboard* after = PlayLegal(p, out[i]);
                EXPECT_TRUE(IsSquareAttackedByBlack(*after, SquareFile(t), SquareRank(t))) << at << ": "
                                                                                          << MoveText(out[i]);
            }
            // Every legal move of a piece not yet bearing on the target,
            // after which that piece does, is listed.
            for (int i = 0; i < n; ++i) {
                const int from = legal[i].m_nFrom;
                if (from == t || legal[i].m_nTo == t || IsCastling(p, legal[i]) ||
                    DoesPieceAttackSquare(p, t, from))
                    continue;
                TChessboard* after = PlayLegal(p, legal[i]);
                if (PieceAttacksSquare(*after, legal[i].m_nTo, t)) {
                    EXPECT_TRUE(Listed(out, m, legal[i])) << at << ": " << MoveText(legal[i]);
                }
            }
        }
    });
    EXPECT_GT(listed, 1000);
}

TEST(AttackingBlackMoves, SafeListKeepsTheMovesWhiteCannotTakeAtOnce)
{
    int kept = 0, dropped = 0;
    ForEachBlackToMove(300, [&](TChessboard& p, const std::string& where) {
        for (int t = 0; t < 64; t += 3) {
            if (p.m_Squares[t] == BK)
                continue;
            TMove all[MAX_MOVES], safe[MAX_MOVES];
            const int n = ListBlackMovesAttackingSquare(p, SquareFile(t), SquareRank(t), all);
            const int m = Guarded(p, where, [&] {
                return ListSafeBlackMovesAttackingSquare(p, SquareFile(t), SquareRank(t), safe, -1);
            });
            const std::string at = where + " target " + std::to_string(t);
            // The kept moves are the list's, in its order.
            int j = 0;
            for (int i = 0; i < n && j < m; ++i)
                j += all[i].m_nFrom == safe[j].m_nFrom && all[i].m_nTo == safe[j].m_nTo &&
                     all[i].m_nPromotion == safe[j].m_nPromotion;
            EXPECT_EQ(j, m) << at;
            for (int i = 0; i < n; ++i) {
                TChessboard* after = PlayLegal(p, all[i]);
                if (after->m_nWhiteKingChecker >= 0)
                    continue;  // in check White's captures are the evasions
                const bool keeps = Listed(safe, m, all[i]);
                kept += keeps;
                dropped += !keeps;
                EXPECT_EQ(WhiteCanCaptureOn(*after, all[i].m_nTo), !keeps) << at << ": " << MoveText(all[i]);
            }
            // The excluded piece contributes nothing.
            for (int s = 0; s < 64; s += 5) {
                const int e = ListSafeBlackMovesAttackingSquare(p, SquareFile(t), SquareRank(t), safe, s);
                for (int i = 0; i < e; ++i)
                    EXPECT_NE(safe[i].m_nFrom, s) << at;
            }
        }
    });
    EXPECT_GT(kept, 100);
    EXPECT_GT(dropped, 100);
}

TEST(AttackingBlackMoves, BoxedCases)
{
    struct TRow {
        const char* fen;
        int target;
        const char* move;   // a move the case is about
        bool inFullList;
        bool inSafeList;
    };
    const TRow rows[] = {
        // The black king's own steps are listed.
        {"8/8/8/8/8/2k5/8/K7 b - - 0 1", 0 + 8 * 3, "c3b3", true, true},
        // A rook already on the target's open file adds no moves.
        {"3r3k/8/8/8/8/8/8/K7 b - - 0 1", 3, "d8e8", false, false},
        // A knight move onto a square a white pawn guards is not safe.
        {"7k/8/8/8/4n3/8/1P6/K7 b - - 0 1", 8, "e4c3", true, false},
        // Next to the white king, defended by Black: safe.
        {"7k/8/8/8/8/1r1n4/8/K7 b - - 0 1", 8, "b3b2", true, true},
        // A square next to the white king, undefended: the king takes.
        {"7k/8/8/8/8/8/8/K2n4 b - - 0 1", 24, "d1b2", true, false},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.fen, 4);
        TChessboard& p = root.Board();
        TMove move{};
        ASSERT_TRUE(FindLegalMove(p, MakeMove(Sq(row.move), Sq(row.move + 2)), &move))
            << row.fen << " " << row.move;
        TMove out[MAX_MOVES];
        const int n = ListBlackMovesAttackingSquare(p, SquareFile(row.target), SquareRank(row.target), out);
        EXPECT_EQ(Listed(out, n, move), row.inFullList) << row.fen << " " << row.move;
        const int m = ListSafeBlackMovesAttackingSquare(p, SquareFile(row.target), SquareRank(row.target), out, -1);
        EXPECT_EQ(Listed(out, m, move), row.inSafeList) << row.fen << " " << row.move;
    }
}

TEST(AttackingBlackMoves, DropPieceMovesNextToSquareKeepsTheOthersInOrder)
{
    // From e4 (28): to d5 and e5 lie next to e6, f3 does not; from a1 stays.
    TMove moves[] = {MakeMove(28, 35), MakeMove(28, 36), MakeMove(0, 36), MakeMove(28, 21)};
    const int n = DropPieceMovesNextToSquare(moves, 4, 28, 44);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(moves[0].m_nFrom, 0);
    EXPECT_EQ(moves[1].m_nTo, 21);
}

TEST(AttackingBlackMoves, SafeKingWalkStep)
{
    struct TRow {
        const char* fen;
        const char* avoided;  // squares of the avoided set, or ""
        const char* step;     // expected first step, "-" for none, "!xx" for anything but xx
    };
    const TRow rows[] = {
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "", "b2"},
        // A square only the black king guards stays usable.
        {"7k/8/5K2/8/8/8/8/8 w - - 0 1", "", "g7"},
        // A rook's file bars the way.
        {"1r5k/8/8/8/8/8/8/K7 w - - 0 1", "", "-"},
        // An avoided square is not used.
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "b2", "!b2"},
        // A square a knight could attack next move is not used.
        {"7k/8/8/4n3/8/8/8/K7 w - - 0 1", "", "!b2"},
    };
    for (const TRow& row : rows) {
        TRootPosition root(row.fen, 5);
        TChessboard& p = root.Board();
        TSquareSet& avoided = SearchDataOf(p)->m_KingRouteExcluded;
        avoided.Clear();
        for (const char* a = row.avoided; *a; a += 2)
            avoided.Add(static_cast<uint8_t>(Sq(a)));
        const uint8_t step = Guarded(p, row.fen, [&] { return FindSafeWhiteKingWalkStep(p); });
        avoided.Clear();
        const std::string expected = row.step;
        if (expected == "-")
            EXPECT_EQ(step, NoSquare) << row.fen;
        else if (expected[0] == '!')
            EXPECT_NE(step, Sq(row.step + 1)) << row.fen;
        else
            EXPECT_EQ(step, Sq(row.step)) << row.fen;
    }
}

TEST(BlackPieceEscapes, StricterMembersAcceptFewerMoves)
{
    using R = TPieceMoveRejections;
    int first = 0, strict = 0;
    ForEachBlackToMove(300, [&](TChessboard& p, const std::string& where) {
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(p.m_Squares[s]))
                continue;
            for (bool capturesOnly : {false, true}) {
                const bool plain = HasBlackPieceMoveAvoidingMateInOne(p, s, capturesOnly);
                first += plain;
                for (R r : {R::LossOrMate, R::LossOrMateByPawnRule, R::HangingOrMateByPawnRule}) {
                    const bool member =
                        Guarded(p, where, [&] { return HasBlackPieceMoveAvoidingMateInOne(p, s, capturesOnly, r); });
                    strict += member;
                    if (member) {
                        EXPECT_TRUE(plain) << where << " square " << s;
                    }
                }
                // The pawn rule only takes moves away.
                if (HasBlackPieceMoveAvoidingMateInOne(p, s, capturesOnly, R::LossOrMateByPawnRule)) {
                    EXPECT_TRUE(HasBlackPieceMoveAvoidingMateInOne(p, s, capturesOnly, R::LossOrMate)) << where;
                }
            }
        }
    });
    EXPECT_GT(first, 100);
    EXPECT_GT(strict, 100);
}

TEST(BlackPieceEscapes, PawnPushWhiteCanPunishDoesNotCountUnderThePawnRule)
{
    using R = TPieceMoveRejections;
    // e5-e4: the d3 pawn takes, the knight and the rook attack e4 too, and
    // no black man defends it.
    TRootPosition root("7k/8/8/4p3/8/3P4/5N2/K3R3 b - - 0 1", 4);
    TChessboard& p = root.Board();
    const int e5 = Sq("e5");
    EXPECT_TRUE(HasBlackPieceMoveAvoidingMateInOne(p, e5, false));
    EXPECT_FALSE(HasBlackPieceMoveAvoidingMateInOne(p, e5, false, R::LossOrMateByPawnRule));
    EXPECT_FALSE(HasBlackPieceMoveAvoidingMateInOne(p, e5, false, R::HangingOrMateByPawnRule));
    // Defended by a black pawn on f5, the push counts again.
    TRootPosition defended("7k/8/8/4pp2/8/3P4/5N2/K3R3 b - - 0 1", 4);
    EXPECT_TRUE(HasBlackPieceMoveAvoidingMateInOne(defended.Board(), e5, false, R::HangingOrMateByPawnRule));
}

TEST(AttackingBlackMoves, DoubleAttacksAreSafeMovesControllingTheOtherSquare)
{
    int listed = 0;
    ForEachBlackToMove(200, [&](TChessboard& p, const std::string& where) {
        for (int a = 0; a < 64; a += 7) {
            const int b = (a * 5 + 11) % 64;
            if (a == b || p.m_Squares[a] == BK || p.m_Squares[b] == BK)
                continue;
            TMove out[MAX_MOVES];
            const int n = Guarded(p, where, [&] { return CountBlackMovesToSquarePassingTest(p, a, b, out); });
            listed += n;
            // Each move is one of the safe moves bearing on one square, and
            // controls the other.
            for (int i = 0; i < n; ++i) {
                bool found = false;
                for (int pass = 0; pass < 2 && !found; ++pass) {
                    const int attacked = pass ? b : a, controlled = pass ? a : b;
                    TMove safe[MAX_MOVES];
                    const int m = ListSafeBlackMovesAttackingSquare(p, SquareFile(attacked), SquareRank(attacked),
                                                                    safe, controlled);
                    found = Listed(safe, m, out[i]) && DoesMoveControlSquare(p, controlled, out[i]);
                }
                EXPECT_TRUE(found) << where << " squares " << a << ", " << b << ": " << MoveText(out[i]);
            }
        }
    });
    EXPECT_GT(listed, 20);
}

TEST(AttackingBlackMoves, AForkIsListedInBothPasses)
{
    // Nc3 attacks a2 and controls e2, and attacks e2 and controls a2.
    TRootPosition root("7k/8/8/3n4/8/8/R3R3/7K b - - 0 1", 4);
    TMove out[MAX_MOVES];
    const int n = CountBlackMovesToSquarePassingTest(root.Board(), Sq("a2"), Sq("e2"), out);
    int forks = 0;
    for (int i = 0; i < n; ++i)
        forks += out[i].m_nFrom == Sq("d5") && out[i].m_nTo == Sq("c3");
    EXPECT_EQ(forks, 2);
}

TEST(AttackingBlackMoves, CastlingWhoseRookBearsOnTheTarget)
{
    TRootPosition root("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", 4);
    TChessboard& p = root.Board();
    struct TRow {
        const char* target;
        const char* castling;  // expected among the king's moves, or ""
    };
    // Only e8 is emptied for the walk, so the squares the king will take
    // do not block it.
    const TRow rows[] = {{"g8", "e8g8"}, {"h8", "e8g8"}, {"f3", "e8g8"}, {"b8", "e8c8"}, {"d2", "e8c8"}, {"e3", ""}};
    for (const TRow& row : rows) {
        TMove out[MAX_MOVES];
        const int n = Guarded(p, row.target, [&] { return GenerateBlackPieceMovesAttackingSquare(p, 60, Sq(row.target), out); });
        int castlings = 0;
        bool found = false;
        for (int i = 0; i < n; ++i) {
            castlings += out[i].m_nFrom == 60 && (out[i].m_nTo == 62 || out[i].m_nTo == 58);
            found = found || (*row.castling && out[i].m_nFrom == 60 && out[i].m_nTo == Sq(row.castling + 2));
        }
        if (*row.castling) {
            EXPECT_TRUE(found) << row.target;
        } else {
            EXPECT_EQ(castlings, 0) << row.target;
        }
    }
}
