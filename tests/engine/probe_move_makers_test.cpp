// The makers of the register probes: no search refusal beyond the rules of
// chess and the material that can no longer mate, at every depth.
#include <cstring>

#include <gtest/gtest.h>

#include "board/perft.h"
#include "engine/runtime/search_move_makers.h"

namespace {

int Sq(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

struct TMade {
    uint8_t m_nProbe;
    uint8_t m_nSearch;
};

TMade MakeBoth(const char* fen, int plies, const char* from, const char* to, uint8_t trust = 0)
{
    TRootPosition root(fen, plies);
    TChessboard& p = root.Board();
    p.m_nMoves = static_cast<uint16_t>(plies);
    TMove a = MakeMove(Sq(from), Sq(to)), b = a;
    TChessboard* probe = CopyToNextPly(p);
    const bool white = p.IsWhiteToMove();
    const uint8_t byProbe = white ? MakeWhiteMoveForProbe(*probe, &a) : MakeBlackMoveForProbe(*probe, &a, trust);
    TChessboard* search = CopyToNextPly(p);
    const uint8_t bySearch = white ? MakeWhiteMove(*search, &b) : MakeBlackMove(*search, &b, trust);
    return {byProbe, bySearch};
}

}  // namespace

TEST(ProbeMoveMakers, MaterialRulesAtEveryDepth)
{
    struct TRow {
        const char* m_sFen;
        int m_nPlies;
        const char* m_sFrom;
        const char* m_sTo;
        uint8_t m_nProbe;
        uint8_t m_nSearch;
    };
    const TRow rows[] = {
        // Bxd2 leaves two dark bishops against a bare king: the search
        // refuses it, the probe makes it.
        {"7k/8/8/8/8/4B3/3n4/2B1K3 w - - 0 1", 3, "c1", "d2", MOVE_MADE, MOVE_REFUSED},
        // Kxe2 leaves two knights against a bare king with one ply left: no
        // mate in one, so no mate; the search leaves such shallow nodes alone.
        {"8/8/8/8/N7/N4k2/4P3/7K b - - 0 1", 2, "f3", "e2", MOVE_NO_MATE_LEFT, MOVE_MADE},
        // A white pawn keeps the knights' chances.
        {"8/8/8/8/N7/N4k2/4P2P/7K b - - 0 1", 2, "f3", "e2", MOVE_MADE, MOVE_MADE},
        // King and pawn against king: the probe applies no draw rule.
        {"8/8/8/8/8/5k2/4P2P/K7 b - - 0 1", 4, "f3", "e2", MOVE_MADE, MOVE_MADE},
        // The king alone never mates.
        {"8/8/8/8/8/5k2/4P3/K7 b - - 0 1", 2, "f3", "e2", MOVE_NO_MATE_LEFT, MOVE_MADE},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.m_sFen);
        const TMade made = MakeBoth(row.m_sFen, row.m_nPlies, row.m_sFrom, row.m_sTo);
        EXPECT_EQ(row.m_nProbe, made.m_nProbe);
        EXPECT_EQ(row.m_nSearch, made.m_nSearch);
    }
}

TEST(ProbeMoveMakers, APassOnlyCountsAPly)
{
    TRootPosition root("8/8/8/8/8/5k2/8/K3R3 b - - 0 1", 3);
    TChessboard& p = root.Board();
    p.m_nMoves = 3;
    TChessboard* c = CopyToNextPly(p);
    TMove pass = MakeMove(Sq("f3"), Sq("f3"));
    EXPECT_EQ(MOVE_MADE, MakeBlackMoveForProbe(*c, &pass, 0));
    EXPECT_EQ(2, c->m_nMoves);
    EXPECT_TRUE(c->m_LastMove.IsPass());
    EXPECT_EQ(0, std::memcmp(p.m_Squares, c->m_Squares, 64));
}
