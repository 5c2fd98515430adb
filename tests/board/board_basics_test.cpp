// The position record, small sets, validation, attack, pin and evasion tests
// on the cases their contracts single out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/chess_exception.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "board/validation.h"
#include "engine/runtime/search_data.h"

namespace {

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

TEST(Record, FreshStateAndWorkerCopies)
{
    TOwnedChessboard board;
    EXPECT_EQ(board->m_nWhiteKingFile, -1);
    EXPECT_EQ(board->m_nBlackKingRank, -1);
    EXPECT_EQ(board->m_nPass, 1);
    EXPECT_EQ(board->m_wStateFlags, STATE_FRESH);
    for (uint8_t b : board->m_BlockedSquares)
        EXPECT_EQ(b, NoSquare);
    for (uint8_t s : board->m_Squares)
        EXPECT_EQ(s, 0);
    ASSERT_NE(board->m_pSearchData, nullptr);
    EXPECT_EQ(board->m_pSearchData->m_pRootBoard, board.get());

    board->m_pSearchData->m_pPlyStack[7].m_nMoves = 42;
    TChessboard copy;
    CopyChessboardForWorker(&copy, board.get());
    ASSERT_NE(copy.m_pSearchData, board->m_pSearchData);
    EXPECT_EQ(copy.m_pSearchData->m_pRootBoard, &copy);
    EXPECT_EQ(copy.m_pSearchData->m_pPlyStack[7].m_nMoves, 42);
    for (int i = 0; i < PLY_STACK_SIZE; ++i)
        ASSERT_EQ(copy.m_pSearchData->m_pPlyStack[i].m_pSearchData, copy.m_pSearchData);
    EXPECT_EQ(board->m_pSearchData->m_pRootBoard, board.get());
    ChessboardRelease(&copy);
    EXPECT_EQ(copy.m_pSearchData, nullptr);
}

TEST(Record, MovesAreEqualByFromToAndPromotionKind)
{
    TMove a = MakeMove(12, 28, KIND_QUEEN);
    TMove b = a;
    b.m_nScore = 99;
    b.m_nPromotion |= MOVE_MARK_20 | MOVE_MARK_80;
    EXPECT_TRUE(SameMove(a, b));
    b.m_nPromotion = KIND_KNIGHT;
    EXPECT_FALSE(SameMove(a, b));
}

TEST(SmallSets, AddAllEqualsAndUniqueMoveLists)
{
    TSmallByteSet a{}, b{};
    a.Clear();
    b.Clear();
    a.Add(1);
    uint8_t* entry = a.Add(2);
    EXPECT_EQ(a.Add(2), entry);
    EXPECT_EQ(a.m_nCount, 2);
    b.Add(2);
    b.Add(1);
    EXPECT_TRUE(a.Equals(b));
    b.Clear().Add(1);
    b.Add(3);
    EXPECT_FALSE(a.Equals(b));
    TSmallByteSet empty{};
    empty.Clear();
    empty.AddAll(a);
    EXPECT_EQ(empty.m_Members[0], 1);
    EXPECT_EQ(empty.m_Members[1], 2);
    for (int v = 0; v < 40; ++v)
        a.Add(static_cast<uint8_t>(v));
    EXPECT_EQ(a.m_nCount, TSmallByteSet::Capacity);  // a full set refuses more

    TMoveList list;
    TMove m = MakeMove(1, 2);
    list.Add(m);
    m.m_nScore = 5;
    list.Add(m);
    EXPECT_EQ(list.Size(), 2u);
    TMoveList unique;
    unique.m_bUnique = 1;
    unique.Add(m);
    m.m_nScore = 7;
    unique.Add(m);
    EXPECT_EQ(unique.Size(), 1u);
}

struct TValidationCase {
    const char* m_Fen;
    const char* m_Error;  // null: valid
};

TEST(Validation, RejectsNonChessPositionsWithTheirTexts)
{
    const TValidationCase cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w", nullptr},
        {"4k2P/8/8/8/8/8/8/4K3 w", "Pawns cannot occupy 1st nor 8th line of the chessboard."},
        {"4k3/8/8/8/8/8/8/4K1p1 w", "Pawns cannot occupy 1st nor 8th line of the chessboard."},
        {"8/8/8/8/8/8/8/4K3 w", "Illegal number of kings."},
        {"4k3/8/8/8/8/8/8/3KK3 w", "Illegal number of kings."},
        {"4k2R/8/8/8/8/8/8/r3K3 w", "Both kings attacked."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Fen);
        if (c.m_Error) {
            try {
                TRootPosition root(c.m_Fen, 1);
                ADD_FAILURE() << "accepted";
            } catch (const ChessException& e) {
                EXPECT_EQ(e.m_Message, c.m_Error);
            }
        } else {
            EXPECT_NO_THROW(TRootPosition(c.m_Fen, 1));
        }
    }
}

