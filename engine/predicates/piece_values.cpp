#include "engine/predicates/piece_values.h"

#include "board/chessboard.h"

int EnginePieceValue(uint8_t piece)
{
    switch (PieceKind(piece)) {
    case KIND_KING: return 10;
    case KIND_PAWN: return 1;
    case KIND_BISHOP: return 3;
    case KIND_ROOK: return 5;
    case KIND_QUEEN: return 9;
    case KIND_KNIGHT: return 3;
    default: return 0;
    }
}
