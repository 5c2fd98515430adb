#include "board/attack_lists.h"

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/pins.h"

bool FindUnpinnedBlackAttackerExceptKing(const TChessboard& p, int file, int rank, uint8_t* output)
{
    int8_t pairs[2 * 16];
    uint8_t count = 0;
    GetBlackPiecesReachingSquare(p, file, rank, pairs, &count);
    const int target = MakeSquare(file, rank);
    for (int i = 0; i < count; ++i) {
        const int from = MakeSquare(pairs[2 * i], pairs[2 * i + 1]);
        if (IsBlackMoveSafeFromPin(p, from, target)) {
            if (output)
                *output = static_cast<uint8_t>(from);
            return true;
        }
    }
    return false;
}

bool FindUnpinnedBlackPieceMovingToSquare(const TChessboard& p, int file, int rank, int8_t* output)
{
    int8_t pairs[2 * 16];
    const uint8_t count = ListBlackPiecesMovingToSquare(p, file, rank, pairs);
    const int target = MakeSquare(file, rank);
    for (int i = 0; i < count; ++i) {
        const int from = MakeSquare(pairs[2 * i], pairs[2 * i + 1]);
        if (p.m_Squares[from] == BP_FIXED)
            continue;
        if (IsBlackMoveSafeFromPin(p, from, target)) {
            if (output) {
                output[0] = pairs[2 * i];
                output[1] = pairs[2 * i + 1];
            }
            return true;
        }
    }
    return false;
}
