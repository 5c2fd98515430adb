// Pieces of one colour that can move onto an empty square.
#include <cstdlib>

#include "board/attack_list_detail.h"
#include "board/attack_lists.h"

namespace {

using namespace attack_detail;

constexpr int kDiagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};  // NE, SE, NW, SW
constexpr int kStraights[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};   // S, N, W, E

// Whether every square strictly between the two squares is empty; they share
// a file, rank or diagonal.
bool IsPathEmpty(const TChessboard& p, int from, int to)
{
    const int df = SquareFile(to) - SquareFile(from), dr = SquareRank(to) - SquareRank(from);
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; MakeSquare(f, r) != to; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// Visits the qualifying pieces in list order; visit answers whether to stop.
template <bool White, typename TVisit>
void ScanReachingPieces(const TChessboard& p, int f, int r, TVisit visit)
{
    using C = TColour<White>;
    auto candidate = [&](int pf, int pr) -> bool {
        if (IsPinnedForTarget<White>(p, pf, pr, f, r))
            return false;
        return true;
    };
    // 1. The pawn push, single or double, without a count test.
    if (White ? r >= 2 : r <= 5) {
        const int step = White ? -1 : 1;
        const uint8_t behind = p.m_Squares[MakeSquare(f, r + step)];
        if (behind == C::kPawn) {
            if (candidate(f, r + step) && visit(f, r + step))
                return;
        } else if (behind == 0 && r == (White ? 3 : 4) && p.m_Squares[MakeSquare(f, r + 2 * step)] == C::kPawn) {
            if (candidate(f, r + 2 * step) && visit(f, r + 2 * step))
                return;
        }
    }
    // 2. Knights; a pinned knight never qualifies.
    if (C::Knights(p) > 0) {
        if (White && p.m_bTrackWhitePieces) {
            const int tracked = C::Knights(p) >= 2 ? 2 : 1;
            for (int i = 0; i < tracked; ++i) {
                const int sq = p.m_WhiteKnightSquares[i];
                if (sq < 64 && IsKnightDistance(sq, f, r) && candidate(SquareFile(sq), SquareRank(sq)) &&
                    visit(SquareFile(sq), SquareRank(sq)))
                    return;
            }
        } else if (ForEachKnightSquare(MakeSquare(f, r), [&](int sq) {
                       return p.m_Squares[sq] == C::kKnight && candidate(SquareFile(sq), SquareRank(sq)) &&
                              visit(SquareFile(sq), SquareRank(sq));
                   })) {
            return;
        }
    }
    // 3. Line pieces: White's tracked queen, rooks and bishops while tracking
    // is on, otherwise the first piece of each ray.
    if (White && p.m_bTrackWhitePieces) {
        const int target = MakeSquare(f, r);
        auto reaches = [&](int sq, bool straight, bool diagonal) {
            if (sq >= 64 || sq == target)
                return false;
            const int df = std::abs(SquareFile(sq) - f), dr = std::abs(SquareRank(sq) - r);
            const bool onLine = (straight && (df == 0 || dr == 0)) || (diagonal && df == dr);
            return onLine && IsPathEmpty(p, sq, target) && candidate(SquareFile(sq), SquareRank(sq));
        };
        auto tryPiece = [&](int sq, bool straight, bool diagonal) {
            return reaches(sq, straight, diagonal) && visit(SquareFile(sq), SquareRank(sq));
        };
        if (p.m_nWhiteQueens > 0 && tryPiece(p.m_nWhiteQueenSquare, true, true))
            return;
        for (int i = 0; i < (p.m_nWhiteRooks >= 2 ? 2 : p.m_nWhiteRooks); ++i)
            if (tryPiece(p.m_WhiteRookSquares[i], true, false))
                return;
        for (int i = 0; i < (p.m_nWhiteBishops >= 2 ? 2 : p.m_nWhiteBishops); ++i)
            if (tryPiece(p.m_WhiteBishopSquares[i], false, true))
                return;
        return;
    }
    auto take = [&](int cf, int cr) { return candidate(cf, cr) && visit(cf, cr); };
    if (C::DiagonalMovers(p) > 0 && TakeFirstOnRays(p, f, r, kDiagonals, C::kDiagonalMover, take))
        return;
    if (C::StraightMovers(p) > 0)
        TakeFirstOnRays(p, f, r, kStraights, C::kStraightMover, take);
}

template <bool White>
uint8_t ListReachingPieces(const TChessboard& p, int f, int r, int8_t* pairs)
{
    uint8_t n = 0;
    ScanReachingPieces<White>(p, f, r, [&](int pf, int pr) {
        pairs[2 * n] = static_cast<int8_t>(pf);
        pairs[2 * n + 1] = static_cast<int8_t>(pr);
        ++n;
        return false;
    });
    return n;
}

}  // namespace

uint8_t ListUnpinnedWhitePiecesMovingToSquare(const TChessboard& position, int file, int rank, int8_t* pairs)
{
    return ListReachingPieces<true>(position, file, rank, pairs);
}

uint8_t ListUnpinnedBlackPiecesMovingToSquare(const TChessboard& position, int file, int rank, int8_t* pairs)
{
    return ListReachingPieces<false>(position, file, rank, pairs);
}

bool FindUnpinnedBlackPieceMovingToSquare(const TChessboard& position, int file, int rank, int8_t* pair)
{
    bool found = false;
    ScanReachingPieces<false>(position, file, rank, [&](int pf, int pr) {
        pair[0] = static_cast<int8_t>(pf);
        pair[1] = static_cast<int8_t>(pr);
        found = true;
        return true;
    });
    return found;
}
