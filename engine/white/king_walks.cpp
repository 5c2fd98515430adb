#include "engine/white/king_walks.h"

#include <cstring>

#include "board/attacks.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/promotion_tests.h"
#include "engine/predicates/search_predicates.h"
#include "engine/white/king_region.h"

namespace {

// The black king has no free square once a white king stands on `square`
// (the white king's own square, with its fields, given back after).
bool DoesKingOnSquareBoxBlackKing(TChessboard& p, int square)
{
    const uint8_t there = p.m_Squares[square];
    const int8_t kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    p.m_Squares[square] = WK;
    p.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(square));
    p.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(square));
    const bool boxed = CountBlackKingFreeSquaresLifted(p) == 0;
    p.m_Squares[square] = there;
    p.m_nWhiteKingFile = kf;
    p.m_nWhiteKingRank = kr;
    return boxed;
}

}  // namespace

void WalkWhiteKingDistances(TChessboard& p, int8_t* distances, const TSquareSet& frontier)
{
    const int bk = p.BlackKingSquare(), wk = p.WhiteKingSquare();
    const int veto = p.m_nVetoMode & 3;
    TSquareSet next;
    next.Clear();
    for (int i = 0; i < frontier.m_nCount; ++i) {
        const int s = frontier.m_Members[i];
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
                if ((!df && !dr) || !IsOnBoard(f, r))
                    continue;
                const int n = MakeSquare(f, r);
                if ((IsWhitePiece(p.m_Squares[n]) && p.m_Squares[n] != WK) || distances[n] >= 0)
                    continue;
                if (KingDistance(n, bk) > 1 && (veto == 1 || veto == 2)) {
                    // One-colour play: the king keeps to its colour and
                    // keeps the black king boxed.
                    if (SquareColour(n) != (veto & 1))
                        continue;
                    const int free = CountBlackKingFreeSquaresLifted(p);
                    if (n == wk ? free != 0 : free == 0 && !DoesKingOnSquareBoxBlackKing(p, n))
                        continue;
                    if (CanBlackPawnRunWithWhiteKingOn(p, n))
                        continue;
                }
                distances[n] = static_cast<int8_t>(distances[s] + 1);
                if (!IsSquareAttackedByBlackIgnoringKing(p, f, r))
                    next.Add(static_cast<uint8_t>(n));
            }
    }
    if (next.m_nCount)
        WalkWhiteKingDistances(p, distances, next);
}

uint8_t GetWhiteKingWalkDistance(TChessboard& p)
{
    int8_t distances[64];
    std::memset(distances, -1, sizeof distances);
    const int bk = p.BlackKingSquare();
    distances[bk] = 0;
    TSquareSet frontier;
    frontier.Clear().Add(static_cast<uint8_t>(bk));
    {
        // The whole walk runs with the white king off the board, so that it
        // neither blocks Black's lines nor guards its neighbours.
        TLiftedKing lifted(p, WK);
        WalkWhiteKingDistances(p, distances, frontier);
    }
    const int d = distances[p.WhiteKingSquare()];
    return d >= 2 ? static_cast<uint8_t>(d - 2) : 255;
}

TWhiteKingRoute FindWhiteKingRouteToBlackKing(TChessboard& p)
{
    const int bk = p.BlackKingSquare();
    uint8_t mask[64];
    {
        TLiftedKing lifted(p, WK);
        for (int s = 0; s < 64; ++s) {
            const uint8_t code = p.m_Squares[s];
            bool allowed = !(IsWhitePiece(code) && code != WK);
            if (allowed && s != bk && IsSquareAttackedByBlackIgnoringKing(p, SquareFile(s), SquareRank(s)))
                allowed = false;
            mask[s] = allowed ? 1 : 0;
        }
    }
    for (int s = 0; s < 64; ++s)
        if (mask[s] && KingDistance(s, bk) > 1 && s != bk && CanBlackPawnRunWithWhiteKingOn(p, s))
            mask[s] = 0;
    // One-colour play keeps the king on its colour.
    if (p.m_nHeuristics & SH_ONECOLORPLAYPOSSIBLE) {
        const int veto = p.m_nVetoMode & 3;
        if (veto == 1 || veto == 2)
            for (int s = 0; s < 64; ++s)
                if (SquareColour(s) != (veto & 1))
                    mask[s] = 0;
    }
    uint8_t path[64];
    const uint8_t length = FindKingWalk(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank, p.m_nBlackKingFile,
                                        p.m_nBlackKingRank, mask, path, 0, nullptr, NoSquare);
    TWhiteKingRoute route;
    if (length != NoSquare && length >= 2) {
        route.m_nFirstStep = path[1];
        route.m_nLength = length - 2;
    }
    return route;
}

uint8_t GetWhiteKingRouteLength(TChessboard& p)
{
    const TWhiteKingRoute route = FindWhiteKingRouteToBlackKing(p);
    return route.m_nLength > 0 ? static_cast<uint8_t>(route.m_nLength) : 255;
}
