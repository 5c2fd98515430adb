#include "board/attack_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_position.h"

namespace {

using test_position::PlacePieces;
using test_position::Sq;

using TList = uint8_t (*)(const TChessboard&, int, int, uint8_t*);
using TFinder = bool (*)(const TChessboard&, int, int, uint8_t*);

std::vector<int> List(TList list, const TChessboard& b, const char* target)
{
    uint8_t buffer[MAX_ATTACKERS];
    const int s = Sq(target);
    const int n = list(b, SquareFile(s), SquareRank(s), buffer);
    return std::vector<int>(buffer, buffer + n);
}

int Find(TFinder finder, const TChessboard& b, const char* target)
{
    uint8_t out = 0xEE;
    const int s = Sq(target);
    const bool found = finder(b, SquareFile(s), SquareRank(s), &out);
    EXPECT_EQ(found, out != 0xEE);
    return found ? out : -1;
}

struct AttackLists : ::testing::Test {
    TOwnedChessboard board{false};
    TChessboard& b() { return *board; }
};

TEST_F(AttackLists, WorkedExampleWhite)
{
    PlacePieces(b(), "Ke5 Pc3 Pe3 Bb2 Ba7 Qa1 Qb6 Nf3 Nb5 Rd2 Rd1", "Kh8 Re1 Rb4 Pd5");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "d4"),
              (std::vector<int>{0x24, 0x12, 0x89, 0x80, 0x54, 0x15, 0x21, 0x29, 0xB0, 0x0B, 0x83}));
    EXPECT_EQ(List(ListDirectWhiteAttackers, b(), "d4"), (std::vector<int>{0x24, 0x12, 0x54, 0x15, 0x21, 0x29, 0x0B}));
    EXPECT_EQ(List(ListUnpinnedWhiteAttackers, b(), "d4"),
              (std::vector<int>{0x24, 0x12, 0x89, 0x80, 0x15, 0x21, 0x29, 0xB0, 0x0B, 0x83}));
    EXPECT_EQ(List(ListDirectUnpinnedWhiteAttackersExceptKing, b(), "d4"),
              (std::vector<int>{0x12, 0x15, 0x21, 0x29, 0x0B}));
    EXPECT_EQ(List(ListWhiteAttackersExceptKing, b(), "d4"),
              (std::vector<int>{0x12, 0x89, 0x80, 0x54, 0x15, 0x21, 0x29, 0xB0, 0x0B, 0x83}));
    EXPECT_EQ(List(ListDirectWhiteAttackersExceptKing, b(), "d4"), (std::vector<int>{0x12, 0x54, 0x15, 0x21, 0x29, 0x0B}));
    EXPECT_EQ(List(ListUnpinnedWhiteAttackersExceptKing, b(), "d4"),
              (std::vector<int>{0x12, 0x89, 0x80, 0x15, 0x21, 0x29, 0xB0, 0x0B, 0x83}));
    EXPECT_EQ(List(ListDirectUnpinnedWhiteAttackers, b(), "d4"), (std::vector<int>{0x24, 0x12, 0x15, 0x21, 0x29, 0x0B}));
    // Tracked knights come in slot order.
    b().m_bTrackWhitePieces = 1;
    b().m_WhiteKnightSquares[0] = Sq("b5");
    b().m_WhiteKnightSquares[1] = Sq("f3");
    EXPECT_EQ(List(ListDirectUnpinnedWhiteAttackersExceptKing, b(), "d4"),
              (std::vector<int>{0x12, 0x21, 0x15, 0x29, 0x0B}));
}

TEST_F(AttackLists, WorkedExampleBlackDiagonalOrder)
{
    PlacePieces(b(), "Kh1", "Ka8 Qg7 Qc3 Bc7 Bg3");
    EXPECT_EQ(List(ListBlackAttackersOfSquare, b(), "e5"), (std::vector<int>{0x36, 0x32, 0x16, 0x12}));
    PlacePieces(b(), "Kh1 Qg7 Qc3 Bc7 Bg3", "Ka8");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "e5"), (std::vector<int>{0x36, 0x16, 0x32, 0x12}));
}

