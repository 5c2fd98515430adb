// Blocked black figures against the legal moves: where a figure is said to
// be walled in it has no move (a bishop may only take a held white pawn next
// to it); where it is said to be blocked, neither its own legal moves nor a
// second move of it (White passing) through a safe neighbour reach a square
// two or more steps away that White does not attack, and it has no capture
// that frees it. Fixtures for the corner cases, then dense random positions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/perft.h"
#include "engine/predicates/blocked_black_figures.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/board_text.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

// How many figures the random positions gave as blocked, so that the test
// shows it judged some.
int g_nBlockedSeen = 0;

bool IsFigure(uint8_t code) { return code == BB || code == BR || code == BQ || code == BN; }

// Squares a figure of the given code slides to from `from` over the board.
std::vector<int> Slides(const uint8_t* sq, int from, uint8_t code)
{
    std::vector<int> out;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const bool diagonal = df && dr;
            if ((diagonal && (code & KIND_BISHOP) != KIND_BISHOP) || (!diagonal && (code & KIND_ROOK) != KIND_ROOK))
                continue;
            for (int f = SquareFile(from) + df, r = SquareRank(from) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const uint8_t c = sq[MakeSquare(f, r)];
                if (IsBlackPiece(c))
                    break;
                out.push_back(MakeSquare(f, r));
                if (c)
                    break;
            }
        }
    return out;
}

// Black to move: judges the walled-in and blocked answers for the figure on
// q against its legal moves and its second moves.
void JudgeFigure(TChessboard& p, int q, const std::string& where)
{
    const uint8_t code = p.m_Squares[q];
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    const std::string at = where + " figure on " + std::to_string(q);
    for (int kingWall = 0; kingWall <= 1; ++kingWall) {
        // 1. Walled in: no move at all, or a bishop's capture of a pawn.
        if (Guarded(p, at, [&] { return IsBlackFigureBlocked(p, q, kingWall, false); })) {
            for (int i = 0; i < n; ++i) {
                if (moves[i].m_nFrom == q) {
                    ASSERT_TRUE(code == BB && p.m_Squares[moves[i].m_nTo] == WP) << at << " walled in, yet moves";
                }
            }
        }
        // 2. Blocked.
        if (!Guarded(p, at, [&] { return IsBlackFigureBlocked(p, q, kingWall, true); }))
            continue;
        ++g_nBlockedSeen;
        for (int i = 0; i < n; ++i) {
            if (moves[i].m_nFrom != q)
                continue;
            const int t = moves[i].m_nTo;
            const uint8_t victim = p.m_Squares[t];
            ASSERT_NE(code, BN) << at << " a blocked knight moves";
            const bool freeing = code == BQ ? (IsWhitePiece(victim) && IsWhiteRookOrQueen(victim))
                                            : (IsWhitePiece(victim) && victim != WP && victim != WK);
            ASSERT_FALSE(freeing) << at << " blocked, yet takes on " << t;
            if (KingDistance(t, q) >= 2) {
                ASSERT_TRUE(plain_attacks::WhiteAttacks(p.m_Squares, t)) << at << " blocked, yet reaches " << t;
            }
            // A safe neighbour: no second move may lead further.
            if (KingDistance(t, q) != 1 || victim || plain_attacks::WhiteAttacks(p.m_Squares, t))
                continue;
            uint8_t after[64];
            std::memcpy(after, p.m_Squares, 64);
            after[q] = 0;
            after[t] = code;
            for (int b : Slides(after, t, code)) {
                if (KingDistance(b, q) < 2 || after[b] == WK)
                    continue;
                ASSERT_TRUE(plain_attacks::WhiteAttacks(p.m_Squares, b))
                    << at << " blocked, yet goes on from " << t << " to " << b;
                ASSERT_FALSE(IsWhitePiece(after[b]) && IsWhiteRookOrQueen(after[b]))
                    << at << " blocked, yet takes a heavy piece from " << t;
            }
        }
    }
}

void JudgeEveryFigure(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove())
        return;
    for (int q = 0; q < 64 && !::testing::Test::HasFatalFailure(); ++q)
        if (IsFigure(p.m_Squares[q]))
            JudgeFigure(p, q, where);
}