TEST(Validation, TrackingSlotsAndSquareNames)
{
    TRootPosition sameColour("4k3/8/8/8/8/8/8/2B1KB2 w", 1);  // c1 and f1: dark and light
    EXPECT_EQ(sameColour.Board().m_bTrackWhitePieces, 1);
    TRootPosition twoDark("4k3/8/8/8/8/8/8/2B1K1B1 w", 1);     // c1 and g1: both dark
    EXPECT_EQ(twoDark.Board().m_bTrackWhitePieces, 0);
    TRootPosition twoQueens("4k3/8/8/8/8/8/8/2QQK3 w", 1);
    EXPECT_EQ(twoQueens.Board().m_bTrackWhitePieces, 0);
    TRootPosition threeRooks("4k3/8/8/8/8/8/8/RRR1K3 w", 1);
    EXPECT_EQ(threeRooks.Board().m_bTrackWhitePieces, 0);

    EXPECT_EQ(String2Square("A1"), 0);
    EXPECT_EQ(String2Square("e4x"), 28);
    EXPECT_THROW(String2Square("a9"), std::string);
    EXPECT_THROW(String2Square("i1"), std::string);
    EXPECT_THROW(String2Square(""), std::string);
}

TEST(Attacks, KingSquarePawnsAndTrackedPieces)
{
    TRootPosition root("4k3/8/8/8/8/8/8/R3K3 w", 1);
    TChessboard& p = root.Board();
    EXPECT_TRUE(IsSquareAttackedByBlack(p, 4, 7));              // the king's own square
    EXPECT_FALSE(IsSquareAttackedByBlackIgnoringKing(p, 4, 7));
    EXPECT_FALSE(IsSquareAttackedByWhite(p, 0, 0));              // a rook does not attack its own square
    EXPECT_FALSE(IsRayEndWhiteRookOrQueen(p, 7, 0, 1, 0));       // off the board at once
    TRootPosition pawns("4k3/8/8/3p4/8/8/8/4K3 w", 1);
    EXPECT_TRUE(IsSquareAttackedByBlack(pawns.Board(), 2, 3));   // c4
    EXPECT_FALSE(IsSquareAttackedByBlack(pawns.Board(), 3, 3));  // d4, straight ahead
    // With tracking on, the tracked and the scanning tests agree everywhere.
    TRootPosition mixed("r3k3/3n4/8/2B5/8/1Q6/8/R3K2R w", 1);
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ(IsSquareAttackedByWhiteEx(mixed.Board(), SquareFile(s), SquareRank(s)),
                  IsSquareAttackedByWhite(mixed.Board(), SquareFile(s), SquareRank(s)))
            << s;
}

TEST(Attacks, LeastValuablePieceSkipsMarkedEntries)
{
    TRootPosition root("4k3/8/8/8/8/2N5/1P6/R3K3 w", 1);
    const uint8_t squares[] = {static_cast<uint8_t>(Sq("a1")), static_cast<uint8_t>(Sq("b2") + 0x40),
                               static_cast<uint8_t>(Sq("c3"))};
    EXPECT_EQ(LeastValuablePiece(root.Board(), 3, squares), Sq("c3"));
    EXPECT_EQ(LeastValuablePiece(root.Board(), 0, squares), NoSquare);
}

TEST(Pins, PinnedPiecesAndEnPassantExposure)
{
    TRootPosition pin("4k3/4n3/8/8/8/8/8/3KR3 w", 1);
    EXPECT_TRUE(IsPinnedAgainstBlackKing(pin.Board(), 4, 6));
    TRootPosition blocked("4k3/4n3/8/8/4P3/8/8/3KR3 w", 1);
    EXPECT_FALSE(IsPinnedAgainstBlackKing(blocked.Board(), 4, 6));
    TRootPosition bishop("4k3/4n3/8/8/8/8/8/3KB3 w", 1);
    EXPECT_FALSE(IsPinnedAgainstBlackKing(bishop.Board(), 4, 6));
    TRootPosition rook("4r2k/8/8/8/8/8/4R3/4K3 w", 1);
    EXPECT_FALSE(IsWhitePiecePinned(rook.Board(), 4, 1));
    TRootPosition knight("k3r3/8/8/8/8/8/4N3/4K3 w", 1);
    EXPECT_TRUE(IsWhitePiecePinned(knight.Board(), 4, 1));

    // Both pawns leave the fifth rank: the rook on h5 reaches the king.
    TRootPosition rank("4k3/8/8/KPp4r/8/8/8/8 w", 1);
    EXPECT_TRUE(IsWhiteMoveExposingKing(rank.Board(), MakeMove(Sq("b5"), Sq("c6"))));
    // The captured pawn shielded the king on the long diagonal.
    TRootPosition diagonal("b3k3/8/8/3pP3/8/8/6K1/8 w", 1);
    EXPECT_TRUE(IsWhiteMoveExposingKing(diagonal.Board(), MakeMove(Sq("e5"), Sq("d6"))));
    TRootPosition discover("8/8/8/R2pP2k/8/8/8/4K3 w", 1);
    EXPECT_TRUE(DoesMoveDiscoverCheck(discover.Board(), MakeMove(Sq("e5"), Sq("d6"))));
}

