// Short searches of one or two plies that recognise forced positions for
// the pruning of black nodes, the white candidate probes and the forced-mate
// tests. Each works on copies in the thread's ply stack and leaves the
// position as it was.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/chessboard.h"

using TBoardSquares = std::array<uint8_t, 64>;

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
// White, to move, recaptures on the last move's square into an ending known
// to be lost for Black. Until the known-loss tables are built it answers
// no, which only leaves the position to the search.
bool CanWhiteRecaptureIntoKnownWin(TChessboard& position);
// For each White move after which Black has exactly one escape (a reply not
// met by the mate test: the mate in one when mateInOneOnly, else the short
// mate), the board after that reply is appended, unless its squares do not
// tell its en-passant or castling state.
void CollectBoardsAfterSingleBlackEscape(TChessboard& position, std::vector<TBoardSquares>& boards,
                                         bool mateInOneOnly);
