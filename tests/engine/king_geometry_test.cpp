// Line and attack geometry round the kings, by their cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "board/perft.h"
#include "board/validation.h"
#include "engine/predicates/king_geometry.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"
#include "predicate_guard.h"

using test_position::Sq;

namespace {

TEST(KingGeometry, ByTheirCases)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kh1", "Ke4");
    EXPECT_EQ(FindDiagonalNeighbourNextToBlackKing(*b, Sq("c4")), Sq("d3"));
    test_position::PlacePieces(*b, "Kh1 Ra4", "Kh8 Pc4");
    EXPECT_TRUE(DoesWhiteRookOrQueenSeeSquare(*b, 4, 3));
    test_position::PlacePieces(*b, "Kh1 Ra4", "Kh8 Pc4 Pd4");
    EXPECT_FALSE(DoesWhiteRookOrQueenSeeSquare(*b, 4, 3));
    test_position::PlacePieces(*b, "Kh8 Pb1 Nc1", "Kc2 Ra1");
    EXPECT_TRUE(DoesBlackPieceAttackWhitePieceNearBlackKing(*b, Sq("a1"))) << "the ray passes the pawn";
    EXPECT_TRUE(DoesBlackPieceAttackWhiteFigure(*b, Sq("a1")));
    EXPECT_TRUE(IsInsideRectangle(3, 3, 5, 1, 1, 5));
    EXPECT_FALSE(IsInsideRectangle(5, 3, 5, 1, 1, 5));
    test_position::PlacePieces(*b, "Ka1 Ne4 Re1", "Ke8");
    EXPECT_TRUE(HasWhiteDiscoveredCheckPiece(*b));
    test_position::PlacePieces(*b, "Ka1 Be4 Re1", "Ke8");
    EXPECT_TRUE(HasWhiteDiscoveredCheckPiece(*b)) << "a bishop cannot move along the file";
    test_position::PlacePieces(*b, "Ka1 Re4 Re1", "Ke8");
    EXPECT_FALSE(HasWhiteDiscoveredCheckPiece(*b)) << "a rook keeps the file";
    test_position::PlacePieces(*b, "Ka1 Rh8", "Kd7");
    EXPECT_TRUE(IsSquareBesideBlackKingSeenByWhiteRookOrQueen(*b, 4, 7)) << "e8 next to d7, the rook on h8 behind";
    test_position::PlacePieces(*b, "Ka1", "Kh8 Nc3");
    EXPECT_TRUE(DoesBlackPieceEyeWhiteKingZone(*b, 2, 2));
}

TEST(KingGeometry, QueenSetDownLeavesTheKingAFlight)
{
    TRootPosition root("7k/8/8/8/8/8/8/K2Q4 w - - 0 1", 1);
    TChessboard& p = root.Board();
    EXPECT_FALSE(HasBlackKingFreeSquareWithQueenOn(p, test_position::Sq("g6")));
    EXPECT_TRUE(HasBlackKingFreeSquareWithQueenOn(p, test_position::Sq("d4")));
    EXPECT_EQ(p.m_Squares[test_position::Sq("d1")], WQ);
    EXPECT_EQ(p.m_Squares[test_position::Sq("g6")], 0);
}

}  // namespace

namespace queen_setup {

// A plain reference for the queen setup record. Its free-square test, like
// the predicate's, leaves the king on its square (a square behind the king
// on the queen's line counts as free).
using plain_attacks::EmptyBetween;
using plain_attacks::WhiteAttacks;

bool KingHasFreeSquare(const uint8_t* squares, int king, int queen, int x)
{
    uint8_t sq[64];
    std::memcpy(sq, squares, 64);
    sq[queen] = 0;
    sq[x] = WQ;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(king) + df, r = SquareRank(king) + dr;
            if ((df || dr) && IsOnBoard(f, r) && !IsBlackPiece(sq[MakeSquare(f, r)]) &&
                !WhiteAttacks(sq, MakeSquare(f, r)))
                return true;
        }
    return false;
}

TQueenSetupRecord Reference(const uint8_t* sq, int king, int q, TQueenSetupRecord r)
{
    r.m_nMirrorSquare = r.m_nQueenSquare = NoSquare;
    r.m_bCleared = 0;
    const int kf = SquareFile(king), kr = SquareRank(king), qf = SquareFile(q), qr = SquareRank(q);
    if (kf == qf || kr == qr || std::abs(kf - qf) != std::abs(kr - qr))
        return r;
    const int mf = 2 * qf - kf, mr = 2 * qr - kr;
    if (!IsOnBoard(mf, mr))
        return r;
    const int m = MakeSquare(mf, mr);
    if (IsWhitePiece(sq[m]) || !EmptyBetween(sq, m, q))
        return r;
    r.m_nQueenSquare = static_cast<uint8_t>(q);
    auto keep = [&](int x) {
        return !IsWhitePiece(sq[x]) && EmptyBetween(sq, q, x) && EmptyBetween(sq, x, m) && EmptyBetween(sq, x, king) &&
               !KingHasFreeSquare(sq, king, q, x);
    };
    const int x1 = MakeSquare(kf, mr), x2 = MakeSquare(mf, kr);
    r.m_nCheckSquare1 = keep(x1) ? static_cast<uint8_t>(x1) : NoSquare;
    r.m_nCheckSquare2 = keep(x2) ? static_cast<uint8_t>(x2) : NoSquare;
    const int n = std::abs(kf - qf);
    for (int i = 1; i < n; ++i) {
        const int f = qf + (kf - qf) / n * i, rr = qr + (kr - qr) / n * i;
        const uint8_t c = sq[MakeSquare(f, rr)];
        if (!IsBlackPiece(c))
            continue;
        if (c == BR) {
            r.m_nMirrorSquare = static_cast<uint8_t>(m);
            r.m_nRookSquare = static_cast<uint8_t>(MakeSquare(f, rr));
            r.m_RookLineSquares[0] = static_cast<uint8_t>(MakeSquare(kf, rr));
            r.m_RookLineSquares[1] = static_cast<uint8_t>(MakeSquare(f, kr));
        }
        break;
    }
    if (r.m_nCheckSquare1 == NoSquare && r.m_nCheckSquare2 == NoSquare)
        r.m_nMirrorSquare = NoSquare;
    return r;
}

