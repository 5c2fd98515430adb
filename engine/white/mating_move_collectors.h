// Short candidate lists for nearly won positions: White's moves after which
// every Black reply is mated (a piece going back judged by the repetition
// rule), the quiet moves of one White piece that threaten mate, and whether
// White has an answer to a given Black move. Every test runs on ply-stack
// copies; the given position is never changed.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// White to move, its last move Black's move b: appends to the list every
// White move after which each Black reply is mated within two moves, or
// goes back from b's target to b's source without repeating an earlier
// position of the line within the working plies; a reply onto b's source
// square that leaves Black no escaping piece move counts as answered.
// Black without a legal reply counts only when it is checkmate. Returns the
// number of moves written.
int CollectWhiteMovesMatingUnlessRepetition(TChessboard& position, TMove* moves);
// The same with LookForQuickerMate as the mate test of a reply.
int CollectWhiteMovesQuickMatingUnlessRepetition(TChessboard& position, TMove* moves);
// Appends to the first `count` moves of the list the quiet moves of the
// White piece on the square that give no check, leave the piece where Black
// cannot take it and threaten mate within two moves; no move is listed
// twice. Returns the new count.
int CollectQuietMovesOfWhitePiece(TChessboard& position, int square, int count, TMove* moves);
// White to move after Black's move m: 1 when White mates within two moves,
// or (m not a capture) some White move wins a black officer into a mating
// net or leaves Black no escape but the reversal of m. With a set given,
// every answering White move is looked at and the target squares of the
// White king's answering moves are added to it.
uint8_t HasWhiteAnswerToBlackMove(TChessboard& position, const TMove& m, TSmallByteSet* kingSquares, int exempt);
