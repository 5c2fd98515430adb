// The chase of a black pawn by one white piece, judged by an exhaustive
// search over the legal moves: where the chase says caught, White's piece
// really takes the pawn (or, a pawn, stands in front of it on the last
// ply) within the plies against every defence, and Black cannot take back.
// Then fixtures for the rules the chase is cautious about.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/white/pawn_catching.h"
#include "predicate_guard.h"
#include "tests/support/board_text.h"
#include "tests/support/fen_position.h"

using predicate_guard::Guarded;

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

bool IsBlackPawn(const TChessboard& p, int s) { return IsBlackPiece(p.m_Squares[s]) && PieceKind(p.m_Squares[s]) == KIND_PAWN; }

// Black, to move after a capture on `square`, has a legal move onto it.
bool CanBlackTakeBack(TChessboard& p, int square)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(p, replies, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (replies[i].m_nTo == square)
            return true;
    return false;
}

bool ReferenceCatch(TChessboard& p, int pawn, int piece, int plies);

// Black to move: every legal reply leaves the piece on the board and the
// pawn (followed) still to be caught.
bool ReferenceHolds(TChessboard& p, int pawn, int piece, int plies)
{
    if (!IsBlackPawn(p, pawn))
        return false;
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(p, replies, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TMove reply = replies[i];
        TChessboard* child = CopyToNextPly(p);
        MakeBlackMoveForAnalysis(*child, &reply, 0);
        if (reply.m_nTo == piece)
            return false;
        if (!ReferenceCatch(*child, reply.m_nFrom == pawn ? reply.m_nTo : pawn, piece, plies - 1))
            return false;
    }
    return true;
}

// White to move: the piece takes the pawn for good, or moves on and Black
// cannot shake it off; a white pawn in front of the black pawn on the last
// ply counts as a catch.
bool ReferenceCatch(TChessboard& p, int pawn, int piece, int plies)
{
    if (plies == 1 && p.m_Squares[piece] == WP && piece == pawn - 8)
        return true;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nFrom != piece)
            continue;
        TMove move = moves[i];
        TChessboard* child = CopyToNextPly(p);
        MakeWhiteMoveForAnalysis(*child, &move);
        if (move.m_nTo == pawn) {
            if (!CanBlackTakeBack(*child, pawn))
                return true;
        } else if (plies >= 3 && ReferenceHolds(*child, pawn, move.m_nTo, plies - 1)) {
            return true;
        }
    }
    return false;
}

// Kings, one white piece of the given letter, one or two black pawns on the
// lower half (they are the ones that run), the side to move as asked.
std::string RandomChaseFen(std::mt19937& random, char piece, bool whiteToMove)
{
    std::uniform_int_distribution<int> square(0, 63), lowRank(1, 4), file(0, 7), coin(0, 1);
    for (;;) {
        char board[64] = {};
        const int pawn = MakeSquare(file(random), lowRank(random));
        board[pawn] = 'p';
        if (coin(random)) {
            const int second = MakeSquare(file(random), lowRank(random) + 1);
            if (!board[second])
                board[second] = 'p';
        }
        // The chaser and the kings near the pawn, so that catches happen.
        auto nearPawn = [&](int spread) {
            std::uniform_int_distribution<int> d(-spread, spread);
            for (;;) {
                const int f = SquareFile(pawn) + d(random), r = SquareRank(pawn) + d(random);
                if (IsOnBoard(f, r) && !board[MakeSquare(f, r)])
                    return MakeSquare(f, r);
            }
        };
        const int chaser = nearPawn(3);
        board[chaser] = piece;
        if (piece == 'P' && (SquareRank(chaser) == 0 || SquareRank(chaser) == 7))
            continue;
        const int bk = nearPawn(3);
        board[bk] = 'k';
        if (piece != 'K') {
            const int wk = square(random);
            if (board[wk])
                continue;
            board[wk] = 'K';
        }
        const std::string fen = board_text::PlacementOfLetters(board) + (whiteToMove ? " w - - 0 1" : " b - - 0 1");
        try {
            TRootPosition root(fen, whiteToMove ? 9 : 8);
            return fen;
        } catch (...) {
        }
    }
}

int PieceSquareOf(const TChessboard& p, char letter)
{
    const uint8_t code = static_cast<uint8_t>(WHITE | (letter == 'B' ? KIND_BISHOP : letter == 'R' ? KIND_ROOK
                                                      : letter == 'Q' ? KIND_QUEEN : letter == 'N' ? KIND_KNIGHT
                                                      : letter == 'K' ? KIND_KING : KIND_PAWN));
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            return s;
    return -1;
}

}  // namespace

