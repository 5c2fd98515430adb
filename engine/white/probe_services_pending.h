// Services of the candidate probes that the pawn-race tests ask and that are
// not built yet, in their least forms: each gives the answer that keeps the
// asking test cautious (a pawn is never called unstoppable on their word).
#pragma once

#include "board/chessboard.h"
#include "engine/black/defence_filter_services.h"
#include "engine/white/pawn_line_clearing.h"
#include "engine/white/king_region_counts.h"
#include "board/small_sets.h"

// No black piece other than the king can move (the scratch set is the
// test's own). Least form: no, so that nothing is taken for locked.
bool AreBlackFiguresBlocked(TChessboard& position, TSmallByteSet& scratch);
// Every square a knight's jump from the square (within the board) holds a
// black piece other than the king. Built whole here until the candidate
// probes, whose service it is, take it over.
bool AreKnightSquaresBlockedByBlack(const TChessboard& position, int square);
// White rooks taking part in the net near the black king. Least form: none,
// so that no two-rook corner pattern is claimed.
int CountActiveWhiteRooksNearBlackKing(const TChessboard& position);
// No white pawn or king in the cone in front of a black pawn on (file,
// rank), and every other white piece bearing on its file trapped. Least
// form: no, so that no black pawn is called free on its word.
bool IsBlackPawnConeFreeOfWhiteGuards(const TChessboard& position, int file, int rank);
// Some black piece other than the king and pawns has a legal move. Least
// form: yes, so that no locked black army is assumed.
bool HasMovableBlackPiece(TChessboard& position);
