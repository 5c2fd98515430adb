#include "engine/predicates/double_check.h"

#include <cstdlib>

#include "board/checking_moves.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/boxed_figures.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_move_makers.h"

namespace {

inline bool SameColourSquares(int a, int b)
{
    return ((SquareFile(a) + SquareRank(a)) & 1) == ((SquareFile(b) + SquareRank(b)) & 1);
}

// A pawn two ranks below the black king with a legal capture onto a square
// from which it checks the king.
bool PawnCapturesIntoCheck(TChessboard& p, int pawn)
{
    const int f = SquareFile(pawn), r = SquareRank(pawn);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    if (r != kr - 2)
        return false;
    for (int side = -1; side <= 1; side += 2) {
        const int tf = f + side;
        if (tf < 0 || tf > 7 || std::abs(tf - kf) != 1)
            continue;
        const int target = MakeSquare(tf, r + 1);
        const uint8_t code = p.m_Squares[target];
        if (IsBlackPiece(code) && code != BK) {
            if (IsWhiteMoveSafeFromPin(p, pawn, target))
                return true;
            continue;
        }
        // En passant: the black pawn beside it has just stepped from the 7th
        // rank to the 5th.
        const int beside = MakeSquare(tf, r);
        const TMove& last = p.m_LastMove;
        if (r == 4 && !code && p.m_Squares[beside] == BP && last.m_nTo == beside && last.m_nFrom == beside + 16 &&
            !IsPinnedAgainstWhiteKingWithSquareVacated(p, f, r, tf, r + 1, beside))
            return true;
    }
    return false;
}

bool IsCandidate(TChessboard& p, int square)
{
    switch (p.m_Squares[square]) {
    case WN:
    case WR:
    case WQ: return true;
    case WB: return SameColourSquares(square, p.BlackKingSquare());
    case WP: return SquareRank(square) == 6 || PawnCapturesIntoCheck(p, square);
    default: return false;  // the king
    }
}

// The white men that alone stand between the black king and a white line
// piece aimed at it along that line.
void CollectFrontMen(TChessboard& p, TSmallByteSet& out)
{
    for (int sf = -1; sf <= 1; ++sf)
        for (int sr = -1; sr <= 1; ++sr) {
            if (!sf && !sr)
                continue;
            const bool straight = !sf || !sr;
            int front = -1;
            for (int f = p.m_nBlackKingFile + sf, r = p.m_nBlackKingRank + sr; IsOnBoard(f, r); f += sf, r += sr) {
                const int s = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[s];
                if (!code)
                    continue;
                if (front < 0) {
                    if (!IsWhitePiece(code))
                        break;
                    front = s;
                    continue;
                }
                const bool aims = IsWhitePiece(code) && PieceKind(code) != KIND_KNIGHT &&
                                  (code & (straight ? KIND_ROOK : KIND_BISHOP)) != 0;
                if (aims && IsCandidate(p, front))
                    out.Add(static_cast<uint8_t>(front));
                break;
            }
        }
}

}  // namespace

bool CanWhiteGiveDoubleCheck(TChessboard& p, int)
{
    if (p.m_nWhiteKingChecker == 64)
        return false;
    if (p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops == 0)
        return false;
    TSmallByteSet fronts;
    fronts.Clear();
    CollectFrontMen(p, fronts);
    TMove moves[MAX_MOVES];
    int n = 0;
    for (int i = 0; i < fronts.m_nCount && n < MAX_MOVES - 64; ++i)
        n += GenerateWhitePieceCheckingMoves(p, fronts.m_Members[i], moves + n, MAX_MOVES - n);
    for (int i = 0; i < n; ++i) {
        TChessboard* child = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, &move) && child->m_nBlackKingChecker == 64 &&
            CountBlackKingFreeSquaresLifted(*child) <= 2)
            return true;
    }
    return false;
}
