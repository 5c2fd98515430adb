#include "engine/predicates/blocked_figure_counts.h"

#include "board/small_sets.h"
#include "board/square_moves.h"
#include "engine/predicates/blocked_black_figures.h"
#include "engine/runtime/search_data.h"

namespace {

const TSearchData* BlockedListOf(const TChessboard& p)
{
    if (!p.m_pSearchData || !p.m_pSearchData->m_bSearchData)
        return nullptr;
    return SearchDataOf(p);
}

// The stored count at the root; below it the listed figures of the kind
// (by their piece at the root) that the kind's test finds blocked where
// they stand now.
template <class TTest>
uint8_t StillBlocked(const TChessboard& p, uint8_t THeuristicBytesA::*stored, uint8_t code, TTest&& isBlocked)
{
    const TSearchData* sd = BlockedListOf(p);
    if (!sd)
        return 0;
    const uint8_t atRoot = sd->m_HeuristicBytesA.*stored;
    const TChessboard* root = sd->m_pRootBoard;
    if (p.m_nMoves == p.m_nRootMoves || atRoot == 0 || !root)
        return atRoot;
    uint8_t count = 0;
    const int n = sd->m_nBlockedFigures < 8 ? sd->m_nBlockedFigures : 8;
    for (int i = 0; i < n; ++i) {
        const uint8_t w = sd->m_BlockedFigureSquares2[i];
        if (w >= 64 || root->m_Squares[w] != code)
            continue;
        const uint8_t now = TraceSquareFromRoot(p, w);
        if (now < 64 && isBlocked(SquareFile(now), SquareRank(now)))
            ++count;
    }
    return count;
}

}  // namespace

uint8_t CountStillBlockedBlackQueens(const TChessboard& p)
{
    // The queen's test may try a queen step on the board; it puts it back.
    TChessboard& board = const_cast<TChessboard&>(p);
    return StillBlocked(p, &THeuristicBytesA::m_nBlockedQueens, BQ, [&](int f, int r) {
        TSmallByteSet visited{}, guards{};
        return IsBlackQueenBlocked(board, f, r, visited, guards);
    });
}

uint8_t CountStillBlockedBlackRooks(const TChessboard& p)
{
    return StillBlocked(p, &THeuristicBytesA::m_nBlockedRooks, BR, [&](int f, int r) {
        TSmallByteSet guards{};
        uint8_t mobility = 0;
        return IsBlackRookBlocked(p, f, r, mobility, guards);
    });
}

uint8_t CountStillBlockedBlackBishops(const TChessboard& p)
{
    return StillBlocked(p, &THeuristicBytesA::m_nBlockedBishops, BB, [&](int f, int r) {
        TSmallByteSet guards{};
        uint8_t mobility = 0;
        return IsBlackBishopBlocked(p, f, r, mobility, guards, 1);
    });
}

uint8_t CountStillBlockedBlackKnights(const TChessboard& p)
{
    return StillBlocked(p, &THeuristicBytesA::m_nBlockedKnights, BN,
                        [&](int f, int r) { return IsBlackKnightBlocked(p, f, r, true); });
}

uint8_t CountBlockedBlackHeavyPieces(const TChessboard& p)
{
    const TSearchData* sd = BlockedListOf(p);
    if (!sd)
        return 0;
    int count = sd->m_nBlockedFiguresAux;
    const int n = sd->m_nBlockedFigures < 8 ? sd->m_nBlockedFigures : 8;
    for (int i = 0; i < n; ++i) {
        const uint8_t s = p.m_BlockedSquares[i];
        if (s < 64 && IsBlackPiece(p.m_Squares[s]) && (p.m_Squares[s] & 0x88) == 0x88)
            ++count;
    }
    return static_cast<uint8_t>(count);
}
