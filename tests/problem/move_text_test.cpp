// Reading the moves the user types or pastes: short and long notation,
// ambiguity, promotion letters, and the check of moves stored with variants.
#include <gtest/gtest.h>

#include <string>

#include "problem/display_services.h"
#include "problem/move_text.h"
#include "tests/support/fen_position.h"

namespace {

// The long text of the last move of a position made by MakeMove, or "refused".
std::string Played(const char* fen, const char* text, uint16_t plies = 9)
{
    TFenPosition p(fen, plies);
    const TChessboard* after = MakeMove(p.m_Board.get(), text);
    if (!after)
        return "refused";
    const TMove& m = after->m_LastMove;
    std::string out{static_cast<char>('a' + SquareFile(m.m_nFrom)), static_cast<char>('1' + SquareRank(m.m_nFrom)),
                    static_cast<char>('a' + SquareFile(m.m_nTo)), static_cast<char>('1' + SquareRank(m.m_nTo))};
    if (m.m_nPromotion & 0x1F)
        out += "=" + std::to_string(m.m_nPromotion & 0x1F);
    return out;
}

const char* Initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

}  // namespace

TEST(MoveText, ShortAndLongTextsOfTheSameMove)
{
    const struct {
        const char* fen;
        const char* text;
        const char* played;
    } cases[] = {
        {Initial, "e2e4", "e2e4"},  // short reader: pawn to e4, hint 2
        {Initial, "e2-e4", "e2e4"},
        {Initial, "e4", "e2e4"},
        {Initial, "Nf3", "g1f3"},
        {Initial, "Ng1-f3", "g1f3"},
        {Initial, "e2-e5", "refused"},
        {Initial, "Nf4", "refused"},
        {Initial, "Qd1-d3", "refused"},  // the d-pawn stands between
        // Two knights reach d2: a hint is needed.
        {"4k3/8/8/8/8/8/8/1N2KN2", "Nd2", "refused"},
        {"4k3/8/8/8/8/8/8/1N2KN2", "Nbd2", "b1d2"},
        {"4k3/8/8/8/8/8/8/1N2KN2", "Nb1-d2", "b1d2"},
        // White pawns on c4 and e4, a black piece on d5: a capture without
        // the file is ambiguous, with both squares it is not.
        {"4k3/8/8/3n4/2P1P3/8/8/4K3", "exd5", "refused"},
        {"4k3/8/8/3n4/2P1P3/8/8/4K3", "ed5", "refused"},
        {"4k3/8/8/3n4/2P1P3/8/8/4K3", "e4-d5", "e4d5"},
        {"4k3/8/8/3n4/2P1P3/8/8/4K3", "e4:d5", "e4d5"},
        {"4k3/8/8/3n4/2P1P3/8/8/4K3", "N:d2", "refused"},  // no white knight
        {"4k3/8/8/3n4/8/8/8/1N2K3", "N:d2", "b1d2"},  // the tolerant reader does not insist on the capture
        {"4k3/8/8/3n4/8/8/8/1N2K3", "Nb:d2", "refused"},   // ':' third: a long text whose squares do not parse
        // Promotion needs its letter, written without "=".
        {"8/4P3/8/8/8/8/8/k3K3", "e7-e8Q", "e7e8=12"},
        {"8/4P3/8/8/8/8/8/k3K3", "e7-e8", "refused"},
        {"8/4P3/8/8/8/8/8/k3K3", "e7-e8=Q", "refused"},
        {"8/4P3/8/8/8/8/8/k3K3", "e8Q", "e7e8=12"},
        {"4k3/8/8/8/8/8/8/4K2R", "0-0+", "refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Played(c.fen, c.text), c.played) << c.fen << " " << c.text;
}

TEST(MoveText, NoMoveWithoutPliesLeft)
{
    EXPECT_EQ(Played(Initial, "e2-e4", 0), "refused");
}

TEST(MoveText, ShortTextsBecomeLongOnes)
{
    TFenPosition p("4k3/8/8/8/8/8/8/1N2KN2", 9);
    EXPECT_THROW(ParseMove(*p.m_Board, "N1d2"), std::string) << "both knights stand on the first rank";
    EXPECT_EQ(ParseMove(*p.m_Board, "Nfd2").value_or("-"), "Nf1-d2");
    EXPECT_FALSE(ParseMove(*p.m_Board, "Nb1-d2").has_value()) << "long already";
    EXPECT_THROW(ParseMove(*p.m_Board, "Zd2"), std::string);
    EXPECT_THROW(FindPosFrom(*p.m_Board, KIND_KNIGHT, MakeSquare(3, 1), ' '), std::string);
    EXPECT_EQ(FindPosFrom(*p.m_Board, KIND_KNIGHT, MakeSquare(3, 1), 'b'), MakeSquare(1, 0));
}

TEST(MoveText, StoredVariantMovesAreCheckedBeforeAnyWalk)
{
    // A queen on c1 may stand for a bishop's move along a clear diagonal.
    TFenPosition p("4k3/8/8/8/8/8/8/2Q1K3", 9);
    const auto check = [&](int from, int to, const char* text) {
        return CheckStoredVariantMove(*p.m_Board, static_cast<uint8_t>(from), static_cast<uint8_t>(to), text);
    };
    const int c1 = MakeSquare(2, 0);
    EXPECT_TRUE(check(c1, MakeSquare(7, 5), "Bc1-h6"));
    EXPECT_TRUE(check(c1, MakeSquare(2, 7), "Qc1-c8"));
    EXPECT_FALSE(check(c1, MakeSquare(4, 0), "Qc1-e1")) << "own king on e1";
    // Neither a knight's jump nor a line: refused, not walked off the board.
    EXPECT_FALSE(check(c1, MakeSquare(5, 1), "Qc1-f2"));
    EXPECT_FALSE(check(c1, MakeSquare(7, 7), "Qc1-h8"));
    EXPECT_FALSE(check(c1, MakeSquare(3, 2), "Nc1-d3")) << "a queen is no knight";
    EXPECT_FALSE(check(c1, 64, "Qc1-c8"));
    EXPECT_FALSE(check(200, MakeSquare(2, 7), "Qc1-c8"));
}
