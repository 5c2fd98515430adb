#include "engine/white/probe_services_pending.h"

#include "board/attacks.h"
#include "engine/white/pawn_endings.h"

bool AreBlackFiguresBlocked(TChessboard&, TSmallByteSet&) { return false; }

bool AreKnightSquaresBlockedByBlack(const TChessboard& p, int square)
{
    static const int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : Jumps) {
        const int f = SquareFile(square) + j[0], r = SquareRank(square) + j[1];
        if (!IsOnBoard(f, r))
            continue;
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING)
            return false;
    }
    return true;
}

int CountActiveWhiteRooksNearBlackKing(const TChessboard&) { return 0; }

bool IsBlackPawnConeFreeOfWhiteGuards(const TChessboard&, int, int) { return false; }

bool HasMovableBlackPiece(TChessboard&) { return true; }