TEST(PawnCatching, AgreesWithExhaustiveChaseOnRandomEndings)
{
    std::mt19937 random(1729);
    int caught = 0, total = 0;
    for (char piece : {'Q', 'R', 'B', 'N', 'P', 'K'}) {
        for (int side = 0; side < 2; ++side) {
            for (int k = 0; k < 150; ++k) {
                const bool white = side == 0;
                const std::string fen = RandomChaseFen(random, piece, white);
                SCOPED_TRACE(fen);
                TFenPosition position(fen.c_str(), white ? 9 : 8);
                TChessboard& p = *position.m_Board;
                const int chaser = PieceSquareOf(p, piece);
                ASSERT_GE(chaser, 0);
                for (int pawn = 8; pawn < 56; ++pawn) {
                    if (!IsBlackPawn(p, pawn))
                        continue;
                    const uint8_t plies = white ? 3 : 2;
                    const bool says = Guarded(p, "CanWhitePieceCatchBlackPawn",
                                              [&] { return CanWhitePieceCatchBlackPawn(p, pawn, chaser, plies); });
                    ++total;
                    if (!says)
                        continue;
                    ++caught;
                    const bool truth = white ? ReferenceCatch(p, pawn, chaser, plies) : ReferenceHolds(p, pawn, chaser, plies);
                    EXPECT_TRUE(truth) << "pawn " << pawn << " chaser " << chaser;
                }
            }
        }
    }
    // The sample must hold catches, or the sweep proves nothing.
    EXPECT_GT(caught, total / 10);
}

TEST(PawnCatching, CasesAtTheEdgeOfTheRules)
{
    struct TCase {
        const char* fen;
        const char* pawn;
        const char* piece;
        int plies;
        bool caught;
    };
    const TCase cases[] = {
        // The king next to an undefended pawn takes it; defended, it does not.
        {"8/8/8/8/8/8/p7/1K5k w - - 0 1", "a2", "b1", 3, true},
        {"8/8/8/8/8/1p6/p7/2K4k w - - 0 1", "a2", "c1", 3, false},
        // Two squares away with one ply left: never.
        {"8/8/8/8/8/8/p7/2K4k w - - 0 1", "a2", "c1", 1, false},
        // A rook on the pawn's file takes it.
        {"8/8/8/8/p7/8/8/R3K2k w - - 0 1", "a4", "a1", 1, true},
        // A white pawn straight below on the last ply blocks; a diagonal
        // capture on the last ply does not count.
        {"8/8/8/8/p7/P7/8/4K2k w - - 0 1", "a4", "a3", 1, true},
        {"8/8/8/8/p7/1P6/8/4K2k w - - 0 1", "a4", "b3", 1, false},
        // Last ply, the black king next to the pawn and a single attacker.
        {"8/8/8/8/8/k7/1p1R4/7K w - - 0 1", "b2", "d2", 1, false},
        // ... but a second attacker behind it (a battery) makes it good.
        {"8/8/8/8/8/k7/1p1RR3/7K w - - 0 1", "b2", "d2", 1, true},
        // The pawn promotes on Black's turn: not caught.
        {"8/8/8/8/8/8/p7/4K2k b - - 0 1", "a2", "e1", 2, false},
        // Black stalemated: the pawn counts as caught.
        {"7k/5K1p/7P/8/8/8/8/8 b - - 0 1", "h7", "f7", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, c.plies % 2 ? 9 : 8);
        TChessboard& p = *position.m_Board;
        EXPECT_EQ(Guarded(p, "catch", [&] { return CanWhitePieceCatchBlackPawn(p, Sq(c.pawn), Sq(c.piece), static_cast<uint8_t>(c.plies)); }),
                  c.caught);
    }
}

TEST(PawnCatching, EnPassantRightAfterTheDoubleStep)
{
    // Black's pawn has just gone d7-d5 past the white pawn on e5.
    TFenPosition position("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", 8);
    TChessboard& p = *position.m_Board;
    TMove step = MakeMove(Sq("d7"), Sq("d5"));
    TChessboard* after = CopyToNextPly(p);
    ASSERT_TRUE(MakeBlackMoveForAnalysis(*after, &step, 0));
    EXPECT_TRUE(Guarded(*after, "en passant", [&] { return CanWhitePieceCatchBlackPawn(*after, Sq("d5"), Sq("e5"), 1); }));
}

TEST(PawnCatching, BothPawnsNeedTheKingAndTheFigure)
{
    struct TCase {
        const char* fen;
        std::vector<const char*> squares;
        bool caught;
    };
    const std::vector<TCase> cases = {
        // King takes b2, the rook takes g3.
        {"7k/8/8/8/8/6p1/1pK5/6R1 w - - 0 1", {"b2", "g3"}, true},
        // The same with the king in check from b2: the rook has no time.
        {"7k/8/8/8/8/6p1/1p6/2K3R1 w - - 0 1", {"b2", "g3"}, false},
        // Both pawns far from the king: the figure cannot take both.
        {"7k/8/8/8/8/5p2/6p1/K5R1 b - - 0 1", {"f3", "g2"}, false},
        // Three listed pawns: no.
        {"7k/8/8/8/8/6p1/1p5p/2K3R1 w - - 0 1", {"b2", "g3", "h2"}, false},
        // One pawn only.
        {"7k/8/8/8/8/8/1p6/2K3R1 w - - 0 1", {"b2", "g3"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen, c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? 9 : 8);
        TChessboard& p = *position.m_Board;
        TSmallByteSet set;
        set.Clear();
        for (const char* s : c.squares)
            set.Add(static_cast<uint8_t>(Sq(s)));
        EXPECT_EQ(Guarded(p, "both", [&] { return CanWhiteCatchBothBlackPawns(p, set); }), c.caught);
    }
}
