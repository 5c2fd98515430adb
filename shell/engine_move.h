// The program's own move in a shown position, for problems that ask for a
// move rather than a mate: every legal move of the side to move, each
// weighed by the material it leaves after the opponent's best sequence of
// captures, with a small term for the centre in long games.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "engine/predicates/piece_values.h"

struct TChessProblem;

// Attackers of a list (board/attack_lists.h) that really count: a pinned
// attacker does not, nor do those lined up behind it.
int EffectiveAttackerCount(const uint8_t* attackers, int count);
// No piece of that colour (WHITE or BLACK), the king included, is attacked
// by more effective attackers than defend it, or by a piece worth less.
bool HasNoHangingPiece(const TChessboard& position, uint8_t colour);
// The best material the side to move wins by a sequence of captures (0 or
// more): White to move, then Black to move. The position needs plies left
// for the sequence (the caller lifts it).
int BestWhiteCaptureGain(TChessboard& position);
int BestBlackCaptureGain(TChessboard& position);
// The score of move, just made (position is after it), for the side that
// made it: material after the opponent's best captures, times 100, plus the
// centre term when pliesLeft (before the move) is 236 or more.
int EvaluateAfterMove(TChessboard& position, const TMove& move, uint16_t pliesLeft);
// Appends the chosen move for the side to move of position (the first of
// equal scores) to moves, unless moves is unique and has it; nothing when
// the side to move has no move. The position is not changed.
void ChooseEngineMove(const TChessboard& position, TMoveList& moves);

// One engine move at a time: the turn is taken by an atomic exchange under
// the problem's spin flag, so that of two requests at once exactly one gets
// it. False when a move is being chosen already.
bool TakeEngineMoveTurn(TChessProblem& problem);
void ReleaseEngineMoveTurn();
bool EngineMoveBusy();
