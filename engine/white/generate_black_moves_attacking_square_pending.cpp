// Least form of the list of Black moves that bring a further attacker to a
// square: every black piece but the king, the excluded one and the one on
// the target, asked for its own attacking moves (which make their own pin
// and check tests).
#include "engine/white/pending_services.h"

#include "board/small_sets.h"
#include "engine/predicates/black_attack_moves.h"

int GenerateBlackMovesAttackingSquare(TChessboard& position, int file, int rank, TMove* out, int excluded)
{
    const int target = MakeSquare(file, rank);
    int count = 0;
    TMove piece[MAX_MOVES];
    for (int i = 0; i < 64; ++i) {
        const uint8_t code = position.m_Squares[i];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING || i == excluded || i == target)
            continue;
        const int n = GenerateBlackPieceMovesAttackingSquare(position, i, target, piece);
        for (int k = 0; k < n && count < MAX_MOVES; ++k)
            out[count++] = piece[k];
    }
    return count;
}
