// Queen captures with check, lines opened onto a square and a square's sole
// black guard: hand-built positions, and the queen capture's promise (legal,
// checking, not answered by taking back) against the legal moves.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/perft.h"
#include "engine/predicates/queen_capture_tests.h"
#include "tests/engine/predicate_guard.h"
#include "tests/support/brute_force.h"
#include "tests/support/small_positions.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using test_position::Sq;

namespace {

void TrackQueen(TChessboard& b)
{
    for (int s = 0; s < 64; ++s)
        if (b.m_Squares[s] == WQ)
            b.m_nWhiteQueenSquare = static_cast<uint8_t>(s);
}

TEST(QueenCaptureTests, SafeQueenCaptureWithCheck)
{
    struct Row {
        const char* white;
        const char* black;
        const char* target;  // "-" for none
    };
    const Row rows[] = {
        {"Ka1 Qa4", "Ke8 Nb5", "b5"},                // takes with check, nothing takes back
        {"Ka1 Qa4", "Ke8 Nb5 Rb8", "-"},             // the rook takes back
        {"Ka1 Qa4 Bc6", "Ke8 Nb5", "-"},             // the first man on that ray is White
        {"Kb1 Qb4", "Ke8 Rb8", "b8"},                // a pinned queen takes her pinner along the pin
        {"Kb1 Qb4 Nd5", "Ke8 Bc8 Ne7", "e7"},        // the knight on d5 keeps the king from taking back
        {"Kb1 Qb4 Nd5", "Ke8 Rb8 Bc8 Ne7", "-"},     // pinned on the b-file, e7 is off it
    };
    TOwnedChessboard b;
    for (const Row& row : rows) {
        test_position::PlacePieces(*b, row.white, row.black);
        b->m_nMoves = 3;
        b->m_nWhiteKingChecker = -1;
        const int expected = row.target[0] == '-' ? -1 : Sq(row.target);
        EXPECT_EQ(Guarded(*b, row.white, [&] { return FindSafeQueenCaptureWithCheck(*b); }), expected)
            << row.white << " / " << row.black;
        TrackQueen(*b);
        b->m_bTrackWhitePieces = 1;
        EXPECT_EQ(FindSafeTrackedQueenCaptureWithCheck(*b), expected) << row.white << " / " << row.black;
        b->m_bTrackWhitePieces = 0;
    }
}

TEST(QueenCaptureTests, QueenCaptureOfTheChecker)
{
    TOwnedChessboard b;
    // Made up to reach the rule: the checker on e5 and the black king both
    // lie on clear lines from the queen.
    test_position::PlacePieces(*b, "Ke1 Qh5", "Kh8 Re5");
    b->m_nMoves = 3;
    b->m_nWhiteKingChecker = static_cast<int8_t>(Sq("e5"));
    EXPECT_EQ(FindSafeQueenCaptureWithCheck(*b), Sq("e5"));
    b->m_nWhiteKingChecker = 64;
    EXPECT_EQ(FindSafeQueenCaptureWithCheck(*b), -1) << "double check";
}

TEST(QueenCaptureTests, QueenCaptureKeepsItsPromise)
{
    std::mt19937 random(1813);
    int found = 0;
    for (int i = 0; i < 3000 && found < 60; ++i) {
        std::string fen = small_positions::RandomMiniFen(random);
        if (fen.find('Q') == std::string::npos)
            continue;
        TRootPosition root(fen, 3);
        TChessboard& p = root.Board();
        const int x = FindSafeQueenCaptureWithCheck(p);
        if (x < 0)
            continue;
        ++found;
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        bool kept = false;
        for (int k = 0; k < n && !kept; ++k) {
            if (moves[k].m_nTo != x || p.m_Squares[moves[k].m_nFrom] != WQ)
                continue;
            TChessboard* next = CopyToNextPly(p);
            TMove m = moves[k];
            brute::MakeLegal(*next, &m);
            if (next->m_nBlackKingChecker < 0)
                continue;
            TMove replies[MAX_MOVES];
            const int r = GenerateLegalMoves(*next, replies, MAX_MOVES);
            bool retaken = false;
            for (int j = 0; j < r; ++j)
                retaken |= replies[j].m_nTo == x;
            kept = !retaken;
        }
        EXPECT_TRUE(kept) << fen << " target " << x;
    }
    EXPECT_GT(found, 5);
}

TEST(QueenCaptureTests, DiscoveredAttackOnASquare)
{
    struct Row {
        const char* white;
        const char* black;
        const char* square;
        bool expected;
    };
    const Row cases[] = {
        {"Ka1 Rd1 Nd4", "Kh8", "d8", true},        // the knight leaves the file
        {"Ka1 Rd1", "Kh8", "d8", false},           // a direct attack does not count
        {"Ka1 Rd1 Nd4 Pd6", "Kh8", "d8", false},   // two men between
        {"Ka1 Rd1", "Kh8 Nd4", "d8", false},       // a black man between
        {"Ka1 Bb2 Pd4", "Kh8 Pd5", "h8", false},   // the pawn cannot move
        {"Ka1 Bb2 Nd4", "Kh8", "h8", true},
        {"Ka1 Bb2 Pd4", "Kh8 Pd5 Pc5", "h8", true},   // dxc5 leaves the diagonal
        {"Ka1 Bb2 Pd4", "Kh8 Pe5", "h8", false},      // the black pawn makes two men between
        {"Ka1 Qb2 Bd4 Pc5 Pe3", "Kh8", "h8", false},  // the bishop can only move along the diagonal
    };
    TOwnedChessboard b;
    for (const Row& row : cases) {
        test_position::PlacePieces(*b, row.white, row.black);
        b->m_nMoves = 3;
        b->m_nWhiteKingChecker = -1;
        EXPECT_EQ(Guarded(*b, row.white, [&] { return CanWhiteDiscoverAttackOnSquare(*b, Sq(row.square)); }),
                  row.expected)
            << row.white << " / " << row.black;
    }
}

TEST(QueenCaptureTests, DiscoveredAttackTriesTrackedRooksWithoutBishopOrQueen)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Ka1 Rd1 Nd4", "Kh8");
    b->m_nMoves = 3;
    b->m_nWhiteKingChecker = -1;
    b->m_bTrackWhitePieces = 1;
    b->m_WhiteRookSquares[0] = static_cast<uint8_t>(Sq("d1"));
    EXPECT_TRUE(CanWhiteDiscoverAttackOnSquare(*b, Sq("d8")));
    b->m_bTrackWhitePieces = 0;
}

