// Black's replies scored so that the strongest defences come first.
#pragma once

#include "board/chessboard.h"
#include "engine/black/white_king_in_check.h"

// Key of a reply the maker refuses (sorted last) and of a reply that leaves
// the white king in check with no answer (sorted first).
constexpr int8_t REPLY_KEY_REFUSED = 127;
constexpr int8_t REPLY_KEY_UNANSWERED_CHECK = -128;

// Black to move: plays each of the `count` moves, writes its ordering key
// (lower is stronger: the value taken, a check, a promotion, a piece White
// cannot take at once, the king walking off the edge) and sorts the list by
// key, equal keys in their listed order. Answers the number of replies the
// maker accepted, or 255 when one of them refutes White at once (the keys
// then incomplete, the list unsorted).
int ScoreBlackReplies(TChessboard& position, TMove* moves, int count);
