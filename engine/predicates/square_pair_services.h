// Small tests of one White move before it is played, and probes of the
// position after it, that the square-pair and mate-probe move selections
// ask.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// 1: the move is legal; 0: it is not; -1: only playing it can tell
// (castling, en passant). A king step is legal when Black does not attack
// its target (the king still on its square); another piece's move is
// illegal only when the piece is pinned against the white king and leaves
// the pin line. White is not in check.
int IsWhiteMoveSafe(TChessboard& position, const TMove& move);
// The move gives check and, with its from-square emptied, no black piece
// other than the king attacks its target.
bool IsWhiteMoveCheckingSafely(TChessboard& position, const TMove& move);
// The move starts on g with a piece other than a pawn, opens the line of a
// white line piece behind its from-square onto g, or puts a rook or bishop
// on a line to g with the squares between empty.
bool DoesWhiteMoveKeepLine(TChessboard& position, const TMove& move, int g);
// White in check: the evasions that serve the pair of squares h (first)
// and g (second), key 0, in the order found: the king onto h; the king onto
// g when Black is then left no move White cannot take back, or two steps
// from g onto a common neighbour while only the black king could guard g;
// a capture of a single checker by a man that then bears on g; and king
// steps that unmask a white line piece onto g. The count; out holds
// MAX_MOVES moves.
int CollectWhiteEvasionsForSquarePair(TChessboard& position, int hFile, int hRank, int gFile, int gRank, TMove* out);
// The side to move, not in check, passes on a copy of the position in its
// ply slot (plies left one less, the search's result of that ply cleared).
TChessboard& PassOnNextPly(TChessboard& position);
// After a White move (Black to move, not in check): Black passes on a copy
// in the next ply slot and White then mates in one (deep: or, with more
// than three plies left, in two).
bool ProbeMateFromCopy(TChessboard& position, bool deep);
// The first white queen, then rook, that Black wins: attacked by a black
// piece other than the queen and king, by the queen while no white piece
// but the king defends it, or by the king while it is undefended; 255.
uint8_t FindThreatenedWhiteHeavyPiece(const TChessboard& position);
// A black pawn on its second rank promotes (push, or capture of a white
// piece) to a queen or knight that attacks the square from a square White
// cannot take it on.
bool CanBlackPromotionAttackSquare(TChessboard& position, int square);