TEST(QueenCaptureTests, SoleBlackAttacker)
{
    struct Row {
        const char* white;
        const char* black;
        const char* square;
        bool expected;
    };
    const Row rows[] = {
        {"Ka1", "Kf7", "e8", true},              // only the black king guards it
        {"Ka2 Rh1", "Ka8 Rd1", "d8", true},      // the rook on d1 guards d8 and the rook on h1 takes it
        {"Ka2", "Ka8 Rd1", "d8", false},         // nobody takes it
        {"Ka2 Rh1", "Ka8 Rd1 Nc6", "d8", false}, // two guards
        {"Ka2 Rb1", "Kh1 Rd1", "d8", true},      // the only guard is pinned
        {"Kc2", "Ka8 Rd1", "d8", true},          // the king takes on d1
        {"Kc2", "Ka8 Rd1 Bf3", "d8", false},     // d1 is covered by the bishop
    };
    TOwnedChessboard b;
    for (const Row& row : rows) {
        test_position::PlacePieces(*b, row.white, row.black);
        b->m_nMoves = 3;
        b->m_nWhiteKingChecker = -1;
        const int s = Sq(row.square);
        EXPECT_EQ(Guarded(*b, row.white,
                          [&] { return CanWhiteTakeSoleBlackAttacker(*b, SquareFile(s), SquareRank(s)); }),
                  row.expected)
            << row.white << " / " << row.black;
    }
}

TEST(QueenCaptureTests, SoleAttackerTakenEnPassant)
{
    TOwnedChessboard b;
    // The pawn has just come from d7 to d5 and alone guards c4; e5 takes it
    // en passant.
    test_position::PlacePieces(*b, "Kh1 Pe5", "Ka8 Pd5");
    TChessboard parent = *b;
    parent.m_Squares[Sq("d5")] = 0;
    parent.m_Squares[Sq("d7")] = BP;
    b->m_pParent = &parent;
    b->m_LastMove = MakeMove(Sq("d7"), Sq("d5"));
    b->m_nMoves = 3;
    b->m_nWhiteKingChecker = -1;
    EXPECT_TRUE(CanWhiteTakeSoleBlackAttacker(*b, SquareFile(Sq("c4")), SquareRank(Sq("c4"))));
    // With the white king on the 5th rank and a black rook beyond, the
    // capture would expose the king.
    test_position::PlacePieces(*b, "Kh5 Pe5", "Ka8 Pd5 Ra5");
    b->m_LastMove = MakeMove(Sq("d7"), Sq("d5"));
    EXPECT_FALSE(CanWhiteTakeSoleBlackAttacker(*b, SquareFile(Sq("c4")), SquareRank(Sq("c4"))));
    b->m_pParent = nullptr;
}

}  // namespace
