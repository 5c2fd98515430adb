// White's moves and attackers onto a square, and Black's moves off a line
// and onto attacking squares, against the legal move list on the perft
// trees (two plies deep) and on random small positions; the edge cases by
// tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/white/black_moves_off_line.h"
#include "engine/white/white_moves_to_square.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;
using test_position::Sq;

namespace {

bool Contains(const std::vector<TMove>& moves, const TMove& move)
{
    return std::any_of(moves.begin(), moves.end(), [&](const TMove& m) { return SameMove(m, move); });
}

std::vector<TMove> LegalMoves(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    return std::vector<TMove>(moves, moves + n);
}

bool IsCastling(const TChessboard& p, const TMove& m)
{
    return PieceKind(p.m_Squares[m.m_nFrom]) == KIND_KING && KingDistance(m.m_nFrom, m.m_nTo) > 1;
}

// The piece on s attacks t on the bare square array.
bool PieceAttacks(const uint8_t* sq, int s, int t)
{
    const uint8_t c = sq[s];
    if (!c || s == t)
        return false;
    const int df = SquareFile(t) - SquareFile(s), dr = SquareRank(t) - SquareRank(s);
    const int adf = std::abs(df), adr = std::abs(dr);
    switch (PieceKind(c)) {
    case KIND_PAWN:
        return adf == 1 && dr == (IsWhitePiece(c) ? 1 : -1);
    case KIND_KNIGHT:
        return adf * adr == 2;
    case KIND_KING:
        return std::max(adf, adr) == 1;
    default:
        break;
    }
    const bool straight = !df || !dr, diagonal = adf == adr;
    if (!((straight && (c & KIND_ROOK) == KIND_ROOK) || (diagonal && (c & KIND_BISHOP) == KIND_BISHOP)))
        return false;
    const int n = std::max(adf, adr);
    for (int i = 1; i < n; ++i)
        if (sq[MakeSquare(SquareFile(s) + df / n * i, SquareRank(s) + dr / n * i)])
            return false;
    return true;
}

// The piece on s attacks t, black pieces between seen through (a battery
// counts as an attack in the lists the generators build on).
bool PieceBearsThroughBlack(const uint8_t* sq, int s, int t)
{
    uint8_t bare[64] = {};
    for (int i = 0; i < 64; ++i)
        bare[i] = IsBlackPiece(sq[i]) && i != s ? 0 : sq[i];
    return PieceAttacks(PieceKind(sq[s]) == KIND_PAWN ? sq : bare, s, t);
}

// After a move from `from`, a black line piece other than the moved one
// bears on t along a line through the vacated square.
bool OpensLineThrough(const uint8_t* after, int from, int moved, int t)
{
    for (int s = 0; s < 64; ++s) {
        const uint8_t c = after[s];
        if (s == moved || !IsBlackPiece(c) || !(c & (KIND_BISHOP | KIND_ROOK)) || PieceKind(c) == KIND_KNIGHT)
            continue;
        const int df = SquareFile(t) - SquareFile(s), dr = SquareRank(t) - SquareRank(s);
        const int n = std::max(std::abs(df), std::abs(dr));
        if (n == 0 || (df && dr && std::abs(df) != std::abs(dr)))
            continue;
        bool through = false;
        for (int i = 1; i < n; ++i)
            through |= MakeSquare(SquareFile(s) + df / n * i, SquareRank(s) + dr / n * i) == from;
        if (through && PieceBearsThroughBlack(after, s, t))
            return true;
    }
    return false;
}

int BlackAttackersOf(const uint8_t* sq, int t, int except)
{
    int n = 0;
    for (int s = 0; s < 64; ++s)
        n += s != except && IsBlackPiece(sq[s]) && PieceAttacks(sq, s, t);
    return n;
}

// White to move: the legal generator lists exactly the legal moves onto
// each square without a White piece (castling aside), the plain one at
// least those; the attacker and knight finders agree with the legal list.
void CheckWhiteGenerators(TChessboard& p, const std::string& where)
{
    if (!p.IsWhiteToMove())
        return;
    const std::vector<TMove> legal = LegalMoves(p);
    const bool inCheck = p.m_nWhiteKingChecker >= 0;
    for (int t = 0; t < 64; ++t) {
        const uint8_t code = p.m_Squares[t];
        if (IsWhitePiece(code) || code == BK)
            continue;
        SCOPED_TRACE(where + " onto " + std::to_string(t));
        TMove listed[MAX_MOVES], plain[MAX_MOVES];
        const int n = Guarded(p, where, [&] { return GenerateLegalWhiteMovesToSquare(p, t, listed); });
        const int m = Guarded(p, where, [&] { return GenerateWhiteMovesToSquare(p, t, plain); });
        const std::vector<TMove> got(listed, listed + n), loose(plain, plain + m);
        int expected = 0;
        for (const TMove& move : legal) {
            if (move.m_nTo != t || IsCastling(p, move))
                continue;
            ++expected;
            ASSERT_TRUE(Contains(got, move)) << MoveText(move) << " missing from the legal list";
            ASSERT_TRUE(Contains(loose, move)) << MoveText(move) << " missing from the plain list";
        }
        ASSERT_EQ(n, expected) << "the legal list holds a move that is not legal";
        // The attacker finder, for a black piece on the square.
        if (code && !inCheck) {
            uint8_t attacker = NoSquare;
            const bool found = FindWhiteAttackerOfSquare(p, SquareFile(t), SquareRank(t), &attacker);
            const bool kingNext = KingDistance(p.WhiteKingSquare(), t) == 1;
            bool capture = false;
            for (const TMove& move : legal)
                capture |= move.m_nTo == t && PieceKind(p.m_Squares[move.m_nFrom]) != KIND_KING;
            ASSERT_EQ(found, kingNext || capture);
            if (found && !kingNext) {
                bool legalFrom = false;
                for (const TMove& move : legal)
                    legalFrom |= move.m_nFrom == attacker && move.m_nTo == t;
                ASSERT_TRUE(legalFrom) << "attacker on " << int(attacker) << " cannot take";
            }
        }
        // The piece finder, for an empty square: a knight, bishop, rook or
        // queen that reaches it, pins aside.
        const bool exactTracking = !p.m_bTrackWhitePieces || (p.m_nWhiteQueens <= 1 && p.m_nWhiteRooks <= 2 &&
                                                              p.m_nWhiteBishops <= 2 && p.m_nWhiteKnights <= 2);
        if (!code && exactTracking) {
            bool reach = false;
            for (int s = 0; s < 64; ++s) {
                const uint8_t c = p.m_Squares[s];
                reach |= IsWhitePiece(c) && PieceKind(c) != KIND_KING && PieceKind(c) != KIND_PAWN &&
                         PieceAttacks(p.m_Squares, s, t);
            }
            int f = -1, r = -1;
            ASSERT_EQ(FindWhitePieceToMoveToSquare(p, SquareFile(t), SquareRank(t), &f, &r), reach);
            if (reach) {
                ASSERT_TRUE(PieceAttacks(p.m_Squares, MakeSquare(f, r), t));
            }
        }
    }
    if (inCheck)
        return;
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != WN)
            continue;
        bool moves = false;
        for (const TMove& move : legal)
            moves |= move.m_nFrom == s;
        ASSERT_EQ(CanWhiteKnightMove(p, SquareFile(s), SquareRank(s)), moves) << where << " knight " << s;
    }
}

