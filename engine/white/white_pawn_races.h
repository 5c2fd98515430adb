// Races of White's passed pawns: whether Black can still stop a white pawn
// (the rule of the square against the squares the black king can walk to,
// a lone black bishop, black knights), and scans for such pawns.
#pragma once

#include "board/chessboard.h"

// Black cannot stop the white pawn on (file, rank): no black queen, rook
// or knight, no lone bishop that gets there, the black king cannot enter
// the pawn's square or cannot walk to its file, and nothing stands or
// guards on the way.
bool IsWhitePawnUnstoppable(TChessboard& position, int file, int rank);
// The black bishop on `bishop` stops the white pawn on (file, rank): it gets
// to the pawn's file on the seventh or eighth rank, on its own colour, in
// time, over squares White cannot take it on.
bool CanBlackBishopStopWhitePawn(TChessboard& position, int bishop, int file, int rank);
// Black to move after the white pawn went from (file, fromRank) to (file,
// toRank): Black cannot stop it.
bool IsWhitePawnUnstoppableAfterMove(TChessboard& position, int fromRank, int file, int toRank);
// The first man below (file, rank) on its file is an unstoppable white pawn.
bool IsWhitePawnBelowUnstoppable(TChessboard& position, int file, int rank);
// Some white pawn on a square after the last one of the square's rank is
// unstoppable.
bool HasUnstoppableWhitePawnAbove(TChessboard& position, int square);
// Another white pawn on the rank of the white pawn on `square` is
// unstoppable and farther from the black king.
bool HasUnstoppableWhitePawnBesides(TChessboard& position, int square);
// Walking down the file below the square, a white pawn with no black pawn
// in its cone ahead comes before any black pawn.
bool HasPassedWhitePawnBelowOnFile(const TChessboard& position, int square);
// The race against the black pawn on the square: false when one of White's
// unstoppable pawns is faster, or its next step runs into the lowest
// unanswered black pawns, or White's figures stop the black pawn while the
// white pawn is at least as far; true otherwise.
bool TestWhitePawnRace(TChessboard& position, int blackPawn);
// After White's move: it removed the only obstacle on a white pawn's way
// to promotion, or moved a pawn onto a way that is clear.
bool DoesMoveCreatePassedWhitePawn(const TChessboard& position);
