#include "engine/predicates/selection_services.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/runtime/search_data.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// The queen on q can take on c: one line, nothing between.
bool ReachesAlongLine(const TChessboard& p, int q, int c)
{
    const int df = SquareFile(c) - SquareFile(q), dr = SquareRank(c) - SquareRank(q);
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return false;
    for (int f = SquareFile(q) + Sign(df), r = SquareRank(q) + Sign(dr); MakeSquare(f, r) != c;
         f += Sign(df), r += Sign(dr))
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    return true;
}

int QueenSquare(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces && p.m_nWhiteQueenSquare < 64 && p.m_Squares[p.m_nWhiteQueenSquare] == WQ)
        return p.m_nWhiteQueenSquare;
    if (p.m_nWhiteQueens != 1)
        return -1;
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WQ)
            return s;
    return -1;
}

// Not in check: some queen move reaches a square where Black cannot take
// it, the queen lifted meanwhile.
bool HasSafeQueenRetreat(TChessboard& p, int q)
{
    TMove moves[MAX_MOVES];
    int n = GetWhitePieceMoves(p, q, moves, MAX_MOVES);
    n = FilterPinnedWhiteMoves(p, moves, n);
    p.m_Squares[q] = 0;
    --p.m_nWhiteQueens;
    const uint8_t tracking = p.m_bTrackWhitePieces;
    p.m_bTrackWhitePieces = 0;
    bool safe = false;
    for (int i = 0; i < n && !safe; ++i) {
        const int t = moves[i].m_nTo, f = SquareFile(t), r = SquareRank(t);
        uint8_t attacker;
        if (FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker))
            continue;
        safe = KingDistance(t, p.BlackKingSquare()) > 1 || IsSquareAttackedByWhiteEx(p, f, r);
    }
    p.m_bTrackWhitePieces = tracking;
    ++p.m_nWhiteQueens;
    p.m_Squares[q] = WQ;
    return safe;
}

}  // namespace

bool IsWhiteQueenLost(TChessboard& p, uint8_t* exchange)
{
    if (exchange)
        *exchange = 0;
    // 1. The queen, and its attackers.
    if (!p.m_nWhiteQueens)
        return false;
    const int q = QueenSquare(p);
    if (q < 0)
        return false;
    uint8_t list[MAX_ATTACKERS];
    const int n = ListBlackAttackersOfSquare(p, SquareFile(q), SquareRank(q), list);
    if (n == 0)
        return false;
    // 2. Double check: no time to save it.
    if (p.m_nWhiteKingChecker == 64)
        return true;
    // 3. Free to move: a safe square for it.
    if (p.m_nWhiteKingChecker < 0)
        return !HasSafeQueenRetreat(p, q);
    // 4. In check: take the checker, or lose the queen.
    const int c = p.m_nWhiteKingChecker;
    if (!ReachesAlongLine(p, q, c))
        return true;
    const int d = ListBlackAttackersOfSquare(p, SquareFile(c), SquareRank(c), list);
    const int w = ListWhiteAttackersOfSquare(p, SquareFile(c), SquareRank(c), list);
    if (d == 0)
        return false;
    if (n == 1) {
        if (w > 1)
            return false;
        if (exchange)
            *exchange = 1;
        return true;
    }
    return true;
}

int ValueOfBlockedFiguresAttackedFrom(const TChessboard& p, int square)
{
    if (!(p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) || square < 0 || square >= 64)
        return 0;
    const TSearchData* sd = SearchDataOf(p);
    int count = sd && sd->m_bSearchData ? sd->m_nBlockedFigures : 8;
    if (count > 8)
        count = 8;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t s = p.m_BlockedSquares[i];
        if (s >= 64 || KingDistance(s, square) > 1)
            continue;
        if (DoesPieceAttackSquare(p, s, square))
            value += PieceValueTable[PieceKind(p.m_Squares[s])];
    }
    return value;
}
