// One step of the iterative deepening that looks for a White move starting
// a forcing line towards the search data's line square: a search to a given
// depth that, on success, leaves the line's first move in m_LineMove.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The step's variants: the plain one; the one of the second deepening
// driver (its own reply scoring and refutation test, which judge as the
// plain ones); and the one of the short form's depth 4, which lets a move
// leading into the queen-against-rook pattern (kings apart) run three plies
// deeper and keeps scanning after such a success.
enum class TLineStepMember : uint8_t { First, Second, Third };

// White to move: some White move wins at once or, for depth 2 and more,
// answers every Black reply with a line one ply shorter. False at once
// without a line square or under a stop or pause aimed at this thread.
bool FindWhiteLineByDeepeningStep(TChessboard& position, uint16_t depth,
                                  TLineStepMember member = TLineStepMember::First);
// The same below the first White move, without writing the move (the
// first or second member).
bool ContinueWhiteLineSearch(TChessboard& position, uint16_t depth,
                             TLineStepMember member = TLineStepMember::First);
