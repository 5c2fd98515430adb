// Short searches of whether Black stops a white pawn on the sixth or
// seventh rank: taking it, holding its promotion square, or bringing a
// defender there against every White reply.
#pragma once

#include "board/chessboard.h"

// White to move, a white pawn on the sixth rank: after each of its legal
// advances (push, then captures towards a lower and a higher file) Black
// stops it. True also when the pawn has no advance.
bool CanBlackStopSixthRankPawnAdvances(TChessboard& position, int square);
// Black to move, the white pawn just arrived on the seventh rank on the
// square: Black can stop it.
bool CanBlackStopSeventhRankPawn(TChessboard& position, int square);
// White to move: after every White move Black can take on the square (true
// when White has no move).
bool CanBlackTakeOnAfterEveryWhiteMove(TChessboard& position, int square);
// Black to move: a Black move after which every White reply leaves the
// square attacked by Black or attackable next move.
bool CanBlackGuardSquareAgainstEveryReply(TChessboard& position, int square);
