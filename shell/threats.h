// What White threatens: after a pass of Black, the White moves that force
// mate quickest, and the threat text of the window's status line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/chessboard.h"

// A move in long notation on the position it is played from (piece,
// squares, "x" for a capture, en passant included).
std::string LongMoveText(const TChessboard& before, const TMove& move);

// White, to move in p, forces mate within plies (odd) against every
// defence: a plain exhaustive search. p needs plies left for the whole line.
bool WhiteForcesMateWithin(TChessboard& p, int plies);

// Plies of the mate (1, 3, 5) -> the threat moves with their long texts.
using TThreatMap = std::map<uint16_t, std::vector<std::pair<TMove, std::string>>>;

// The longest threat searched, in plies (a mate in three after the pass).
constexpr uint16_t MaxThreatPlies = 5;

// Position with Black to move: Black passes, and the White moves that mate
// in 1, then 3, then 5 plies (the shortest length that has any, at most
// maxPlies and the plies left) are added under their length. Nothing when
// Black is in check or no plies are left. Answers the number found.
int FindThreatAfterNullMove(const TChessboard& position, uint16_t maxPlies, TThreatMap& threats);
// The same after White's move on a position with White to move; nothing
// when the move mates, is refused, or only one ply is left.
int FindThreatAfterWhiteMove(const TChessboard& position, const TMove& move, TThreatMap& threats);
// "threat: " and the moves, each length followed by " (#n)"; with
// withSemicolon the text starts with "; ". Empty without threats.
std::string FormatThreatsText(const TThreatMap& threats, bool withSemicolon);