// Black to move: the moves off each of the four lines of every black piece
// are the legal moves of that piece not along the line (castling, the
// double step and en passant aside; a promotion once, without a kind), when
// Black is not in check. The moves attacking a square are legal, hold every
// legal move after which the moved piece attacks the square, and nothing
// that brings no new attacker onto it.
void CheckBlackGenerators(TChessboard& p, const std::string& where)
{
    if (p.IsWhiteToMove())
        return;
    const std::vector<TMove> legal = LegalMoves(p);
    if (p.m_nBlackKingChecker < 0) {
        static constexpr int Lines[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (int s = 0; s < 64; ++s) {
            if (!IsBlackPiece(p.m_Squares[s]))
                continue;
            for (const auto& line : Lines) {
                SCOPED_TRACE(where + " piece " + std::to_string(s) + " line " + std::to_string(line[0]) + "," +
                             std::to_string(line[1]));
                TMove listed[MAX_MOVES];
                const int n = Guarded(p, where, [&] {
                    return GenerateBlackMovesAvoidingLine(p, SquareFile(s), SquareRank(s), line[0], line[1], listed);
                });
                std::vector<TMove> expected;
                for (const TMove& move : legal) {
                    const int df = SquareFile(move.m_nTo) - SquareFile(s), dr = SquareRank(move.m_nTo) - SquareRank(s);
                    const bool pawn = PieceKind(p.m_Squares[s]) == KIND_PAWN;
                    if (move.m_nFrom != s || IsCastling(p, move) || (pawn && dr == -2) ||
                        (pawn && df && !p.m_Squares[move.m_nTo]) ||
                        (move.PromotionKind() && move.PromotionKind() != KIND_QUEEN))
                        continue;
                    const int n2 = std::max(std::abs(df), std::abs(dr));
                    const bool along = PieceKind(p.m_Squares[s]) != KIND_KNIGHT && df * line[1] == dr * line[0] &&
                                       (df / n2 == line[0] || df / n2 == -line[0]);
                    if (!along)
                        expected.push_back(MakeMove(s, move.m_nTo));
                }
                ASSERT_EQ(n, static_cast<int>(expected.size()));
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(listed[i].PromotionKind(), 0);
                    ASSERT_TRUE(Contains(expected, listed[i])) << MoveText(listed[i]) << " is not expected";
                }
            }
        }
    }
    const int excluded = p.WhiteKingSquare();
    for (int t = 0; t < 64; ++t) {
        SCOPED_TRACE(where + " attacking " + std::to_string(t));
        TMove listed[MAX_MOVES];
        const int n = Guarded(p, where, [&] {
            return GenerateBlackMovesAttackingSquare(p, SquareFile(t), SquareRank(t), listed, excluded);
        });
        const std::vector<TMove> got(listed, listed + n);
        const int before = BlackAttackersOf(p.m_Squares, t, -1);
        for (int i = 0; i < n; ++i) {
            const TMove& move = listed[i];
            ASSERT_NE(move.m_nFrom, excluded);
            ASSERT_NE(move.m_nFrom, t);
            ASSERT_NE(PieceKind(p.m_Squares[move.m_nFrom]), KIND_KING);
            ASSERT_TRUE(Contains(legal, move)) << MoveText(move) << " is not legal";
            uint8_t after[64];
            std::copy(p.m_Squares, p.m_Squares + 64, after);
            after[move.m_nTo] = move.PromotionKind() ? BLACK | move.PromotionKind() : after[move.m_nFrom];
            after[move.m_nFrom] = 0;
            const bool bears = PieceBearsThroughBlack(after, move.m_nTo, t) || move.m_nTo == t ||
                               BlackAttackersOf(after, t, move.m_nTo) > before - PieceAttacks(p.m_Squares, move.m_nFrom, t) ||
                               OpensLineThrough(after, move.m_nFrom, move.m_nTo, t);
            ASSERT_TRUE(bears) << MoveText(move) << " brings nothing to bear";
        }
        for (const TMove& move : legal) {
            const uint8_t code = p.m_Squares[move.m_nFrom];
            if (PieceKind(code) == KIND_KING || move.m_nFrom == excluded || move.m_nFrom == t || move.m_nTo == t)
                continue;
            TChessboard* next = PlayLegal(p, move);
            if (PieceAttacks(next->m_Squares, move.m_nTo, t)) {
                ASSERT_TRUE(Contains(got, move)) << MoveText(move) << " attacks the square but is missing";
            }
        }
    }
}

}  // namespace

