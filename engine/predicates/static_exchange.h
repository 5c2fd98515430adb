// A static count of an exchange on one square from two attack lists.
#pragma once

#include <cstdint>

#include "board/attack_lists.h"
#include "board/chessboard.h"

// The exchange record: White's attackers of the square (they capture next)
// and Black's, as attack-list entries. An entry of 64 or above is not
// eligible (a pinned piece, or one behind another attacker until that one
// has gone). Values are those of PieceValueTable (king 10).
struct TExchangeRecord {
    const TChessboard* m_pPosition;
    uint8_t m_White[MAX_ATTACKERS];
    uint8_t m_nWhite;
    uint8_t m_Black[MAX_ATTACKERS];
    uint8_t m_nBlack;
};

// Takes Black's cheapest eligible attacker out of its list (the piece behind
// it becomes eligible) and answers its value; 0 when there is none, or when
// it is the king while White still has attackers.
int CheapestPieceInList(TExchangeRecord& record);
// What White gains by taking the piece of the given value now on the square
// with its cheapest attacker and going on alternately with the cheapest
// pieces, never below 0; a king does not take a defended piece.
int StaticExchangeGain(TExchangeRecord& record, int value);
