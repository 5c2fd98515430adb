#include "board/chessboard_id.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "board/chessboard.h"

namespace {

std::string Thrown(auto f)
{
    try {
        f();
    } catch (const std::string& s) {
        return s;
    }
    return "";
}

TEST(ChessboardIdTest, EmptyBoardAndTwoKings)
{
    uint8_t board[64] = {};
    TChessboardId id;
    ChessboardIdFromBoard(id, board);
    EXPECT_EQ(id.m_nBits, 64);
    EXPECT_EQ(ToAlphanum6(id), "00000000000");

    board[0] = WK;
    board[63] = BK;
    ChessboardIdFromBoard(id, board);
    EXPECT_EQ(id.m_nBits, 72);
    EXPECT_EQ(ToAlphanum6(id), "100000000006");
}

TEST(ChessboardIdTest, TextRoundTripGivesTheSquares)
{
    const uint8_t pieces[] = {WK, BK, WP, BP, WQ, BQ, WR, BR, WB, BB, WN, BN};
    for (int seed = 0; seed < 50; ++seed) {
        uint8_t board[64] = {};
        unsigned x = 12345u + static_cast<unsigned>(seed) * 7919u;
        for (int i = 0; i < 32; ++i) {
            x = x * 1103515245u + 12345u;
            board[(x >> 8) % 64] = pieces[(x >> 20) % 12];
        }
        TChessboardId id, back;
        ChessboardIdFromBoard(id, board);
        ASSERT_TRUE(ChessboardIdFromText(back, ToAlphanum6(id).c_str()));
        uint8_t decoded[64];
        ChessboardIdToBoard(back, decoded);
        EXPECT_EQ(std::memcmp(board, decoded, 64), 0);
    }
}

TEST(ChessboardIdTest, TextOutsideTheAlphabetOrTooLongIsRefused)
{
    TChessboardId id;
    EXPECT_FALSE(ChessboardIdFromText(id, "12 4"));
    EXPECT_FALSE(ChessboardIdFromText(id, "12-4"));
    EXPECT_FALSE(ChessboardIdFromText(id, std::string(54, '1').c_str()));
    EXPECT_TRUE(ChessboardIdFromText(id, std::string(53, '1').c_str()));
    EXPECT_TRUE(ChessboardIdFromText(id, ""));
    EXPECT_EQ(id.m_nBits, 0);
}

TEST(ChessboardIdTest, FiveBitText)
{
    uint8_t ones[8];
    std::memset(ones, 0xFF, sizeof(ones));
    EXPECT_EQ(ToAlphanum5(ones, 10), "vv");
    EXPECT_EQ(ToAlphanum5(ones, 25), "vvvvf");
}

TEST(ChessboardIdTest, CaseBits)
{
    EXPECT_EQ(CaseBitsName("0123()"), "");
    EXPECT_EQ(CaseBitsName("aB"), "2");
}

TEST(ChessboardIdTest, Errors)
{
    uint8_t board[64] = {};
    board[5] = BP_FIXED;
    TChessboardId id;
    EXPECT_EQ(Thrown([&] { ChessboardIdFromBoard(id, board); }), "Unknown figure code");

    ClearChessboardId(id);
    for (int i = 0; i < 10; ++i)
        AppendIdBit(id, 0);
    uint8_t out[64];
    EXPECT_EQ(Thrown([&] { ChessboardIdToBoard(id, out); }), "Wrong chessboard id");

    ClearChessboardId(id);
    AppendIdBit(id, 1);
    for (int b = 0; b < 4; ++b)
        AppendIdBit(id, (12 >> b) & 1);
    EXPECT_EQ(Thrown([&] { ChessboardIdToBoard(id, out); }), "Unknown figure short code");

    ClearChessboardId(id);
    for (int i = 0; i < 320; ++i)
        AppendIdBit(id, 0);
    EXPECT_EQ(Thrown([&] { AppendIdBit(id, 1); }), "Exception in TChessboardId");
}

}  // namespace
