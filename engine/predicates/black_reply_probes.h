// Probes of all of Black's replies.
#pragma once

#include "board/chessboard.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/predicates/move_lists.h"
#include "engine/runtime/search_move_makers.h"

// Plays every legal Black move on the next ply slot with the search's maker
// (moves it refuses are skipped) and hands it to accept(move, piece moved,
// position after it). False as soon as a move is vetoed or not accepted;
// `made` counts the moves played.
template <class Accept>
bool AcceptEveryLegalBlackReply(TChessboard& position, int& made, Accept&& accept)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalBlackMoves(position, moves);
    made = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t piece = position.m_Squares[moves[i].m_nFrom];
        TChessboard* next = CopyToNextPly(position);
        TMove move = moves[i];
        const uint8_t result = MakeBlackMove(*next, &move, 0);
        if (result == MOVE_REFUSED)
            continue;
        ++made;
        if (result == MOVE_NO_MATE_LEFT || !accept(moves[i], piece, *next))
            return false;
    }
    return true;
}

// Every legal Black move is a rook or queen move onto a square no other
// black piece guards, and not next to the black king unless White has two
// attackers of it (true when Black has no move).
bool AreAllBlackMovesLooseHeavyPieceMoves(TChessboard& position);
// Every legal Black move loses: a king move (the pass included) to a mate
// in one, a rook or queen move to the loss of that piece; any other move
// answers false.
bool AreAllBlackMovesLosing(TChessboard& position);
// The number of Black's checks that White cannot meet by taking the
// checking piece (the moved piece on a double check): a check counts when
// no unpinned White piece but the king takes it (not asked on a double
// check) and the king stands away from it or it is defended; a check that
// gives the line up counts too. With White to move: 1 in check, else White
// passes first.
int ProbeBlackMovesForLoss(TChessboard& position);