// Dense positions, Black to move: many black men around a few figures, some
// white pieces near them, the side not to move not in check.
std::string RandomCrowdedFen(std::mt19937& random)
{
    std::uniform_int_distribution<int> square(0, 63), blackMen(8, 18), whiteMen(2, 7), kind(0, 9);
    static const char black[] = "ppppppnbrq";
    static const char white[] = "PPPNBRQNBR";
    for (;;) {
        char board[64] = {};
        auto place = [&](char piece) {
            for (;;) {
                const int s = square(random);
                const bool pawn = piece == 'p' || piece == 'P';
                if (board[s] || (pawn && (SquareRank(s) == 0 || SquareRank(s) == 7)))
                    continue;
                board[s] = piece;
                return;
            }
        };
        place('k');
        place('K');
        for (int i = blackMen(random); i > 0; --i)
            place(black[kind(random)]);
        for (int i = whiteMen(random); i > 0; --i)
            place(white[kind(random)]);
        const std::string fen = board_text::PlacementOfLetters(board) + " b - - 0 1";
        try {
            TRootPosition root(fen, 2);
            const TChessboard& p = root.Board();
            if (p.m_nWhiteKingChecker < 0 && p.m_nBlackKingChecker != 64)
                return fen;
        } catch (...) {
        }
    }
}

TEST(BlockedBlackFigures, CornerCasesAsATable)
{
    const struct {
        const char* m_Fen;
        const char* m_Square;
        bool m_bDeep;
        bool m_bBlocked;
        const char* m_Note;
    } rows[] = {
        {"k5rr/7r/8/8/8/8/8/K7 b - - 0 1", "h8", false, true, "the board's edge closes a rook in the corner"},
        {"k5rr/7r/8/8/8/8/8/K7 b - - 0 1", "g7", false, false, "an empty square is never blocked"},
        {"k7/8/1p1p4/2b5/1p1P4/4P3/8/K7 b - - 0 1", "c5", false, true, "a held white pawn walls the bishop"},
        {"k7/8/1p1p4/2b1p3/1p1P4/4P3/8/K7 b - - 0 1", "c5", false, false,
         "a pawn a black pawn can take walls nothing"},
        {"rn5k/N7/8/8/8/8/8/K7 b - - 0 1", "a8", true, false, "a white knight next to the rook frees it"},
        {"rn5k/P7/1P6/8/8/8/8/K7 b - - 0 1", "a8", true, true, "a defended white pawn only ends the rook's file"},
        {"q6k/8/8/8/R7/8/8/K7 b - - 0 1", "a8", true, false, "a white rook on the queen's file frees it"},
        {"qn5k/pNK5/8/8/8/8/8/8 b - - 0 1", "a8", true, true, "a guarded knight next to the queen"},
        {"qnb4k/pNK5/8/8/8/8/8/8 b - - 0 1", "a8", true, false, "the same knight, which a black bishop can take"},
        {"n6k/2p5/1p6/8/8/8/8/K7 b - - 0 1", "a8", false, true, "every knight jump lands on a black man"},
        {"n6k/2p5/8/8/8/8/8/K7 b - - 0 1", "a8", true, false, "a knight with a free jump"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 2);
        TChessboard& p = root.Board();
        EXPECT_EQ(Guarded(p, row.m_Note, [&] { return IsBlackFigureBlocked(p, Sq(row.m_Square), true, row.m_bDeep); }),
                  row.m_bBlocked);
        JudgeEveryFigure(p, row.m_Fen);
    }
}

TEST(BlockedBlackFigures, ThreeSquaresEachHeldByOneGuardAreAWayOut)
{
    // The bishop on e5 reaches c3, c7, g3 and g7, beyond which black men
    // stand. Each is held by a single white knight: four single guards are
    // a way out. With a second knight on g3 and g7 only two are left.
    const struct {
        const char* m_Fen;
        bool m_bEscape;
    } rows[] = {
        {"kr5n/8/N7/4b2N/N7/8/1p5p/4K3 b - - 0 1", true},
        {"kr5n/8/N7/4bN1N/N7/8/1p5p/4K3 b - - 0 1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Fen);
        TRootPosition root(row.m_Fen, 2);
        TSmallByteSet guards{};
        EXPECT_EQ(HasBlackFigureDiagonalEscape(root.Board(), 4, 4, 4, 4, 0, guards), row.m_bEscape);
    }
}

TEST(BlockedBlackFigures, AgreeWithTheLegalMovesOnCrowdedPositions)
{
    std::mt19937 random(9125);
    for (int i = 0; i < 4000 && !HasFatalFailure(); ++i) {
        const std::string fen = RandomCrowdedFen(random);
        TRootPosition root(fen, 2);
        JudgeEveryFigure(root.Board(), fen);
    }
    EXPECT_GT(g_nBlockedSeen, 500);
}

TEST(BlockedBlackFigures, AgreeWithTheLegalMovesOnThePerftTrees)
{
    // The first two layers are enough: deeper nodes repeat the same shapes.
    for (const std::string& fen : probe_test::PerftFens())
        probe_test::WalkPerftTreeToDepthThree(fen, [](TChessboard& p, const std::string& where, int layer) {
            if (layer < 3)
                JudgeEveryFigure(p, where);
        });
}

}  // namespace
