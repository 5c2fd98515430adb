// Whether a move checks, pins or controls a square before it is made; the
// castling and en-passant state of a position; whether the side to move has
// a checking move.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The move (legal for the side to move) gives check: directly, by
// discovery, by castling, by promotion or en passant.
bool DoesWhiteMoveGiveCheck(TChessboard& position, const TMove& move);
bool DoesBlackMoveGiveCheck(TChessboard& position, const TMove& move);
bool DoesWhiteEnPassantGiveCheck(TChessboard& position, const TMove& move);
// After the White move the black piece on a is pinned against its king and
// b is off the line through a and the king.
bool DoesWhiteMovePinBlackPiece(TChessboard& position, const TMove& move, int a, int b);
// The white king's steps off its line with the square (file, rank) that
// unmask a white line piece behind the king onto the square; answers the
// number written.
uint8_t ListWhiteKingDiscoveryMoves(TChessboard& position, int file, int rank, TMove* out);
// s and a share a clear line, and s shares a clear line with its own king.
bool TestSquareOnLine(const TChessboard& position, int s, int a);
// Vacating the Black move's from-square lets another black line piece see
// the target.
bool DoesMoveOpenLineToSquare(const TChessboard& position, const TMove& move, int target);
// After the Black move its piece (or a line it opens) controls the target.
bool DoesMoveControlSquare(const TChessboard& position, int target, const TMove& move);

// The position is described by its squares and side to move alone: no
// castling right, no legal en-passant capture, no move-veto mode.
bool HasNoCastlingOrEnPassant(TChessboard& position);

// The side to move has a legal move that checks the other king (in check:
// a legal answer to the check that checks).
bool HasWhiteCheckingMove(TChessboard& position);
bool HasBlackCheckingMove(TChessboard& position);
bool HasWhiteCheckingEvasion(TChessboard& position);
bool HasBlackCheckingEvasion(TChessboard& position);
// A black bishop, rook, queen or knight has a legal move after which it
// checks the white king itself.
bool HasBlackPieceCheckingMove(TChessboard& position);
// The queen on the square has a legal move after which it checks.
bool HasWhiteQueenCheckingMove(TChessboard& position, int square);
bool HasBlackQueenCheckingMove(TChessboard& position, int square);
// The en-passant capture by the pawn on (file, rank) of the pawn that has
// just made its double step opens a line of a line piece of the capturer's
// side onto the other king.
bool DoesWhiteEnPassantDiscoverCheck(TChessboard& position, int file, int rank);
bool DoesBlackEnPassantDiscoverCheck(TChessboard& position, int file, int rank);
