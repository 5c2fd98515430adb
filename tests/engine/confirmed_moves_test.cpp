// White moves the register proves, the pinned piece on a line of the black
// king, square codes and candidate probes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/runtime/search_data.h"
#include "engine/search/confirmed_moves.h"
#include "registers/temporary/temporary_register.h"
#include "tests/support/solve_support.h"

namespace {

using solve_support::MakeProblem;
using solve_support::RegisterNodeProblem;
using solve_support::Uci;

TEST(RegisteredMatingMoves, NothingUnlessTheRegisterHoldsTheMate)
{
    auto problem = RegisterNodeProblem("k7/8/1K6/8/8/8/8/2R5 w", 3);
    TChessboard& P = *problem->m_pStartBoard;
    int count = -1;
    EXPECT_EQ(FindRegisteredMatingMoves(P, nullptr, &count).m_nTo, 0);
    EXPECT_EQ(count, 0);

    InsertIntoTemporaryRegister(*problem->m_TemporaryRegister, 3, P, true);
    TMoveList all;
    const TMove first = FindRegisteredMatingMoves(P, &all, &count);
    EXPECT_EQ(Uci(first), "c1c8");  // the only move that mates at once
    EXPECT_EQ(count, 1);
    EXPECT_EQ(all.Size(), 1u);

    // Too few plies left for the register: nothing.
    P.m_nMoves = 1;
    EXPECT_EQ(FindRegisteredMatingMoves(P, nullptr, &count).m_nTo, 0);
    EXPECT_EQ(count, 0);
}

// A quiet White move counts when every Black reply is a registered mate in
// the plies left after it; one unregistered reply takes it away.
TEST(RegisteredMatingMoves, EveryReplyRegistered)
{
    auto problem = RegisterNodeProblem("k7/8/2K5/8/8/8/8/1R6 w", 5);
    TChessboard& P = *problem->m_pStartBoard;
    auto& reg = *problem->m_TemporaryRegister;
    InsertIntoTemporaryRegister(reg, 5, P, true);
    const TMove quiet = MakeMove(1, 9);  // b1-b2
    TChessboard* c = CopyToNextPly(P);
    TMove played = quiet;
    ASSERT_TRUE(MakeWhiteMoveForAnalysis(*c, &played));
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(*c, replies, MAX_MOVES);
    ASSERT_GT(n, 0);
    std::vector<TChessboard> after(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        TChessboard* a = CopyToNextPly(*c);
        TMove reply = replies[i];
        ASSERT_TRUE(MakeBlackMoveForAnalysis(*a, &reply, 0));
        after[static_cast<size_t>(i)] = *a;
    }
    for (int i = 0; i + 1 < n; ++i)
        InsertIntoTemporaryRegister(reg, 3, after[static_cast<size_t>(i)], true);
    TMoveList all;
    int count = 0;
    FindRegisteredMatingMoves(P, &all, &count);
    EXPECT_FALSE(all.Contains(quiet.m_nFrom, quiet.m_nTo, 0));
    InsertIntoTemporaryRegister(reg, 3, after[static_cast<size_t>(n - 1)], true);
    FindRegisteredMatingMoves(P, &all, &count);
    EXPECT_TRUE(all.Contains(quiet.m_nFrom, quiet.m_nTo, 0));
}

TEST(PinnedBlackPiece, OnTheKingsLines)
{
    const struct {
        const char* m_sFen;
        int m_nPinner;
        int m_nPinned;
    } rows[] = {
        {"4k3/8/4n3/8/8/8/8/K3R3 w", 4, 44},   // knight on the file: pinned
        {"4k3/8/4r3/8/8/8/8/K3R3 w", 4, 0},    // a rook moves along the file
        {"4k3/8/4n3/8/4P3/8/8/K3R3 w", 4, 0},  // a white pawn blocks first
        {"4k3/8/2r5/8/B7/8/8/K7 w", 24, 42},   // a rook on the diagonal: pinned
        {"4k3/8/2b5/8/B7/8/8/K7 w", 24, 0},    // a bishop moves along it
        {"4k3/8/8/8/8/8/8/K2R4 w", 3, 0},      // not on a line of the king
        {"4k3/8/8/8/8/8/8/K3B3 w", 4, 0},      // a bishop on the file pins nothing
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_sFen);
        auto problem = MakeProblem(row.m_sFen, 2);
        EXPECT_EQ(FindPinnedBlackPieceOnKingLine(*problem->m_pStartBoard, row.m_nPinner), row.m_nPinned);
    }
}

