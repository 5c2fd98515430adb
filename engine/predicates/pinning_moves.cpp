#include "engine/predicates/pinning_moves.h"

#include <cstdlib>

#include "board/movegen.h"
#include "board/small_sets.h"
#include "board/square_moves.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

template <bool Tracked>
int GeneratePinningMoves(const TChessboard& p, TMove* out, int capacity, int file, int rank)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int df = file - kf, dr = rank - kr;
    const bool straight = df == 0 || dr == 0;
    if ((df == 0 && dr == 0) || (!straight && std::abs(df) != std::abs(dr)))
        return 0;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = kf + sf, r = kr + sr; f != file || r != rank; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return 0;
    // The kind bit a pinner needs: a queen has both.
    const uint8_t lineBit = straight ? KIND_ROOK : KIND_BISHOP;
    int n = 0;
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r) && n < capacity; f += sf, r += sr) {
        const int target = MakeSquare(f, r);
        const uint8_t there = p.m_Squares[target];
        if (IsWhitePiece(there))
            break;
        TMove moves[MAX_MOVES];
        const int m = Tracked ? GenerateWhiteMovesOntoSquareTracked(p, moves, MAX_MOVES, target)
                              : GenerateWhiteMovesOntoSquare(p, moves, MAX_MOVES, target);
        for (int i = 0; i < m && n < capacity; ++i) {
            const uint8_t mover = p.m_Squares[moves[i].m_nFrom];
            const uint8_t kind = PieceKind(mover) == KIND_PAWN ? moves[i].PromotionKind() : PieceKind(mover);
            if (kind & lineBit)
                out[n++] = moves[i];
        }
        if (there)
            break;
    }
    return n;
}

}  // namespace

int GenerateWhiteMovesPinningPiece(const TChessboard& position, TMove* out, int capacity, int file, int rank)
{
    return GeneratePinningMoves<false>(position, out, capacity, file, rank);
}

int GenerateWhiteMovesPinningPieceTracked(const TChessboard& position, TMove* out, int capacity, int file, int rank)
{
    return GeneratePinningMoves<true>(position, out, capacity, file, rank);
}
