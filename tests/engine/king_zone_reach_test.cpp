// A white piece reaching the black king's zone in one move: where the test
// says yes, one of the piece's moves (a king step, castling, a promotion of
// any kind) lets it, or a line piece it uncovers, attack a square next to
// the black king, or puts it there. Fixtures for castling, pins and
// promotions; then random positions and the perft trees.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/king_zone_reach.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/plain_attacks.h"
#include "tests/support/test_position.h"

using predicate_guard::Guarded;
using probe_test::PlayLegalText;
using test_position::Sq;

namespace {

// The piece on `from` (code) attacks target on the board.
bool Attacks(const uint8_t* sq, int from, int target)
{
    uint8_t only[64] = {};
    std::memcpy(only, sq, 64);
    for (int s = 0; s < 64; ++s)
        if (s != from && IsWhitePiece(only[s]))
            only[s] = static_cast<uint8_t>(BLACK | PieceKind(only[s]));   // keep them as blockers only
    return plain_attacks::WhiteAttacks(only, target);
}

// After the move (from, to, new code; a castling rook moved too), some zone
// square holds the mover or is attacked by it or by a line piece whose line
// ran through from.
bool MoveReachesZone(const TChessboard& p, int from, int to, uint8_t code, int rookFrom, int rookTo)
{
    uint8_t after[64];
    std::memcpy(after, p.m_Squares, 64);
    if (code == WP && SquareFile(from) != SquareFile(to) && after[to] == 0)
        after[to - 8] = 0;
    after[from] = 0;
    after[to] = code;
    if (rookFrom >= 0) {
        after[rookFrom] = 0;
        after[rookTo] = WR;
    }
    const int king = p.BlackKingSquare();
    for (int u = 0; u < 64; ++u) {
        if (KingDistance(u, king) != 1)
            continue;
        if (u == to || Attacks(after, to, u) || (rookFrom >= 0 && Attacks(after, rookTo, u)))
            return true;
        for (int s = 0; s < 64; ++s) {
            const uint8_t c = after[s];
            if (s == to || !IsWhitePiece(c) || !(c & (KIND_BISHOP | KIND_ROOK)) || PieceKind(c) == KIND_KNIGHT)
                continue;
            const int df = SquareFile(u) - SquareFile(s), dr = SquareRank(u) - SquareRank(s);
            const int n = std::max(std::abs(df), std::abs(dr));
            bool through = false;
            if ((df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) && n > 1)
                for (int i = 1; i < n; ++i)
                    through |= MakeSquare(SquareFile(s) + df / n * i, SquareRank(s) + dr / n * i) == from;
            if (through && Attacks(after, s, u))
                return true;
        }
    }
    return false;
}

// White to move: every piece the test lets reach the zone has such a move.
void JudgeZoneReach(TChessboard& p, const std::string& where)
{
    if (!p.IsWhiteToMove())
        return;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int t = 0; t < 64; ++t) {
        const uint8_t code = p.m_Squares[t];
        if (!IsWhitePiece(code) || !Guarded(p, where, [&] { return CanWhitePieceAttackBlackKingZoneNextMove(p, t); }))
            continue;
        bool found = false;
        for (int i = 0; i < n && !found; ++i) {
            const TMove& m = moves[i];
            if (m.m_nFrom != t)
                continue;
            const bool castles = code == WK && std::abs(m.m_nTo - m.m_nFrom) == 2;
            const int rookFrom = castles ? (m.m_nTo > m.m_nFrom ? m.m_nFrom + 3 : m.m_nFrom - 4) : -1;
            if (m.PromotionKind()) {
                for (uint8_t kind : {KIND_QUEEN, KIND_KNIGHT})
                    found |= MoveReachesZone(p, t, m.m_nTo, static_cast<uint8_t>(WHITE | kind), -1, -1);
            } else {
                found |= MoveReachesZone(p, t, m.m_nTo, code, rookFrom, (m.m_nFrom + m.m_nTo) / 2);
            }
        }
        // The king's step is judged on the board as it stands.
        if (code == WK && p.m_nWhiteKingChecker < 0)
            for (int s = 0; s < 64 && !found; ++s)
                found |= KingDistance(s, t) == 1 && !IsWhitePiece(p.m_Squares[s]) &&
                         MoveReachesZone(p, t, s, code, -1, -1);
        ASSERT_TRUE(found) << where << " the piece on " << t << " reaches the zone without a move";
    }
}

TEST(KingZoneReach, CornerCasesAsATable)
{
    const struct {
        const char* m_Fen;
        const char* m_Square;
        bool m_bReaches;
        const char* m_Note;
    } rows[] = {
        {"8/8/8/6k1/8/8/8/4K2R w K - 0 1", "e1", true, "short castling puts the rook on the f-file"},
        {"4r3/8/8/8/6k1/8/4N3/4K3 w - - 0 1", "e2", false, "a knight pinned against its king"},
        {"3r4/8/8/8/6k1/8/4N3/4K3 w - - 0 1", "e2", true, "the same knight unpinned jumps to g1"},
        {"8/4k1P1/8/8/8/8/8/K7 w - - 0 1", "g7", true, "the promotion on g8 reaches f8 along the rank"},
        {"8/8/8/8/8/8/8/K1k5 w - - 0 1", "a1", false, "every way to the zone is the black king's own"},
        {"2k5/8/6P1/8/8/8/8/K7 w - - 0 1", "g6", false, "a pawn five files from the zone square"},
        {"2k5/2n5/3P4/8/8/8/8/K7 w - - 0 1", "d6", true, "the capture on c7 reaches b8 and d8"},
        {"2k5/8/3P4/8/8/8/8/K7 w - - 0 1", "d6", false, "the push only checks"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.m_Fen) + ": " + row.m_Note);
        TRootPosition root(row.m_Fen, 6);
        TChessboard& p = root.Board();
        EXPECT_EQ(CanWhitePieceAttackBlackKingZoneNextMove(p, Sq(row.m_Square)), row.m_bReaches);
        JudgeZoneReach(p, row.m_Fen);
    }
    // A rook that came back to h1 within the line cannot castle.
    TRootPosition root("8/8/8/6k1/8/8/8/4K2R w K - 0 1", 6);
    TChessboard* c = PlayLegalText(root.Board(), "h1h2");
    c = PlayLegalText(*c, "g5g6");
    c = PlayLegalText(*c, "h2h1");
    c = PlayLegalText(*c, "g6g5");
    EXPECT_FALSE(CanWhitePieceAttackBlackKingZoneNextMove(*c, Sq("e1")));
}

TEST(KingZoneReach, AgreesWithTheLegalMovesOnRandomPositions)
{
    probe_test::VisitRandomSmallPositions(8132, 8000, [](TChessboard& p, const std::string& fen, int) {
        JudgeZoneReach(p, fen);
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); i += 3)
            JudgeZoneReach(*probe_test::PlayLegal(p, moves[i]), fen + " after " + probe_test::MoveText(moves[i]));
    });
}

TEST(KingZoneReach, AgreesWithTheLegalMovesOnThePerftTrees)
{
    for (const std::string& fen : probe_test::PerftFens())
        probe_test::WalkPerftTreeToDepthThree(fen, [](TChessboard& p, const std::string& where, int layer) {
            if (layer < 3)
                JudgeZoneReach(p, where);
        });
}

}  // namespace
