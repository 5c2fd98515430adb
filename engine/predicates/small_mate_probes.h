// Short searches of one or two plies that recognise forced positions for
// the pruning of black nodes, the white candidate probes and the forced-mate
// tests. Each works on copies in the thread's ply stack and leaves the
// position as it was.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/chessboard.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"

using TBoardSquares = std::array<uint8_t, 64>;

// Black to move: each move of the list that the makers accept is made on
// the next ply and must satisfy lost(position after it); a move after which
// White can no longer mate refutes. With no move made, only a checkmate
// counts as lost.
template <typename Lost>
bool DoesEveryBlackMoveLose(TChessboard& position, const TMove* moves, int count, Lost lost)
{
    bool made = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = CopyToNextPly(position);
        TMove move = moves[i];
        const uint8_t result = MakeBlackMove(*child, &move, 0);
        if (result == MOVE_REFUSED)
            continue;
        if (static_cast<int8_t>(result) < 0 || !lost(*child))
            return false;
        made = true;
    }
    return made || position.m_nBlackKingChecker >= 0;
}

// White, to move after a Black reply, mates at once: in one with one ply
// left, within three plies (the cached mate-in-two test) otherwise, on a
// copy capped at three plies when more are left.
bool MatesAfterReply(TChessboard& position);
// Black to move: every Black move loses to such a short mate (checkmate
// counts, stalemate does not).
bool DoesEveryBlackMoveLoseToMate(TChessboard& position);
// Black has at least one legal reply and every one loses to a short mate
// (with none, true only in check): the same test as above.
bool DoesEveryBlackReplyFailToEscape(TChessboard& position);
// Black can take on the square with its first unpinned attacker other than
// the king without being mated in one; with White to move, after a White
// pass (in check: whether such an attacker exists).
bool CanBlackTakeOnSquareWithoutMateInOne(TChessboard& position, int file, int rank);
// White, to move, with at most 7 men and more than one ply left, has a
// legal capture on the last move's square after which every Black reply is
// a known loss (AreAllBlackRepliesKnownLost answers 1).
bool CanWhiteRecaptureIntoKnownWin(TChessboard& position);
// For each White move after which Black has exactly one escape (a reply not
// met by the mate test: the mate in one when mateInOneOnly, else the short
// mate), the board after that reply is appended, unless its squares do not
// tell its en-passant or castling state.
void CollectBoardsAfterSingleBlackEscape(TChessboard& position, std::vector<TBoardSquares>& boards,
                                         bool mateInOneOnly);
