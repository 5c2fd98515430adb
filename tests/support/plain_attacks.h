// A plain reference for attacks: square walks on the bare array, with no
// piece lifted (a square behind a king on a checking line is not attacked).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/chessboard.h"

namespace plain_attacks {

// The squares strictly between a and b on one line are empty.
inline bool EmptyBetween(const uint8_t* sq, int a, int b)
{
    const int df = SquareFile(b) - SquareFile(a), dr = SquareRank(b) - SquareRank(a);
    const int n = std::max(std::abs(df), std::abs(dr));
    for (int i = 1; i < n; ++i)
        if (sq[MakeSquare(SquareFile(a) + df / n * i, SquareRank(a) + dr / n * i)])
            return false;
    return true;
}

inline bool WhiteAttacks(const uint8_t* sq, int t)
{
    for (int s = 0; s < 64; ++s) {
        const uint8_t c = sq[s];
        if (!IsWhitePiece(c) || s == t)
            continue;
        const int df = SquareFile(t) - SquareFile(s), dr = SquareRank(t) - SquareRank(s);
        const int adf = std::abs(df), adr = std::abs(dr);
        switch (PieceKind(c)) {
        case KIND_PAWN:
            if (dr == 1 && adf == 1)
                return true;
            break;
        case KIND_KNIGHT:
            if (adf * adr == 2)
                return true;
            break;
        case KIND_KING:
            if (std::max(adf, adr) == 1)
                return true;
            break;
        default: {
            const bool straight = !df || !dr, diagonal = adf == adr;
            if (((straight && (c & KIND_ROOK) == KIND_ROOK) || (diagonal && (c & KIND_BISHOP) == KIND_BISHOP)) &&
                EmptyBetween(sq, s, t))
                return true;
        }
        }
    }
    return false;
}

}  // namespace plain_attacks