TEST(QueenPromotion, UnansweredOrNot)
{
    const struct {
        const char* m_sFen;
        bool m_bUnanswered;
    } rows[] = {
        {"8/P7/8/8/8/8/8/4K2k w", true},     // a8=Q, far from the king, nothing takes it
        {"8/P7/1n6/8/8/8/8/4K2k w", false},  // the knight takes on a8
        {"8/P7/8/8/8/8/8/k1K5 w", true},     // a8=Q is mate
        {"8/8/8/8/8/8/8/4K2k w", false},     // nothing to promote
        {"1k6/P7/8/8/8/8/8/4K3 w", false},   // a8=Q+ next to the king, undefended: Kxa8
        {"1k6/P7/8/8/8/8/8/R3K3 w", true},   // the rook on the file defends a8
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_sFen);
        auto problem = MakeProblem(row.m_sFen, 3);
        EXPECT_EQ(HasUnansweredQueenPromotion(*problem->m_pStartBoard), row.m_bUnanswered);
    }
}

// The text of the last move: the piece from the parent, captures marked
// (also en passant), and without a parent the piece on the target square.
TEST(LastMove, TextFromTheParent)
{
    const struct {
        const char* m_sFen;
        int m_nFrom, m_nTo;
        const char* m_sText;
    } rows[] = {
        {"k7/8/8/8/8/8/8/K5N1 w", 6, 21, "Ng1-f3"},
        {"k7/8/8/3p4/4P3/8/8/K7 w", 28, 35, "e4:d5"},
        {"k7/8/8/3pP3/8/8/8/K7 w", 36, 43, "e5:d6"},  // en passant onto an empty square
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_sFen);
        auto problem = MakeProblem(row.m_sFen, 2);
        TChessboard& P = *problem->m_pStartBoard;
        TChessboard* c = CopyToNextPly(P);
        c->m_LastMove = MakeMove(row.m_nFrom, row.m_nTo);
        c->m_Squares[row.m_nTo] = c->m_Squares[row.m_nFrom];
        c->m_Squares[row.m_nFrom] = 0;
        EXPECT_EQ(LastMoveText(*c).m_sText, row.m_sText);
        // The buffer form: the whole text, or cut to fit with its NUL.
        char whole[16], cut[4];
        std::memset(cut, 'x', sizeof cut);
        EXPECT_EQ(Uci(LastMoveTextBuf(*c, whole, sizeof whole)), Uci(c->m_LastMove));
        EXPECT_STREQ(whole, row.m_sText);
        LastMoveTextBuf(*c, cut, sizeof cut);
        EXPECT_EQ(std::string(cut), std::string(row.m_sText, 3));
        LastMoveTextBuf(*c, cut, 0);  // no room: nothing written
        EXPECT_EQ(std::string(cut), std::string(row.m_sText, 3));
        c->m_pParent = nullptr;
        EXPECT_EQ(LastMoveText(*c).m_sText, std::string(row.m_sText).replace(row.m_sText[0] == 'N' ? 3 : 2, 1, "-"));
    }
}

TEST(SquareCodes, PiecesEmptyAndFixedPawn)
{
    for (int c = 0; c < 256; ++c) {
        const bool piece = (c & 0xC0) != 0 && (c & 0xC0) != 0xC0 && (c & 0x20) == 0 &&
                           (PieceKind(static_cast<uint8_t>(c)) == KIND_KING || PieceKind(static_cast<uint8_t>(c)) == KIND_PAWN ||
                            PieceKind(static_cast<uint8_t>(c)) == KIND_BISHOP || PieceKind(static_cast<uint8_t>(c)) == KIND_ROOK ||
                            PieceKind(static_cast<uint8_t>(c)) == KIND_QUEEN || PieceKind(static_cast<uint8_t>(c)) == KIND_KNIGHT);
        EXPECT_EQ(IsValidSquareCode(static_cast<uint8_t>(c)), c == 0 || c == BP_FIXED || piece) << c;
    }
}

TEST(CandidateProbes, EachPositionAndValueOnce)
{
    auto problem = MakeProblem("k7/8/1K6/8/8/8/8/2R5 w", 2);
    const TChessboard& P = *problem->m_pStartBoard;
    problem->m_mCandidateProbes.clear();
    RecordCandidateProbe(*problem, P, 3);
    RecordCandidateProbe(*problem, P, 3);
    RecordCandidateProbe(*problem, P, 5);
    EXPECT_EQ(problem->m_mCandidateProbes.size(), 2u);
}

}  // namespace