TQueenSetupRecord Prefilled()
{
    TQueenSetupRecord r;
    std::memset(&r, 0xAB, sizeof r);
    return r;
}

}  // namespace queen_setup

TEST(KingGeometry, QueenCheckSquaresByTheirCases)
{
    TOwnedChessboard b;
    test_position::PlacePieces(*b, "Kf7 Qf6 Rh1", "Kh8");
    TQueenSetupRecord r = queen_setup::Prefilled();
    GetQueenCheckSquaresAgainstBlackKing(*b, r, Sq("f6"));
    EXPECT_EQ(r.m_nQueenSquare, Sq("f6"));
    EXPECT_EQ(r.m_nCheckSquare1, Sq("h4")) << "h4 with the rook behind on the h-file";
    EXPECT_EQ(r.m_nCheckSquare2, Sq("d8"));
    EXPECT_EQ(r.m_nMirrorSquare, NoSquare) << "no black rook between";
    EXPECT_EQ(r.m_bCleared, 0);
    EXPECT_EQ(r.m_nCallerByte, 0xAB);

    test_position::PlacePieces(*b, "Kf7 Qf6 Rh1", "Kh8 Rg7");
    r = queen_setup::Prefilled();
    GetQueenCheckSquaresAgainstBlackKing(*b, r, Sq("f6"));
    EXPECT_EQ(r.m_nMirrorSquare, Sq("d4"));
    EXPECT_EQ(r.m_nRookSquare, Sq("g7"));
    EXPECT_EQ(r.m_RookLineSquares[0], Sq("h7"));
    EXPECT_EQ(r.m_RookLineSquares[1], Sq("g8"));

    test_position::PlacePieces(*b, "Ka1 Qc8", "Kh8");
    r = queen_setup::Prefilled();
    GetQueenCheckSquaresAgainstBlackKing(*b, r, Sq("c8"));
    EXPECT_EQ(r.m_nMirrorSquare, NoSquare);
    EXPECT_EQ(r.m_nQueenSquare, NoSquare);
    EXPECT_EQ(r.m_nCheckSquare1, 0xAB) << "a queen on the king's rank leaves the check squares";
    EXPECT_EQ(r.m_nCheckSquare2, 0xAB);
}

TEST(KingGeometry, QueenCheckSquaresEqualThePlainReference)
{
    std::mt19937 rng(20261218);
    int kept = 0;
    for (int i = 0; i < 20000; ++i) {
        TOwnedChessboard b;
        if (!test_position::PlaceRandomValidPosition(rng, *b, 2 + static_cast<int>(rng() % 7), 3))
            continue;
        uint8_t squares[64];
        std::memcpy(squares, b->m_Squares, 64);
        for (int q = 0; q < 64; ++q) {
            if (squares[q] != WQ)
                continue;
            TQueenSetupRecord r = queen_setup::Prefilled();
            predicate_guard::Guarded(*b, "GetQueenCheckSquaresAgainstBlackKing", [&] {
                GetQueenCheckSquaresAgainstBlackKing(*b, r, q);
                return 0;
            });
            const TQueenSetupRecord want = queen_setup::Reference(squares, b->BlackKingSquare(), q, queen_setup::Prefilled());
            ASSERT_EQ(std::memcmp(&r, &want, sizeof r), 0)
                << "position " << i << " queen " << q << " king " << int(b->BlackKingSquare()) << " got "
                << int(r.m_nCheckSquare1) << "," << int(r.m_nCheckSquare2) << "," << int(r.m_nMirrorSquare) << " want "
                << int(want.m_nCheckSquare1) << "," << int(want.m_nCheckSquare2) << "," << int(want.m_nMirrorSquare)
                << " pieces " << [&] {
                       std::string t;
                       for (int s = 0; s < 64; ++s)
                           if (squares[s])
                               t += std::to_string(s) + ":" + std::to_string(squares[s]) + " ";
                       return t;
                   }();
            kept += r.m_nCheckSquare1 != NoSquare && r.m_nCheckSquare1 != 0xAB;
        }
    }
    EXPECT_GT(kept, 0);
}
