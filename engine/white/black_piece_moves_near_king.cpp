#include "engine/white/black_piece_moves_near_king.h"

#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/predicates/black_node_patterns.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/probe_support.h"

bool HasHarmlessMoveOfBlackPiece(TChessboard& p, int square)
{
    TMove moves[MAX_MOVES];
    const int n = GetBlackPieceMoves(p, square, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* q = CopyToNextPly(p);
        TMove move = moves[i];
        const uint8_t made = MakeBlackMove(*q, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made == MOVE_NO_MATE_LEFT)
            return true;
        if (CheckLoneBlackQueenOnLastMoveDiagonal(*q) || HasWhiteMateInOne(*q))
            continue;
        return true;
    }
    return false;
}

bool TestBlackPieceMovesNearKing(TChessboard& p, int square)
{
    if (!p.IsWhiteToMove())
        return HasHarmlessMoveOfBlackPiece(p, square);
    if (p.m_nWhiteKingChecker < 0) {
        TChessboard* pass = CopyToNextPly(p);
        MakeWhitePassMove(*pass);
        return HasHarmlessMoveOfBlackPiece(*pass, square);
    }
    TMove evasions[MAX_MOVES];
    const int n = GenerateWhiteEvasions(p, evasions, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* q = CopyToNextPly(p);
        TMove move = evasions[i];
        if (MakeWhiteMove(*q, &move) == MOVE_REFUSED)
            continue;
        if (evasions[i].m_nTo == square || !HasHarmlessMoveOfBlackPiece(*q, square))
            return false;
    }
    return true;
}