std::vector<std::string> MoveTexts(const TMove* moves, int n)
{
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i)
        texts.push_back(MoveToCoordinateText(moves[i]));
    return texts;
}

TEST(Generators, KingStepsAndCastlingInOrder)
{
    TRootPosition root("4k3/8/8/8/8/8/8/R3K2R w", 1);
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteKingMoves(root.Board(), 4, 0, moves, MAX_MOVES);
    EXPECT_EQ(MoveTexts(moves, n), (std::vector<std::string>{"e1e2", "e1d2", "e1f2", "e1d1", "e1f1", "e1g1", "e1c1"}));
    TRootPosition black("r3k2r/8/8/8/8/8/8/4K3 b", 1);
    const int m = GenerateBlackKingMoves(black.Board(), 4, 7, moves, MAX_MOVES);
    EXPECT_EQ(MoveTexts(moves, m), (std::vector<std::string>{"e8e7", "e8d7", "e8f7", "e8d8", "e8f8", "e8g8", "e8c8"}));
    // After the h1 rook has left and come back, short castling is gone.
    TRootPosition line("4k3/8/8/8/8/8/8/R3K2R w", 4);
    TChessboard& p = line.Board();
    const char* steps[] = {"h1h2", "e8d8", "h2h1", "d8e8"};
    TChessboard* at = &p;
    for (const char* s : steps) {
        TMove move = MakeMove(Sq(s), Sq(s + 2));
        TChessboard* next = CopyToNextPly(*at);
        ASSERT_EQ(at->IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &move) : MakeBlackMoveForAnalysis(*next, &move, 0),
                  MOVE_MADE);
        at = next;
    }
    const int k = GenerateWhiteKingMoves(*at, 4, 0, moves, MAX_MOVES);
    const auto texts = MoveTexts(moves, k);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "e1g1"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "e1c1"), 1);
}

TEST(Generators, PromotionCapturesOfACheckingRook)
{
    TRootPosition root("1r5K/P7/8/8/8/8/8/k7 w", 1);
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteEvasions(root.Board(), moves, MAX_MOVES);
    const auto texts = MoveTexts(moves, n);
    const std::vector<std::string> tail(texts.end() - 4, texts.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"a7b8q", "a7b8r", "a7b8b", "a7b8n"}));
}

TEST(Evasions, EscapesFromChecks)
{
    struct TCase {
        const char* m_Fen;
        bool m_bEscapes;
    };
    const TCase cases[] = {
        {"R3k3/8/4K3/8/8/8/8/8 b", false},             // rook on the back rank, no flight behind the king
        {"R3k3/8/8/8/8/8/8/4K3 b", true},
        {"7k/5K2/6N1/8/8/8/8/8 b", true},              // h7 is free
        {"8/8/6Q1/4k3/1N1Pp3/2P3K1/8/8 b", true},      // only en passant takes the checking pawn
        {"8/8/6Q1/4k3/1N1Pp3/2P3K1/8/4R3 b", false},   // the e4 pawn is pinned on the e-file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Fen);
        TRootPosition root(c.m_Fen, 1);
        TChessboard& p = root.Board();
        if (std::string(c.m_Fen).find("Pp3") != std::string::npos) {
            // The white pawn has just made its double step.
            p.m_LastMove = MakeMove(Sq("d2"), Sq("d4"));
        }
        ASSERT_GE(p.m_nBlackKingChecker, 0);
        EXPECT_EQ(CanBlackKingEscapeCheck(p), c.m_bEscapes);
        TMove moves[MAX_MOVES];
        EXPECT_EQ(GenerateLegalMoves(p, moves, MAX_MOVES) > 0, c.m_bEscapes);
    }
}

TEST(LegalMoves, MovesFromOutsideAreCheckedBeforeTheyAreMade)
{
    TRootPosition root("4k3/8/8/8/8/8/8/R3K1NR w", 1);
    TMove legal;
    EXPECT_FALSE(FindLegalMove(root.Board(), MakeMove(Sq("e1"), Sq("g1")), &legal));  // g1 is occupied
    EXPECT_FALSE(FindLegalMove(root.Board(), MakeMove(Sq("a1"), Sq("h8")), &legal));  // not a rook move
    EXPECT_FALSE(FindLegalMove(root.Board(), MakeMove(Sq("d4"), Sq("d5")), &legal));  // no piece there
    EXPECT_TRUE(FindLegalMove(root.Board(), MakeMove(Sq("e1"), Sq("c1")), &legal));
}

}  // namespace