TEST_F(AttackLists, MembersAreTheFullListLessTheirEntries)
{
    PlacePieces(b(), "Ke5 Pc3 Pe3 Bb2 Ba7 Qa1 Qb6 Nf3 Nb5 Rd2 Rd1", "Kd6 Re1 Rb4 Pd5 Bc5 Qa8 Nb3 Pf6 Rh4 Rh5");
    struct Row {
        TList full, member;
        bool king, pinned, batteries;
    };
    const Row rows[] = {
        {ListWhiteAttackersOfSquare, ListWhiteAttackersExceptKing, false, true, true},
        {ListWhiteAttackersOfSquare, ListDirectWhiteAttackers, true, true, false},
        {ListWhiteAttackersOfSquare, ListDirectWhiteAttackersExceptKing, false, true, false},
        {ListWhiteAttackersOfSquare, ListUnpinnedWhiteAttackers, true, false, true},
        {ListWhiteAttackersOfSquare, ListUnpinnedWhiteAttackersExceptKing, false, false, true},
        {ListWhiteAttackersOfSquare, ListDirectUnpinnedWhiteAttackers, true, false, false},
        {ListWhiteAttackersOfSquare, ListDirectUnpinnedWhiteAttackersExceptKing, false, false, false},
        {ListBlackAttackersOfSquare, ListBlackAttackersExceptKing, false, true, true},
        {ListBlackAttackersOfSquare, ListDirectBlackAttackers, true, true, false},
        {ListBlackAttackersOfSquare, ListDirectBlackAttackersExceptKing, false, true, false},
        {ListBlackAttackersOfSquare, ListUnpinnedBlackAttackers, true, false, true},
        {ListBlackAttackersOfSquare, ListUnpinnedBlackAttackersExceptKing, false, false, true},
        {ListBlackAttackersOfSquare, ListDirectUnpinnedBlackAttackers, true, false, false},
        {ListBlackAttackersOfSquare, ListDirectUnpinnedBlackAttackersExceptKing, false, false, false},
    };
    for (int sq = 0; sq < 64; ++sq) {
        const char name[3] = {static_cast<char>('a' + SquareFile(sq)), static_cast<char>('1' + SquareRank(sq)), 0};
        for (const Row& row : rows) {
            const bool white = row.full == ListWhiteAttackersOfSquare;
            const int king = white ? b().WhiteKingSquare() : b().BlackKingSquare();
            std::vector<int> expected;
            for (int e : List(row.full, b(), name)) {
                if (!row.king && e == king)
                    continue;
                if (!row.pinned && (e & ATTACKER_PINNED))
                    continue;
                if (!row.batteries && (e & ATTACKER_BATTERY))
                    continue;
                expected.push_back(e);
            }
            // A pinned front piece left out does not stop the battery behind it.
            if (!row.pinned && row.batteries)
                continue;
            EXPECT_EQ(List(row.member, b(), name), expected) << name;
        }
    }
}

TEST_F(AttackLists, EdgeCases)
{
    // King on its own square and next to the target.
    PlacePieces(b(), "Ke4", "Ka8");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "e4"), (std::vector<int>{Sq("e4")}));
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "f5"), (std::vector<int>{Sq("e4")}));
    // No pawns for the first two ranks; on file a only the b-pawn.
    PlacePieces(b(), "Kh1 Pa1 Pb1 Pb3", "Kh8 Pa7 Pb8 Pb6");
    EXPECT_TRUE(List(ListWhiteAttackersOfSquare, b(), "a2").empty());
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "a4"), (std::vector<int>{Sq("b3")}));
    EXPECT_TRUE(List(ListBlackAttackersOfSquare, b(), "a7").empty());
    EXPECT_EQ(List(ListBlackAttackersOfSquare, b(), "a5"), (std::vector<int>{Sq("b6")}));
    // A rook behind the king on a file is listed by none.
    PlacePieces(b(), "Ke2 Re1", "Ka8");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "e3"), (std::vector<int>{Sq("e2")}));
    EXPECT_TRUE(List(ListWhiteAttackersExceptKing, b(), "e3").empty());
    // A black piece between two white rooks: only the nearer rook.
    PlacePieces(b(), "Kh1 Re2 Re4", "Ka8 Ne3");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "e6"), (std::vector<int>{Sq("e4")}));
    // Pinned bishop: on its pin line not flagged, off it flagged or left out.
    PlacePieces(b(), "Kb2 Bd4", "Ka8 Bg7");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "g7"), (std::vector<int>{Sq("d4")}));
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "c5"), (std::vector<int>{Sq("d4") | 0x40}));
    EXPECT_TRUE(List(ListUnpinnedWhiteAttackers, b(), "c5").empty());
    // A pinned knight is flagged for every target.
    PlacePieces(b(), "Ke1 Ne2", "Ka8 Re8");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "c3"), (std::vector<int>{Sq("e2") | 0x40}));
    // Two white line pieces on one diagonal towards the target, the nearer
    // one first, the one behind as a battery piece.
    PlacePieces(b(), "Kb1 Qf5 Bd3", "Ka8 Bh7");
    EXPECT_EQ(List(ListUnpinnedWhiteAttackersExceptKing, b(), "c2"), (std::vector<int>{Sq("d3"), Sq("f5") | 0x80}));
    // A bishop pinned on its diagonal, target off the diagonal.
    PlacePieces(b(), "Kc1 Bd2", "Ka8 Bg5");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "c3"), (std::vector<int>{Sq("d2") | 0x40}));
    // Pinned front piece with a battery piece behind it on the target's ray:
    // king a7, bishop c5 pinned by rook h5? rook pins along the rank: a7 is
    // not on rank 5. Put the king on a5: a5 . c5 (bishop) . . . . h5 (rook).
    PlacePieces(b(), "Ka5 Bc5 Qb6", "Kh8 Rh5");
    // Target d4: rays from d4 NW: c5 bishop (pinned, left out), b6 queen (battery), a7.
    EXPECT_EQ(List(ListUnpinnedWhiteAttackers, b(), "d4"), (std::vector<int>{Sq("b6") | 0x80}));
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "d4"), (std::vector<int>{Sq("c5") | 0x40, Sq("b6") | 0x80}));
    // A colour without rooks and queens returns before the straight lines.
    PlacePieces(b(), "Kh1 Bb2", "Ka8");
    EXPECT_TRUE(List(ListWhiteAttackersOfSquare, b(), "b5").empty());
    // The target's content is not looked at.
    PlacePieces(b(), "Kh1 Rb2 Nb4", "Ka8");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "b4"), (std::vector<int>{Sq("b2")}));
}

