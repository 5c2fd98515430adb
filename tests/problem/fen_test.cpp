#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/chess_exception.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/validation.h"
#include "engine/runtime/search_data.h"
#include "problem/display_services.h"
#include "problem/fen.h"
#include "tests/support/fen_position.h"

namespace {


TEST(Fen, WritesTheInitialPosition)
{
    TFenPosition p("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_EQ(PositionToFenString(*p.m_Board, false), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    char buffer[100];
    EXPECT_STREQ(PositionToFen(*p.m_Board, buffer, false, 17), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 17");
    EXPECT_STREQ(PositionToFen(*p.m_Board, buffer, true, 0), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
}

TEST(Fen, WritesEnPassantAndCastlingAlongTheLine)
{
    TFenPosition p("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 9);
    const TChessboard* e4 = MakeMove(p.m_Board.get(), "e2-e4");
    ASSERT_NE(e4, nullptr);
    EXPECT_EQ(PositionToFenString(*e4, false), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    const TChessboard* e5 = MakeMove(e4, "e7-e5");
    ASSERT_NE(e5, nullptr);
    EXPECT_EQ(PositionToFenString(*e5, false), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");
    const TChessboard* nf3 = MakeMove(e5, "Ng1-f3");
    ASSERT_NE(nf3, nullptr);
    EXPECT_NE(PositionToFenString(*nf3, false).find(" b KQkq - 0 2"), std::string::npos);

    // A rook that went h1-h2 and back has lost the king side.
    TFenPosition q("4k3/8/8/8/8/8/8/R3K2R", 9);
    const TChessboard* a = MakeMove(q.m_Board.get(), "Rh1-h2");
    ASSERT_NE(a, nullptr);
    const TChessboard* b = MakeMove(a, "Ke8-d8");
    ASSERT_NE(b, nullptr);
    const TChessboard* c = MakeMove(b, "Rh2-h1");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(PositionToFenString(*c, false).find(" Q - "), std::string::npos) << PositionToFenString(*c, false);
}

TEST(Fen, ReadsPlacementsAndFlags)
{
    TOwnedChessboard board;
    bool castling = true, enPassant = false;
    try {
        ParseFen(*board, "8/8/8/8/8/8/8/8", castling, enPassant);
        FAIL();
    } catch (const ChessException& e) {
        EXPECT_EQ(e.m_Message, "Illegal number of kings.");
    }
    EXPECT_TRUE(ParseFen(*board, "k7/8/8/8/8/8/8/K7 w - - 0 1", castling, enPassant));
    EXPECT_FALSE(castling);
    EXPECT_FALSE(enPassant);
    EXPECT_TRUE(ParseFen(*board, "k7/8/8/8/8/8/8/4K2R w K - 0 1", castling, enPassant));
    EXPECT_FALSE(castling);
    EXPECT_TRUE(ParseFen(*board, "k7/8/8/8/8/8/8/4K2R w Q - 0 1", castling, enPassant));
    EXPECT_TRUE(castling);
    EXPECT_TRUE(ParseFen(*board, "k7/8/8/8/8/8/8/4K2R", castling, enPassant));
    EXPECT_FALSE(castling);
    EXPECT_FALSE(enPassant);
    EXPECT_TRUE(ParseFen(*board, "k7/8/8/8/8/8/8/K7 w - e3 0 1", castling, enPassant));
    EXPECT_TRUE(enPassant);
    EXPECT_FALSE(ParseFen(*board, "k8/8/8/8/8/8/8/K7", castling, enPassant));   // nine squares
    EXPECT_FALSE(ParseFen(*board, "k7/8/8/8/8/8/K7", castling, enPassant));     // seven ranks
    EXPECT_FALSE(ParseFen(*board, "k7/8/8/8/8/8/8/K7/8", castling, enPassant)); // nine ranks
    EXPECT_FALSE(ParseFen(*board, "{k7/8/8/8/8/8/8/K7", castling, enPassant));
    EXPECT_FALSE(ParseFen(*board, "k6/8/8/8/8/8/8/K7", castling, enPassant));   // seven squares
    EXPECT_FALSE(ParseFen(*board, "k07/8/8/8/8/8/8/K7", castling, enPassant));
    EXPECT_THROW(ParseFen(*board, "x7/8/8/8/8/8/8/K7", castling, enPassant), std::string);
    // Polish letters read as pieces.
    EXPECT_TRUE(ParseFen(*board, "k7/8/8/8/8/8/8/KHWGS3", castling, enPassant));
    EXPECT_EQ(board->m_Squares[1], WQ);
    EXPECT_EQ(board->m_Squares[4], WN);
}

// A placement with more moves for one side than a legal position has is
// refused with the count; the record position of 218 moves reads.
TEST(Fen, RefusesMoreMovesThanALegalPositionHas)
{
    TOwnedChessboard board;
    bool castling = false, enPassant = false;
    try {
        ParseFen(*board, "qqqqqqqk/q6q/q6q/q6q/q6q/q6q/PPq4q/KRqqqqqq w - - 0 1", castling, enPassant);
        FAIL();
    } catch (const ChessException& e) {
        EXPECT_EQ(e.m_Message, "Too many moves in position: Black has 261 moves (at most 218).");
    }
    EXPECT_TRUE(ParseFen(*board, "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", castling, enPassant));
}

TEST(Fen, PlacementDistance)
{
    TFenPosition p("4k3/8/8/8/8/8/8/R3K3");
    EXPECT_EQ(FenPlacementDistance(*p.m_Board, "4k3/8/8/8/8/8/8/R3K3", false), 0);
    EXPECT_EQ(FenPlacementDistance(*p.m_Board, "4k3/8/8/8/8/8/R7/4K3", false), 1);
    EXPECT_EQ(FenPlacementDistance(*p.m_Board, "3k4/8/8/8/8/8/8/3K3R", true), 1);
    EXPECT_EQ(FenPlacementDistance(*p.m_Board, "5k2/8/8/8/8/8/8/1R3K2", true), 0);  // a shift pushing no man off
    EXPECT_EQ(FenPlacementDistance(*p.m_Board, "5k2/8/8/8/8/8/8/1R3K2", false), 3);  // three men moved
}

// Random and cut texts never crash the FEN reader or the placement reader.
TEST(Fen, SurvivesRandomAndTruncatedTexts)
{
    std::mt19937 random(777);
    const std::string alphabet = "kqrbnpKQRBNPhwgs012345678/ -{}x\xA0\xC5";
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 40);
        for (int k = 0; k < length; ++k)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    const std::string full = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    for (size_t n = 0; n <= full.size(); ++n)
        texts.push_back(full.substr(0, n));
    TOwnedChessboard board;
    for (const std::string& text : texts) {
        bool castling = false, enPassant = false;
        try {
            ParseFen(*board, text.c_str(), castling, enPassant);
        } catch (const ChessException&) {
        } catch (const std::string&) {
        }
        uint8_t squares[64];
        try {
            ReadPlacementSquares(text, squares);
        } catch (const std::string&) {
        }
    }
}

}  // namespace
