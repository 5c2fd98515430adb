// Attack tests: does a piece of one colour attack a square.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// For each square the knight jumps as offsets, filled up to eight entries by
// repeating the last one, with the number of distinct entries.
struct TKnightJumps {
    int8_t m_Offsets[8];
    uint8_t m_nCount;
};
extern const TKnightJumps KnightJumpTable[64];
// Value of a piece by kind (code & 0x1f).
extern const uint8_t PieceValueTable[32];

bool IsSquareAttackedByBlack(const TChessboard& position, int file, int rank);
bool IsSquareAttackedByBlackIgnoringKing(const TChessboard& position, int file, int rank);
bool IsSquareAttackedByWhite(const TChessboard& position, int file, int rank);
// As IsSquareAttackedByWhite, finding queen, rooks and bishops through the
// tracked squares while tracking is on.
bool IsSquareAttackedByWhiteEx(const TChessboard& position, int file, int rank);

// The first occupied square from (file, rank) in the step direction holds
// the named piece; false when the walk leaves the board.
bool IsRayEndWhiteRookOrQueen(const TChessboard& position, int file, int rank, int fileStep, int rankStep);
bool IsRayEndWhiteBishopOrQueen(const TChessboard& position, int file, int rank, int fileStep, int rankStep);
bool IsRayEndBlackRookOrQueen(const TChessboard& position, int file, int rank, int fileStep, int rankStep);
bool IsRayEndBlackBishopOrQueen(const TChessboard& position, int file, int rank, int fileStep, int rankStep);

// FindUnpinnedBlackAttackerExceptKing with one square emptied for the call.
bool FindUnpinnedBlackAttackerWithVacatedSquare(TChessboard& position, int file, int rank, uint8_t* output,
                                                int vacatedSquare);

// Square of the least valuable piece among the listed squares; entries of
// 64 and above (marked pinned or behind another attacker) are skipped.
uint8_t LeastValuablePiece(const TChessboard& position, int count, const uint8_t* squares);

// The white pieces other than the king that attack the square, appended as
// (file, rank) pairs when pairs is given. Returns the single attacker's
// square, 64 for several, 255 for none; the white king next to the square
// counts for the result only.
uint8_t GetWhitePiecesReachingSquare(const TChessboard& position, int file, int rank, int8_t* pairs,
                                     uint8_t* count);
uint8_t GetBlackPiecesReachingSquare(const TChessboard& position, int file, int rank, int8_t* pairs,
                                     uint8_t* count);