TEST_F(AttackLists, TrackedKnights)
{
    PlacePieces(b(), "Kh1 Nc3 Ne3", "Ka8");
    b().m_bTrackWhitePieces = 1;
    b().m_WhiteKnightSquares[0] = Sq("e3");
    b().m_WhiteKnightSquares[1] = Sq("c3");
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "d5"), (std::vector<int>{Sq("e3"), Sq("c3")}));
    b().m_nWhiteKnights = 1;  // only the first slot is looked at
    EXPECT_EQ(List(ListWhiteAttackersOfSquare, b(), "d5"), (std::vector<int>{Sq("e3")}));
    b().m_bTrackWhitePieces = 0;
}

TEST_F(AttackLists, FinderOrder)
{
    PlacePieces(b(), "Kh1", "Ka8 Qg7 Qc3 Bc7 Bg3");
    for (TFinder f : {FindBlackAttacker, FindBlackAttackerExceptKing, FindUnpinnedBlackAttacker,
                      FindUnpinnedBlackAttackerExceptKing})
        EXPECT_EQ(Find(f, b(), "e5"), 0x36);
    b().m_Squares[Sq("g7")] = 0;
    test_position::Derive(b());
    EXPECT_EQ(Find(FindBlackAttacker, b(), "e5"), 0x32);
    PlacePieces(b(), "Ka8 Qc3 Bc7 Bg3", "Kh1");
    for (TFinder f : {FindWhiteAttacker, FindWhiteAttackerExceptKing, FindUnpinnedWhiteAttackerExceptKing})
        EXPECT_EQ(Find(f, b(), "e5"), 0x16);
    // A knight beats a queen.
    PlacePieces(b(), "Kh1 Qd1 Nf3", "Ka8");
    EXPECT_EQ(Find(FindWhiteAttacker, b(), "d4"), Sq("f3"));
    // Pinned black bishop: on the pin line unflagged, off it flagged or passed over.
    PlacePieces(b(), "Kh1 Bb2", "Kg7 Bf6 Re4");
    EXPECT_EQ(Find(FindBlackAttacker, b(), "b2"), Sq("f6"));
    EXPECT_EQ(Find(FindUnpinnedBlackAttackerExceptKing, b(), "b2"), Sq("f6"));
    EXPECT_EQ(Find(FindBlackAttacker, b(), "e7"), Sq("f6") | 0x40);
    EXPECT_EQ(Find(FindUnpinnedBlackAttackerExceptKing, b(), "e7"), Sq("e4"));
    // Passed over, the pinned bishop still shields the square behind it.
    PlacePieces(b(), "Kh1 Bb2", "Kg7 Bf6 Qg5");
    EXPECT_EQ(Find(FindUnpinnedBlackAttackerExceptKing, b(), "e7"), -1);
    // Pinned white knight: flagged, or passed over for the next knight.
    PlacePieces(b(), "Ke1 Ne2 Nd5", "Ka8 Re8");
    EXPECT_EQ(Find(FindWhiteAttacker, b(), "c3"), Sq("e2") | 0x40);
    EXPECT_EQ(Find(FindUnpinnedWhiteAttackerExceptKing, b(), "c3"), Sq("d5"));
    // The king on the asked square; no attacker leaves the byte alone.
    EXPECT_EQ(Find(FindWhiteAttacker, b(), "e1"), Sq("e1"));
    EXPECT_EQ(Find(FindWhiteAttackerExceptKing, b(), "h8"), -1);
}

}  // namespace
