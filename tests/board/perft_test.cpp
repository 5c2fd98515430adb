// Move generation against published perft counts, and the incremental
// fields of the position record against a recount at every node.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/predicates/mate_tests.h"
#include "board/notation.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "board/validation.h"
#include "problem/fen.h"
#include "tests/support/board_text.h"
#include "tests/support/test_data.h"

namespace {

using test_data::ReadPerftRows;
using test_data::TPerftRow;

// Black to move has no legal move.
bool BlackHasNoMove(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    return GenerateLegalMoves(p, moves, MAX_MOVES) == 0;
}

void CheckNode(TChessboard& p, const std::string& fen)
{
    TChessboard fresh;
    std::memcpy(static_cast<void*>(&fresh), &p, sizeof fresh);
    ASSERT_TRUE(ValidatePositionQuiet(fresh, false)) << fen << " after " << board_text::DescribeLine(p);
    SCOPED_TRACE(fen + " after " + board_text::DescribeLine(p));
    EXPECT_EQ(p.m_nWhiteQueens, fresh.m_nWhiteQueens);
    EXPECT_EQ(p.m_nBlackQueens, fresh.m_nBlackQueens);
    EXPECT_EQ(p.m_nWhiteRooks, fresh.m_nWhiteRooks);
    EXPECT_EQ(p.m_nBlackRooks, fresh.m_nBlackRooks);
    EXPECT_EQ(p.m_nWhiteBishops, fresh.m_nWhiteBishops);
    EXPECT_EQ(p.m_nBlackBishops, fresh.m_nBlackBishops);
    EXPECT_EQ(p.m_nWhiteKnights, fresh.m_nWhiteKnights);
    EXPECT_EQ(p.m_nBlackKnights, fresh.m_nBlackKnights);
    EXPECT_EQ(p.m_nWhitePawns, fresh.m_nWhitePawns);
    EXPECT_EQ(p.m_nBlackPawns, fresh.m_nBlackPawns);
    EXPECT_EQ(p.WhiteKingSquare(), fresh.WhiteKingSquare());
    EXPECT_EQ(p.BlackKingSquare(), fresh.BlackKingSquare());
    EXPECT_EQ(p.BlackEdgeDistance(), fresh.BlackEdgeDistance());
    // The side that has just moved gives the check; the other field is clear.
    if (p.IsWhiteToMove()) {
        EXPECT_EQ(p.m_nWhiteKingChecker < 0 ? -1 : p.m_nWhiteKingChecker,
                  fresh.m_nWhiteKingChecker < 0 ? -1 : fresh.m_nWhiteKingChecker);
        EXPECT_LT(fresh.m_nBlackKingChecker, 0);
    } else {
        EXPECT_EQ(p.m_nBlackKingChecker < 0 ? -1 : p.m_nBlackKingChecker,
                  fresh.m_nBlackKingChecker < 0 ? -1 : fresh.m_nBlackKingChecker);
        EXPECT_LT(fresh.m_nWhiteKingChecker, 0);
    }
    // Tracking slots, while on, name the pieces' squares.
    if (p.m_bTrackWhitePieces) {
        ASSERT_TRUE(fresh.m_bTrackWhitePieces);
        auto sameSlots = [](const uint8_t* a, const uint8_t* b, int count) {
            if (count == 1)
                return a[0] == b[0];
            if (count == 2)
                return (a[0] == b[0] && a[1] == b[1]) || (a[0] == b[1] && a[1] == b[0]);
            return true;
        };
        EXPECT_TRUE(sameSlots(p.m_WhiteRookSquares, fresh.m_WhiteRookSquares, fresh.m_nWhiteRooks));
        EXPECT_TRUE(sameSlots(p.m_WhiteBishopSquares, fresh.m_WhiteBishopSquares, fresh.m_nWhiteBishops));
        EXPECT_TRUE(sameSlots(p.m_WhiteKnightSquares, fresh.m_WhiteKnightSquares, fresh.m_nWhiteKnights));
        if (fresh.m_nWhiteQueens == 1) {
            EXPECT_EQ(p.m_nWhiteQueenSquare, fresh.m_nWhiteQueenSquare);
        }
    }
    if (!p.IsWhiteToMove() && p.m_nBlackKingChecker >= 0) {
        EXPECT_EQ(CanBlackKingEscapeCheck(p), !BlackHasNoMove(p));
    }
}

// Every legal move reads back from its text; the position reads back from
// its FEN.
void CheckTexts(TChessboard& p, const TMove* moves, int n)
{
    for (int i = 0; i < n; ++i) {
        char text[16];
        const uint8_t piece = p.m_Squares[moves[i].m_nFrom];
        const bool capture = p.m_Squares[moves[i].m_nTo] != 0;
        WriteMoveNotation(moves[i], text, piece, capture ? 1 : 0);
        TMove read{};
        ParseMoveNotation(read, text, p.IsWhiteToMove() ? 1 : 0);
        EXPECT_TRUE(SameMove(read, moves[i])) << text;
    }
    const std::string fen = PositionToFenString(p, false);
    TOwnedChessboard copy;
    bool castlingNotListed = false, enPassantGiven = false;
    ASSERT_TRUE(ParseFen(*copy, fen.c_str(), castlingNotListed, enPassantGiven)) << fen;
    EXPECT_EQ(std::memcmp(copy->m_Squares, p.m_Squares, 64), 0) << fen;
    EXPECT_EQ(PositionToFenString(*copy, true), PositionToFenString(p, true));
}

void WalkTree(TChessboard& p, int depth, const std::string& fen)
{
    CheckNode(p, fen);
    if (depth == 0 || ::testing::Test::HasFailure())
        return;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    CheckTexts(p, moves, n);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        const uint8_t made = p.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &moves[i])
                                               : MakeBlackMoveForAnalysis(*next, &moves[i], 0);
        ASSERT_EQ(made, MOVE_MADE);
        WalkTree(*next, depth - 1, fen);
    }
}

class PerftRows : public ::testing::TestWithParam<TPerftRow> {};

TEST_P(PerftRows, MatchesPublishedCount)
{
    const TPerftRow& row = GetParam();
    TRootPosition root(row.m_Fen, row.m_nDepth);
    EXPECT_EQ(Perft(root.Board(), row.m_nDepth), row.m_nNodes) << row.m_Fen;
}

INSTANTIATE_TEST_SUITE_P(Published, PerftRows, ::testing::ValuesIn(test_data::PerftRowsUpTo(10'000'000)),
                         [](const auto& info) { return test_data::PerftRowName(info.param); });

class PerftTrees : public ::testing::TestWithParam<std::string> {};

TEST_P(PerftTrees, IncrementalFieldsEscapesAndTextsHoldAtEveryNode)
{
    TRootPosition root(GetParam(), 3);
    WalkTree(root.Board(), 3, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Published, PerftTrees, ::testing::ValuesIn(test_data::PerftFens()));

}  // namespace
