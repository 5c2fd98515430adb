#include "engine/forced_mate/black_reply_tests.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/predicates/battery_probe_services.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// Black, to move in the copy, has a move of a piece other than the king
// that the maker accepts (a capture of the checker or a block).
bool CanBlackMeetCheckWithPiece(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMoves(p, moves, MAX_MOVES);
    const int king = p.BlackKingSquare();
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nFrom == king)
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeBlackMove(*next, &move, 0))
            return true;
    }
    return false;
}



}  // namespace


TChessboard* MakeWhitePassCopy(TChessboard& p)
{
    if (p.m_nWhiteKingChecker >= 0 || p.m_nMoves == 0)
        return nullptr;
    return &PassOnNextPly(p);
}

bool FindWhiteKingMoveDiscoveringCheck(TChessboard& p, int excluded, int)
{
    const int king = p.WhiteKingSquare();
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteKingMoves(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nTo == excluded || std::abs(SquareFile(moves[i].m_nTo) - SquareFile(king)) > 1)
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*next, &move) || next->m_nBlackKingChecker < 0)
            continue;
        if (!CanBlackMeetCheckWithPiece(*next))
            return true;
    }
    return false;
}


bool HasBlackPieceSafeMove(TChessboard& p, int square)
{
    if (!p.IsWhiteToMove())
        return HasBlackPieceMoveAvoidingMateInOne(p, square, false);
    if (p.m_nWhiteKingChecker < 0) {
        TChessboard* pass = MakeWhitePassCopy(p);
        return pass && HasBlackPieceMoveAvoidingMateInOne(*pass, square, false);
    }
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteEvasions(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*next, &move))
            continue;
        if (moves[i].m_nTo == square || !HasBlackPieceMoveAvoidingMateInOne(*next, square, false))
            return false;
    }
    return true;
}

int CountBlackPiecesWithSafeMoves(TChessboard& position)
{
    TChessboard* p = &position;
    if (p->IsWhiteToMove()) {
        p = MakeWhitePassCopy(position);
        if (!p)
            return 0;
    }
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p->m_Squares[s];
        if (!IsBlackPiece(code) || code == BK || PieceKind(code) == KIND_PAWN)
            continue;
        count += HasBlackPieceMoveAvoidingMateInOne(*p, s, false);
    }
    return count;
}

bool IsPromotionSquareGuardedOnlyByBlack(TChessboard& p, int square)
{
    if (square < 56 || p.m_Squares[square] != 0 || p.m_Squares[square - 8] != WP)
        return false;
    const int f = SquareFile(square);
    TScopedLift lift(p, square - 8);
    uint8_t attacker;
    if (FindUnpinnedWhiteAttackerExceptKing(p, f, 7, &attacker))
        return false;
    uint8_t attackers[MAX_ATTACKERS];
    return ListBlackAttackersOfSquare(p, f, 7, attackers) == 1;
}
