// Board tests the scoring rules of the black defence filter ask about the
// position after a Black defence (White to move). Each leaves the board as
// it found it.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// White wins the black piece on the square with a checking move.
bool CanWhiteWinPieceOnSquare(TChessboard& position, int square);
// White can take on the square with a move that gives check.
bool CanWhiteCheckOnSquare(TChessboard& position, int target);
// The White piece behind the checked white king that the check skewers;
// 255 for none.
uint8_t FindWhitePieceSkeweredByCheck(TChessboard& position);
// White can block the line of the check.
bool CanWhiteInterposeAgainstCheck(TChessboard& position);
// The piece Black just moved pins a White figure (the second form: any
// White piece, pawns included) against the white king: 0 no pin, 1 or 2
// grading how badly White holds the pinned piece.
int DoesLastBlackMovePinWhiteFigure(TChessboard& position);
int DoesLastBlackMovePinWhitePiece(TChessboard& position);
// White can give check on the square with a piece Black cannot take back
// safely.
bool CanWhiteSafelyCheckOnSquare(TChessboard& position, int target);
// The White piece on the square has a capture of a black figure.
bool CanWhitePieceCaptureBlackFigure(TChessboard& position, int square);
// On the file of the square and its two neighbours, above the square, the
// first man met is a pawn of either colour or the white king.
bool HasPawnAheadOnNearbyFiles(const TChessboard& position, int square);
// A white king or pawn stands on the file or a neighbouring one within the
// first n ranks.
bool HasWhiteKingOrPawnInFileBand(const TChessboard& position, int file, int n);
// A black piece other than the king attacks the square with `vacated`
// empty for the test.
bool IsSquareAttackedByBlackIgnoringKingWithVacatedSquare(TChessboard& position, int file, int rank, int vacated);
// Low byte: White figures next to the black king; high byte: how many of
// them are loose.
uint16_t CountLooseWhitePiecesAroundBlackKing(TChessboard& position);
// The checks among the moves whose moved piece cannot be taken, written to
// out in order (out may be the list itself).
unsigned ListWhiteChecksSafeFromCapture(TChessboard& position, const TMove* moves, int count, TMove* out);
// The highest class of a Black piece one of the moves takes safely, 0 none.
unsigned BestWhiteCaptureClass(TChessboard& position, const TMove* moves, int count, uint8_t extra);
// White's moves after which the moved piece cannot be taken.
unsigned CountWhiteMovesSafeFromCapture(TChessboard& position);
// A white pawn can give check.
bool CanWhitePawnGiveCheck(TChessboard& position);
// White's checking pawn moves (sixth and seventh rank pawns) into out.
int GenerateWhitePawnChecks(TChessboard& position, int flag, TMove* out);
// A listed square holds a black pawn White cannot stop.
bool HasUnstoppableListedBlackPawn(TChessboard& position, const TSmallByteSet& squares);
// Squares next to the king that the line piece on `piece` covers.
int ListSquaresNearKingCoveredByLinePiece(const TChessboard& position, int king, int piece);
// How well White wins black pieces around the square, 0 to 3.
int RateWinnableBlackPiecesAroundSquare(TChessboard& position, int square);
// White has a move after which the square stays safe for its piece.
bool HasWhiteMoveKeepingSquareSafe(TChessboard& position, int file, int rank);
// The square of White's single most valuable piece, 255 for none.
uint8_t GetSoleTopWhitePieceSquare(const TChessboard& position);
// The White piece on the square hangs and Black has no counterplay.
bool IsWhitePieceHangingWithoutCounterplay(TChessboard& position, int square);
// Black keeps counterplay against the square after its piece moved there.
bool TestBlackCounterplayAfterPieceMove(TChessboard& position, int square, int from, int to);
// The White piece on the square meets the black queen first on one of its
// lines, or can step along them to a square where Black cannot take it.
bool FindBlackQueenOnLinesFromSquare(TChessboard& position, int square);
// The line piece the last move unmasked that now bears on the square and
// is not lost at once; 255 for none.
uint8_t TestLineOpenedByLastMove(TChessboard& position, int file, int rank);
// The White piece on the square has a legal move (White to move).
bool HasWhitePieceLegalMove(TChessboard& position, int square);
// The black pieces guarding the promotion square of the file (rank 8) with
// `emptied` taken off; the direct twin leaves out pinned pieces and pieces
// behind others. Answers the count written to out.
int ListBlackGuardsOfPromotionSquare(TChessboard& position, int file, uint8_t* out, int emptied);
int ListDirectBlackGuardsOfPromotionSquare(TChessboard& position, int file, uint8_t* out, int emptied);
