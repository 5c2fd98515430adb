// race_claims [COUNT]: the pawn-race predicates' claims set beside a small
// exhaustive race search on random king-and-pawn positions (White to move).
// A claim that the search does not bear out is printed with its position;
// the counts close the run. Nothing here decides a pass: the predicates are
// heuristics, and this tool only shows where they and the search part.
//
// Claims and the search that judges them:
//   promotes      CanWhiteForcePromotion, HasUnstoppableWhitePawn and
//                 ProbeWhitePawnRace (N moves): White forces a promotion to
//                 a queen that Black cannot take at once, or mates, within
//                 2 White moves (N for the race probe), Black playing freely.
//   is stopped    CanBlackStopSixthRankPawnAdvances for a lone white pawn
//                 on the sixth rank: after each advance of it, Black has an
//                 answer after which White forces no such promotion in the
//                 next move.
//   wins material CanWhiteWinPieceOn for a black pawn: some White capture of
//                 it that Black cannot answer by taking back on that square
//                 with a cheaper piece than the one White gained.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/pawn_race_probe.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/promotion_square_defence.h"
#include "engine/predicates/unstoppable_pawns.h"
#include "engine/runtime/search_data.h"
#include "tests/support/board_text.h"
#include "tests/support/random_endings.h"

namespace {

TChessboard* Play(TChessboard& p, const TMove& move)
{
    TChessboard* next = CopyToNextPly(p);
    TMove copy = move;
    const uint8_t made = p.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &copy)
                                           : MakeBlackMoveForAnalysis(*next, &copy, 0);
    return made ? next : nullptr;
}

bool CanBlackTakeOnLegally(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nTo == square)
            return true;
    return false;
}

// No white pawn can reach the eighth rank in `moves` White moves.
bool TooFarForPromotion(const TChessboard& p, int moves)
{
    for (int s = 8; s < 56; ++s)
        if (p.m_Squares[s] == WP && 7 - SquareRank(s) - (SquareRank(s) == 1 ? 1 : 0) <= moves)
            return false;
    return true;
}

bool WhiteForcesPromotion(TChessboard& p, int moves);

// After White's move (Black to move): every Black answer leaves White a
// forced promotion within `moves` more moves; a mate counts, a stalemate
// does not.
bool EveryAnswerLosesTheRace(TChessboard& p, int moves)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(p, replies, MAX_MOVES);
    if (n == 0)
        return p.m_nBlackKingChecker >= 0;
    if (moves == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = Play(p, replies[i]);
        if (next && !WhiteForcesPromotion(*next, moves))
            return false;
    }
    return true;
}

// White to move forces, within `moves` White moves, a queen promotion that
// Black cannot take at once, or a mate.
bool WhiteForcesPromotion(TChessboard& p, int moves)
{
    if (moves <= 0 || TooFarForPromotion(p, moves))
        return false;
    TMove list[MAX_MOVES];
    const int n = GenerateLegalMoves(p, list, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        const TMove& m = list[i];
        const bool promotion = m.PromotionKind() != 0;
        if (promotion && m.PromotionKind() != KIND_QUEEN)
            continue;
        if (moves == 1 && !promotion)
            continue;
        TChessboard* next = Play(p, m);
        if (!next)
            continue;
        if (promotion) {
            if (!CanBlackTakeOnLegally(*next, m.m_nTo))
                return true;
            continue;
        }
        if (EveryAnswerLosesTheRace(*next, moves - 1))
            return true;
    }
    return false;
}

// The lone pawn on the sixth rank is stopped: after each of its advances
// Black has an answer that leaves White no forced promotion next move.
bool IsPawnStopped(TChessboard& p, int pawn)
{
    TMove list[MAX_MOVES];
    const int n = GenerateLegalMoves(p, list, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (list[i].m_nFrom != pawn)
            continue;
        TChessboard* next = Play(p, list[i]);
        if (next && EveryAnswerLosesTheRace(*next, 1))
            return false;
    }
    return true;
}

// Some White capture on the square gains more than Black takes back there.
bool WinsMaterialOn(TChessboard& p, int square)
{
    const int victim = PieceValueTable[PieceKind(p.m_Squares[square])];
    TMove list[MAX_MOVES];
    const int n = GenerateLegalMoves(p, list, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (list[i].m_nTo != square)
            continue;
        const int capturer = PieceValueTable[PieceKind(p.m_Squares[list[i].m_nFrom])];
        TChessboard* next = Play(p, list[i]);
        if (!next)
            continue;
        if (!CanBlackTakeOnLegally(*next, square) || capturer < victim)
            return true;
    }
    return false;
}

struct TTally {
    const char* m_Name;
    int m_nClaims = 0;
    int m_nBorneOut = 0;
    int m_nInCheck = 0;   // claims not borne out with White in check
    void Count(bool borneOut, const TChessboard& p, const std::string& detail)
    {
        ++m_nClaims;
        if (borneOut) {
            ++m_nBorneOut;
            return;
        }
        if (p.m_nWhiteKingChecker >= 0)
            ++m_nInCheck;
        std::printf("%-13s not borne out: %s%s %s\n", m_Name, p.m_nWhiteKingChecker >= 0 ? "(White in check) " : "",
                    board_text::PlacementAndSide(p).c_str(), detail.c_str());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    InstallSearchDataMaker();
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 20000;
    std::mt19937 random(1290);
    TRootPosition root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 5);
    TChessboard& p = root.Board();
    TTally force{"promotes (force)"}, unstoppable{"promotes (unstoppable)"}, race{"promotes (race)"},
        stopped{"is stopped"}, material{"wins material"};
    int missedRaces = 0, positions = 0;
    while (positions < wanted) {
        if (!random_endings::RandomPawnEnding(random, p))
            continue;
        ++positions;
        p.m_nMoves = p.m_nRootMoves = 41;
        if (CanWhiteForcePromotion(p))
            force.Count(WhiteForcesPromotion(p, 2), p, "");
        if (HasUnstoppableWhitePawn(p))
            unstoppable.Count(WhiteForcesPromotion(p, 2), p, "");
        const uint8_t n = ProbeWhitePawnRace(p, true);
        if (n != 255)
            race.Count(WhiteForcesPromotion(p, n), p, "in " + std::to_string(n));
        else if (WhiteForcesPromotion(p, 1))
            ++missedRaces;
        if (p.m_nWhitePawns == 1)
            for (int s = 40; s < 48; ++s)
                if (p.m_Squares[s] == WP && CanBlackStopSixthRankPawnAdvances(p, s))
                    stopped.Count(IsPawnStopped(p, s), p, "");
        for (int s = 8; s < 56; ++s)
            if (p.m_Squares[s] == BP && CanWhiteWinPieceOn(p, SquareFile(s), SquareRank(s)))
                material.Count(WinsMaterialOn(p, s), p, "on " + std::to_string(s));
    }
    std::printf("%d positions\n", positions);
    for (const TTally* t : {&force, &unstoppable, &race, &stopped, &material})
        std::printf("%-24s %6d claims, %6d borne out, %6d not (%d of them with White in check)\n", t->m_Name,
                    t->m_nClaims, t->m_nBorneOut, t->m_nClaims - t->m_nBorneOut, t->m_nInCheck);
    std::printf("race probe silent where White promotes next move: %d\n", missedRaces);
    return 0;
}
