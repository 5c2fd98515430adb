// Lists and finders of the pieces of one colour that attack a square or can
// move onto it.
//
// Attacker entry, one byte:
//   bits 0-5  square of the attacking piece
//   bit 6     0x40 pinned against its own king, and the move to the target
//             would leave the pin line
//   bit 7     0x80 battery: stands behind another attacker of its colour on
//             the same line
// An entry below 64 is a direct, unpinned attacker. The order of a list is
// part of its contract: callers choosing among equal candidates take the
// first. Targets are given as file and rank, 0 to 7.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

constexpr uint8_t ATTACKER_PINNED = 0x40;
constexpr uint8_t ATTACKER_BATTERY = 0x80;
constexpr uint8_t ATTACKER_SQUARE_MASK = 0x3F;
// Room a caller's buffer needs: 8 knight squares and 27 line squares.
constexpr int MAX_ATTACKERS = 35;

// Full lists: king first when it is next to the target, pinned pieces flagged,
// batteries listed. The other members are the full list of their colour less
// the king, the pinned entries or the battery entries.
uint8_t ListWhiteAttackersOfSquare(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListWhiteAttackersExceptKing(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListDirectWhiteAttackers(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListDirectWhiteAttackersExceptKing(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListUnpinnedWhiteAttackers(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListUnpinnedWhiteAttackersExceptKing(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListDirectUnpinnedWhiteAttackers(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListDirectUnpinnedWhiteAttackersExceptKing(const TChessboard& position, int file, int rank,
                                                   uint8_t* attackers);
uint8_t ListBlackAttackersOfSquare(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListBlackAttackersExceptKing(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListDirectBlackAttackers(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListDirectBlackAttackersExceptKing(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListUnpinnedBlackAttackers(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListUnpinnedBlackAttackersExceptKing(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListDirectUnpinnedBlackAttackers(const TChessboard& position, int file, int rank, uint8_t* attackers);
uint8_t ListDirectUnpinnedBlackAttackersExceptKing(const TChessboard& position, int file, int rank,
                                                   uint8_t* attackers);

// First-attacker finders: true when an attacker was found, whose square (with
// the pinned flag where the finder keeps pinned pieces) goes to the output
// byte; the byte is left alone otherwise. They scan like the direct lists and
// stop at the first piece that qualifies.
bool FindWhiteAttacker(const TChessboard& position, int file, int rank, uint8_t* attacker);
bool FindWhiteAttackerExceptKing(const TChessboard& position, int file, int rank, uint8_t* attacker);
bool FindUnpinnedWhiteAttackerExceptKing(const TChessboard& position, int file, int rank, uint8_t* attacker);
bool FindBlackAttacker(const TChessboard& position, int file, int rank, uint8_t* attacker);
bool FindBlackAttackerExceptKing(const TChessboard& position, int file, int rank, uint8_t* attacker);
bool FindUnpinnedBlackAttacker(const TChessboard& position, int file, int rank, uint8_t* attacker);
bool FindUnpinnedBlackAttackerExceptKing(const TChessboard& position, int file, int rank, uint8_t* attacker);

// Pieces other than the king that can move onto an empty square in one move
// (pawns by their pushes, not their captures), pinned pieces only along
// their pin line. Written as (file, rank) pairs, at most 15; callers reserve
// 16 pairs. Order: the pawn, the knights, then the line pieces by ray, or
// for White while the pieces are tracked, the queen, rooks and bishops.
constexpr int MAX_REACHING_PIECES = 16;
uint8_t ListUnpinnedWhitePiecesMovingToSquare(const TChessboard& position, int file, int rank, int8_t* pairs);
uint8_t ListUnpinnedBlackPiecesMovingToSquare(const TChessboard& position, int file, int rank, int8_t* pairs);
// The first piece of the Black list; the pair is written only when found.
bool FindUnpinnedBlackPieceMovingToSquare(const TChessboard& position, int file, int rank, int8_t* pair);
