#include <gtest/gtest.h>

#include <cstring>

#include "board/chess_exception.h"
#include "board/validation.h"
#include "problem/chess_problem.h"
#include "problem/fen.h"
#include "problem/options.h"
#include "problem/problem_collection.h"
#include "problem/start_position.h"

namespace {

void SetPlacement(TChessProblem& problem, const char* placement)
{
    ASSERT_TRUE(ReadPlacementSquares(placement, problem.m_pStartBoard->m_Squares));
}

std::string Placement(const TChessProblem& problem)
{
    return PositionToFenString(*problem.m_pStartBoard, true);
}

std::string StartError(const char* placement, uint16_t plies)
{
    TChessProblem problem;
    SetPlacement(problem, placement);
    try {
        ValidateStartPosition(*problem.m_pStartBoard, plies, true, nullptr);
    } catch (const ChessException& e) {
        return e.m_Message;
    }
    return "";
}

TEST(StartPosition, RefusesASideNotToMoveInCheck)
{
    EXPECT_EQ(StartError("4k3/8/8/8/8/8/8/R3K3", 3), "");
    EXPECT_EQ(StartError("4k3/8/8/8/8/8/8/4R1K1", 3), "Black king cannot be checked in the mate task starting postition.");
    EXPECT_EQ(StartError("4k3/8/8/8/8/8/8/4R1K1", 4), "");
    EXPECT_EQ(StartError("4r1k1/8/8/8/8/8/8/4K3", 4),
              "White king cannot be checked in the mate-defence task starting postition.");
    EXPECT_EQ(StartError("8/8/8/8/8/8/8/4K3", 3), "Illegal number of kings.");
}

TEST(StartPosition, CountsMaterial)
{
    TChessProblem problem;
    SetPlacement(problem, "4k3/pp6/8/8/8/8/PPP5/QR2K3");
    ValidateStartPosition(*problem.m_pStartBoard, 5, true, nullptr);
    EXPECT_EQ(problem.m_nStartPieces, 4);
    EXPECT_EQ(problem.m_nStartPawns, 5);
    EXPECT_EQ(problem.m_nStartWhitePieces, 3);
    EXPECT_EQ(problem.m_nStartWhitePawns, 3);
    EXPECT_EQ(problem.m_nStartBlackPieces, 1);
    EXPECT_EQ(problem.m_nStartBlackMen, 3);
    EXPECT_EQ(problem.m_nStartMen, 9);
    EXPECT_EQ(problem.m_pStartBoard->m_nRootMoves, 5);
}

TEST(StartPosition, ManyQueensNote)
{
    TChessProblem problem;
    SetPlacement(problem, "4k3/8/8/8/8/PPPPPPPP/P7/Q3K3");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ConfirmManyQueens(problem, false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Note: There are more than 9 queens"), std::string::npos);
    problem.m_pfnQuestion = [](const wchar_t*, const wchar_t*) { return 0; };
    EXPECT_FALSE(ConfirmManyQueens(problem, true));
    SetPlacement(problem, "4k3/8/8/8/8/PPPPPPPP/8/Q3K3");
    EXPECT_TRUE(ConfirmManyQueens(problem, true));
}

TEST(StartPosition, PromotionKey)
{
    TChessProblem problem;
    SetPlacement(problem, "P3k3/8/8/8/8/8/8/4K3");
    EXPECT_EQ(GetPromotionPositionTypeKey(*problem.m_pStartBoard), 22u);
    SetPlacement(problem, "4k3/8/8/8/8/8/8/p3K3");
    EXPECT_EQ(GetPromotionPositionTypeKey(*problem.m_pStartBoard), 24u);
    SetPlacement(problem, "P3k3/8/8/8/8/8/8/R3K3");
    EXPECT_EQ(GetPromotionPositionTypeKey(*problem.m_pStartBoard), (2u * 16 + 11) * 2);
    SetPlacement(problem, "4k3/8/8/8/8/8/8/P3K3");
    EXPECT_THROW(GetPromotionPositionTypeKey(*problem.m_pStartBoard), ChessException);
    SetPlacement(problem, "4k3/8/8/8/8/8/8/4K3");
    try {
        GetPromotionPositionTypeKey(*problem.m_pStartBoard);
        FAIL();
    } catch (const ChessException& e) {
        EXPECT_EQ(e.m_Message, "Improper number of pawns on promotion square");
    }
}

// Four quarter turns give back the position and its description; two
// colour swaps likewise.
TEST(StartPosition, TransformsRoundTrip)
{
    TChessProblem problem;
    const char* placement = "2k1r3/Qr1p4/2p1q3/Bp6/4NN1n/1P5B/1P1Q4/KR6";
    SetPlacement(problem, placement);
    problem.m_sDescription = L"Sample";
    const std::wstring expected[] = {L"Rotated 90°: Sample", L"Rotated 180°: Sample", L"Rotated 270°: Sample", L"Sample"};
    for (int turn = 0; turn < 4; ++turn) {
        RotateStartPosition(problem);
        EXPECT_EQ(problem.m_sDescription, expected[turn]);
    }
    EXPECT_EQ(Placement(problem), placement);
    SetPlacement(problem, "7k/8/8/8/8/8/8/K7");
    RotateStartPosition(problem);
    EXPECT_EQ(Placement(problem), "K7/8/8/8/8/8/8/7k");

    SetPlacement(problem, placement);
    problem.m_sDescription = L"Sample";
    SwapStartColours(problem);
    EXPECT_EQ(Placement(problem), "kr6/1p1q4/1p5b/4nn1N/bP6/2P1Q3/qR1P4/2K1R3");
    EXPECT_EQ(problem.m_sDescription, L"B&Wh.swapped: Sample");
    SwapStartColours(problem);
    EXPECT_EQ(Placement(problem), placement);

    SetPlacement(problem, "7k/8/8/8/8/8/8/K5N1");
    ShiftStartPosition(problem, 1);
    ShiftStartPosition(problem, 1);
    EXPECT_EQ(Placement(problem), "8/8/8/8/8/8/8/2K5");
    ShiftStartPosition(problem, -1);
    EXPECT_EQ(Placement(problem), "8/8/8/8/8/8/8/1K6");
    ShiftStartPosition(problem, 8);
    EXPECT_EQ(Placement(problem), "8/8/8/8/8/8/1K6/8");
}

TEST(StartPosition, OptionValues)
{
    TSmallByteSet set;
    ParseSetOfSquares(set, "a1, c3 h8");
    ASSERT_EQ(set.m_nCount, 3);
    EXPECT_EQ(set.m_Members[2], 63);
    ParseSetOfSquares(set, "a1 a1");
    EXPECT_EQ(set.m_nCount, 1);
    ParseSetOfSquares(set, "");
    EXPECT_EQ(set.m_nCount, 0);
    for (const char* bad : {"a1 ", "a1 x", "a9", "a1;b2", "1a"}) {
        SCOPED_TRACE(bad);
        try {
            ParseSetOfSquares(set, bad);
            FAIL();
        } catch (const std::string& e) {
            EXPECT_EQ(e, std::string("Error in ParseSetOfSquares: ") + bad);
        }
    }
    // More squares than a set holds are refused, not dropped.
    std::string many;
    for (int s = 0; s < 24; ++s)
        many += std::string(1, static_cast<char>('a' + s % 8)) + std::string(1, static_cast<char>('1' + s / 8)) + " ";
    many.pop_back();
    EXPECT_THROW(ParseSetOfSquares(set, many), std::string);
    EXPECT_EQ(HeuristicBitByName("sh_keyline"), 0x1000);
    EXPECT_EQ(HeuristicBitByName("SH_ZUGZWANG"), 0x80000000LL);
    EXPECT_EQ(HeuristicBitByName("SH_NOSUCHNAME"), -1);
}

}  // namespace

namespace {

TEST(StartPosition, FindsAnotherProblemWithTheSamePosition)
{
    TProblemMap saved;
    saved.swap(TheProblemCollection.m_Problems);
    for (int number : {3, 5, 8}) {
        auto problem = std::make_unique<TChessProblem>();
        SetPlacement(*problem, number == 5 ? "4k3/8/8/8/8/8/8/R3K3" : "4k3/8/8/8/8/8/8/Q3K3");
        problem->SetMateInN(number);
        problem->m_sDescription = L"No. " + std::to_wstring(number);
        TheProblemCollection.m_Problems[number] = std::move(problem);
    }
    EXPECT_EQ(DuplicatePositionText(8), L"3. #3 No. 3");
    EXPECT_EQ(DuplicatePositionText(3), L"8. #8 No. 8");
    EXPECT_EQ(DuplicatePositionText(5), L"");
    saved.swap(TheProblemCollection.m_Problems);
}

}  // namespace
