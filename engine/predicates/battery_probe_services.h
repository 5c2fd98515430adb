// Small tests the royal-battery recognizer and the forcing-line probe ask:
// safe black moves, trapped white pieces, a mating discovered check by the
// white king, single escapes, and White's probe candidates. Several are
// plain forms of fuller tests: each errs only towards answers that keep the
// recognizer and the probes from firing.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/selection_patterns.h"
#include "engine/predicates/black_reply_walk.h"


// White, to move, has a legal king move that discovers a check no black
// piece but the king can answer (no capture of the checker, no block).
// The excluded square (255 for none) is not stepped on; depth is accepted
// for the callers and not used.
bool FindWhiteKingMoveDiscoveringCheck(TChessboard& position, int excluded, int depth);
// The piece on the square (Black to move) has a move the maker accepts
// after which White has no mate in one, or one that gives the line up.
// With White to move White passes first (in check, every evasion must leave
// such a move, and none may land on the square).
bool HasBlackPieceSafeMove(TChessboard& position, int square);
// Black pieces other than king and pawns with a safe move (White passes
// first when White is to move).
int CountBlackPiecesWithSafeMoves(TChessboard& position);
// The empty eighth-rank square has a white pawn below it and, the pawn
// lifted, no white piece but the king covers it while exactly one black
// man does.
bool IsPromotionSquareGuardedOnlyByBlack(TChessboard& position, int square);
// Black to move after a White move: exactly one reply escapes a mate in one
// (a reply out of a check that neither takes the checker nor moves the king
// must stop the mate); false when the black king has two free squares. The
// escaping reply is written out.
bool HasSingleBlackEscapeFromMateInOne(TChessboard& position, TMove* escape);
// Black to move: exactly one reply escapes White's mate in the plies left
// (mate in one, or the short mate test); the reply is written out.
bool HasSingleBlackEscape(TChessboard& position, TMove* escape);
// White passes on a copy of the position in its next ply slot (not while
// White is in check); answers the copy or null.
TChessboard* MakeWhitePassCopy(TChessboard& position);