TEST(MovesToSquareGenerators, AgreeWithLegalMovesOnPerftTreesAndRandomPositions)
{
    VisitPerftLayersAndRandomPositions(3, 7731, 3000, [](TChessboard& p, const std::string& where, int) {
        CheckWhiteGenerators(p, where);
        CheckBlackGenerators(p, where);
    });
}

namespace {

std::string ListText(const TMove* moves, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? " " : "") + MoveToCoordinateText(moves[i]);
    return text;
}

}  // namespace

// White's moves onto one square: the listed moves in their order, plain
// and legal.
TEST(MovesToSquareGenerators, WhiteMovesOntoASquareByTable)
{
    const struct {
        const char* m_Fen;
        const char* m_BlackMove;   // played first when given, so that en passant is possible
        const char* m_Target;
        const char* m_Plain;
        const char* m_Legal;
        const char* m_Note;
    } rows[] = {
        {"4k3/8/8/8/8/5n2/3r4/4K3 w - - 0 1", "", "d1", "e1d1", "", "double check: the king step only, even onto an attacked square"},
        {"4k3/8/8/8/8/5n2/3r4/4K3 w - - 0 1", "", "f1", "e1f1", "e1f1", "double check: a safe king step"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "", "e8", "e7e8q e7e8r e7e8b e7e8n", "e7e8q e7e8r e7e8b e7e8n", "promotion as four moves"},
        {"4k3/4p3/8/3P1P2/8/8/8/4K3 b - - 0 1", "e7e5", "e6", "d5e6 f5e6", "d5e6 f5e6", "en passant from both sides, left first"},
        {"8/4p3/8/K2P3r/8/8/8/7k b - - 0 1", "e7e5", "e6", "d5e6", "", "en passant that opens the fifth rank"},
        {"8/4p3/8/3P4/5K2/8/8/7k b - - 0 1", "e7e5", "e6", "", "d5e6", "en passant takes the checking pawn"},
        {"4k3/8/8/8/1b6/8/2R5/4K3 w - - 0 1", "", "d2", "c2d2 e1d2", "c2d2", "interposition on the check line"},
        {"4k3/8/8/8/1b6/8/2R5/4K3 w - - 0 1", "", "c4", "", "", "off the check line, not next to the king"},
        {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", "", "b3", "d2b3", "", "a pinned knight"},
        {"4k3/8/8/8/8/8/3R4/4K1r1 w - - 0 1", "", "d3", "", "", "in check by the rook: the square is off the line"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + " onto " + row.m_Target + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, *row.m_BlackMove ? 4 : 3);
        TChessboard* position = &root.Board();
        if (*row.m_BlackMove)
            position = PlayLegalText(*position, row.m_BlackMove);
        TChessboard& p = *position;
        TMove plain[MAX_MOVES], legal[MAX_MOVES];
        const int n = GenerateWhiteMovesToSquare(p, Sq(row.m_Target), plain);
        const int m = Guarded(p, row.m_Note, [&] { return GenerateLegalWhiteMovesToSquare(p, Sq(row.m_Target), legal); });
        EXPECT_EQ(ListText(plain, n), row.m_Plain);
        EXPECT_EQ(ListText(legal, m), row.m_Legal);
    }
}

TEST(MovesToSquareGenerators, WhiteAttackersAndKnightMovesByTable)
{
    const struct {
        const char* m_Fen;
        const char* m_Square;
        const char* m_Attacker;   // "" when none
        const char* m_Note;
    } rows[] = {
        {"4k3/8/8/8/8/2p5/2Kb4/8 w - - 0 1", "d2", "c2", "the king next to the square comes first, defended or not"},
        {"4k3/8/8/8/8/1n6/P1N5/4K3 w - - 0 1", "b3", "a2", "a pawn before a knight"},
        {"4k3/8/8/8/8/1n6/8/2N1K2Q w - - 0 1", "b3", "c1", "a knight before a queen"},
        {"4k3/4r3/8/8/8/5n2/4B3/4K3 w - - 0 1", "f3", "", "the pinned bishop cannot take across its pin"},
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e7", "e2", "a rook takes along its pin"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 3);
        uint8_t attacker = NoSquare;
        const bool found = FindWhiteAttackerOfSquare(root.Board(), SquareFile(Sq(row.m_Square)), SquareRank(Sq(row.m_Square)), &attacker);
        EXPECT_EQ(found, *row.m_Attacker != 0);
        if (found) {
            EXPECT_EQ(attacker, Sq(row.m_Attacker));
        }
    }
    // A knight in the corner hemmed in by its own pieces, and one pinned.
    TRootPosition hemmed("4k3/8/8/8/8/1P6/2P5/N3K3 w - - 0 1", 3);
    EXPECT_FALSE(CanWhiteKnightMove(hemmed.Board(), 0, 0));
    TRootPosition pinned("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", 3);
    EXPECT_FALSE(CanWhiteKnightMove(pinned.Board(), 4, 1));
    TRootPosition free("4k3/8/8/8/8/8/4N3/4K3 w - - 0 1", 3);
    EXPECT_TRUE(CanWhiteKnightMove(free.Board(), 4, 1));
    int f = -1, r = -1;
    EXPECT_TRUE(FindWhitePieceToMoveToSquare(free.Board(), 3, 3, &f, &r));
    EXPECT_EQ(MakeSquare(f, r), Sq("e2"));
}

// Black's moves off a line: the listed moves, in order.
TEST(MovesToSquareGenerators, BlackMovesOffALineByTable)
{
    const struct {
        const char* m_Fen;
        const char* m_Piece;
        int m_nFileStep, m_nRankStep;
        const char* m_Moves;
        const char* m_Note;
    } rows[] = {
        {"4k3/4r3/8/8/8/8/8/3KR3 b - - 0 1", "e7", 0, 1, "", "a rook pinned on its file, the file excluded"},
        {"4k3/4r3/8/8/8/8/8/3KR3 b - - 0 1", "e7", 1, 1, "e7e6 e7e5 e7e4 e7e3 e7e2 e7e1", "the same rook keeps its file up to the pinner"},
        {"4k3/2p5/8/8/8/8/8/4K3 b - - 0 1", "c7", 1, 0, "c7c6", "no double step"},
        {"4k3/8/8/8/8/8/2p5/K7 b - - 0 1", "c2", 1, 0, "c2c1", "a step onto the first rank without a kind"},
        {"8/8/8/8/8/8/R1k5/7K b - - 0 1", "c2", 0, 1, "c2b1 c2b3 c2d1 c2d3", "the king's neighbours on the checking rank stay attacked"},
        {"4k3/4n3/8/8/8/8/8/4RK2 b - - 0 1", "e7", 0, 1, "", "a pinned knight"},
        {"4k3/8/8/4n3/8/8/8/5K2 b - - 0 1", "e5", 0, 1, "e5d3 e5d7 e5c4 e5c6 e5f3 e5f7 e5g4 e5g6", "a free knight whatever the line"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 2);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int s = Sq(row.m_Piece);
        const int n = Guarded(p, row.m_Note, [&] {
            return GenerateBlackMovesAvoidingLine(p, SquareFile(s), SquareRank(s), row.m_nFileStep, row.m_nRankStep, moves);
        });
        EXPECT_EQ(ListText(moves, n), row.m_Moves);
    }
}

// The pieces on the excluded square and on the target, and the king, are
// never listed; an en-passant capture that opens the king's rank is no move.
TEST(MovesToSquareGenerators, BlackMovesAttackingASquareLeaveOutExcludedPieces)
{
    TRootPosition root("8/8/8/r7/8/3n4/1k6/6K1 b - - 0 1", 2);
    TChessboard& p = root.Board();
    TMove moves[MAX_MOVES];
    const int target = Sq("d1");
    int n = GenerateBlackMovesAttackingSquare(p, SquareFile(target), SquareRank(target), moves, Sq("d3"));
    EXPECT_EQ(ListText(moves, n), "a5a1");
    n = GenerateBlackMovesAttackingSquare(p, SquareFile(target), SquareRank(target), moves, NoSquare);
    for (int i = 0; i < n; ++i)
        EXPECT_NE(moves[i].m_nFrom, Sq("b2"));
    TRootPosition pinned("8/8/8/8/KR4pk/8/5P2/8 w - - 0 1", 3);
    TChessboard* after = PlayLegalText(pinned.Board(), "f2f4");
    const int f3 = Sq("f3");
    TMove list[MAX_MOVES];
    n = GenerateBlackMovesAttackingSquare(*after, SquareFile(Sq("e2")), SquareRank(Sq("e2")), list, NoSquare);
    for (int i = 0; i < n; ++i)
        EXPECT_NE(list[i].m_nTo, f3) << "the en-passant capture exposes the king";
}
