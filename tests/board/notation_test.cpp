#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>
#include <string>

#include "board/chess_exception.h"
#include "board/notation.h"

namespace {

std::string Write(int from, int to, int promotion, uint8_t piece, bool capture)
{
    char buffer[8];
    return WriteMoveNotation(MakeMove(from, to, promotion), buffer, piece, capture);
}

// The text a parse failure carries, whichever type it was thrown as.
std::string ParseError(const char* text, bool white = true)
{
    TMove move;
    try {
        ParseMoveNotation(move, text, white);
    } catch (const ChessException& e) {
        return e.m_Message;
    } catch (const std::string& e) {
        return e;
    }
    return "";
}

TEST(MoveText, WritesEveryForm)
{
    struct Row {
        int from, to, promotion;
        uint8_t piece;
        bool capture;
        const char* text;
    } rows[] = {
        {12, 28, 0, WP, false, "e2-e4"},     {27, 36, 0, WP, true, "d4:e5"},    {6, 21, 0, WN, false, "Ng1-f3"},
        {4, 6, 0, WK, false, "0-0"},         {60, 58, 0, BK, false, "0-0-0"},   {52, 60, KIND_QUEEN, WP, false, "e7-e8Q"},
        {9, 0, KIND_KNIGHT, BP, true, "b2:a1N"}, {4, 4, 0, WK, false, "-"},     {4, 12, 0, WK, false, "Ke1-e2"},
        {52, 60, KIND_PAWN, WP, false, "e7-e8 "}, {3, 4, 0, 0x43, false, "Ed1-e1"}, {0, 64, 0, WR, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(Write(r.from, r.to, r.promotion, r.piece, r.capture), r.text);
    }
}

TEST(MoveText, ReadsWhatItWritesForEveryMoveShape)
{
    const uint8_t pieces[] = {WK, WQ, WR, WB, WN, WP};
    for (int from = 0; from < 64; ++from)
        for (int to = 0; to < 64; ++to)
            for (uint8_t piece : pieces) {
                if (from == to)
                    continue;
                const int promotion = piece == WP && to >= 56 ? KIND_ROOK : 0;
                const std::string text = Write(from, to, promotion, piece, to % 3 == 0);
                TMove move;
                ParseMoveNotation(move, text.c_str(), from < 32);
                if (text == "0-0" || text == "0-0-0")
                    continue;  // any king move of two files or more is written as castling
                ASSERT_EQ(move.m_nFrom, from) << text;
                ASSERT_EQ(move.m_nTo, to) << text;
                ASSERT_EQ(move.PromotionKind(), promotion) << text;
            }
}

TEST(MoveText, ReadsSeparatorsLettersAndCastling)
{
    struct Row {
        const char* text;
        bool white;
        int from, to, promotion;
    } rows[] = {
        {"Ng1-f3", true, 6, 21, 0}, {"g1-f3", true, 6, 21, 0},  {"g1:f3", true, 6, 21, 0},
        {"g1xf3", true, 6, 21, 0},  {"Zg1-f3", true, 6, 21, 0}, {"e7-e8Q", true, 52, 60, KIND_QUEEN},
        {"e7-e8q", true, 52, 60, KIND_QUEEN}, {"e7-e8s", true, 52, 60, KIND_KNIGHT}, {" e2-e4 ", true, 12, 28, 0},
        {"0-0", false, 60, 62, 0},  {"0-0", true, 4, 6, 0},     {"0-0-0", true, 4, 2, 0},
        {"0-0-0", false, 60, 58, 0}, {"Hd1-h5", true, 3, 39, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TMove move{1, 1, 1, 99};
        ParseMoveNotation(move, r.text, r.white);
        EXPECT_EQ(move.m_nFrom, r.from);
        EXPECT_EQ(move.m_nTo, r.to);
        EXPECT_EQ(move.PromotionKind(), r.promotion);
        EXPECT_EQ(move.m_nScore, 0);
    }
}

TEST(MoveText, RefusesTextsThatAreNoMove)
{
    struct Row {
        const char* text;
        const char* error;
    } rows[] = {
        {"", "Empty string"},
        {"e2e4", "Improper string length"},
        {"e2-44", "Improper full description of move"},
        {"e7-e8X", "Unknown figure letter: X"},
        {"O-O", "Unknown figure letter: O"},
        // Squares off the board and promotions other than Q, R, B, N.
        {"i2-i4", "Improper full description of move"},
        {"e9-e4", "Improper full description of move"},
        {"e2-e0", "Improper full description of move"},
        {"a0-a1", "Improper full description of move"},
        {"e7-e8K", "Improper promotion"},
        {"e7-e8P", "Improper promotion"},
        {"   ", "Improper string length"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ParseError(r.text), r.error);
    }
}

TEST(MoveText, PieceLettersAndComparisons)
{
    EXPECT_EQ(FigureLetterToCode('g'), KIND_BISHOP);
    EXPECT_EQ(FigureLetterToCode('W'), KIND_ROOK);
    EXPECT_EQ(FigureLetterToCode('H'), KIND_QUEEN);
    EXPECT_EQ(FigureLetterToCode('S'), KIND_KNIGHT);
    EXPECT_THROW(FigureLetterToCode('x'), std::string);
    TMove a{12, 28, 0x20 | KIND_QUEEN, 5}, b{12, 28, KIND_QUEEN, -3};
    EXPECT_TRUE(IsSameMove(a, b));
    b.m_nPromotion = KIND_ROOK;
    EXPECT_FALSE(IsSameMove(a, b));
    TMove low{0, 0, 0, 1}, high{0, 0, 0, -1};
    EXPECT_LT(CompareMoveKeys(low, high), 0);       // 1 < 255 unsigned
    EXPECT_GT(CompareMoveKeysSigned(low, high), 0);  // 1 > -1 signed
}

// Random and cut texts never crash the reader: each either reads a move on
// the board or throws one of the two exception types.
TEST(MoveText, SurvivesRandomAndTruncatedTexts)
{
    std::mt19937 random(12345);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHKQRNP0123456789-:x +=#\xA0\xFF";
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 9);
        for (int k = 0; k < length; ++k)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (const char* full : {"Ng1-f3", "e7-e8Q", "0-0-0", "b2:a1N"})
        for (size_t n = 0; n <= std::strlen(full); ++n)
            texts.emplace_back(full, n);
    for (const std::string& text : texts) {
        TMove move{0, 0, 0, 0};
        try {
            ParseMoveNotation(move, text.c_str(), random() & 1);
            ASSERT_LT(move.m_nFrom, 64) << text;
            ASSERT_LT(move.m_nTo, 64) << text;
            const int promotion = move.PromotionKind();
            ASSERT_TRUE(promotion == 0 || promotion == KIND_QUEEN || promotion == KIND_ROOK ||
                        promotion == KIND_BISHOP || promotion == KIND_KNIGHT)
                << text;
        } catch (const ChessException&) {
        } catch (const std::string&) {
        }
    }
}

}  // namespace
