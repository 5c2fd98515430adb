// White's mate in one or two moves whose first move gives check, found from
// the geometry of the checking moves instead of White's whole move list.
#pragma once

#include "board/chessboard.h"

// White, to move, has a checking move that mates at once, or (with more
// than one ply left) a double check or a check whose checker Black cannot
// take after which every evasion is met by a mate in one. The pieces whose
// checks are tried follow the mate in one's choice by the free squares
// around the black king, so a mate by a lone piece that first has to take
// several of them away is not found. The position is left as it was.
bool HasWhiteMateInTwoByChecks(TChessboard& position);
// The same test; on true the first move of the mate stands in the search
// data's found-move slot (from, to, promotion kind), which false leaves
// alone.
bool FindWhiteMateInTwoByChecks(TChessboard& position);
