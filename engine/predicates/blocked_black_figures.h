// Black bishops, rooks, queens and knights shut in by their own men: whether
// such a figure has a safe square from where it could go on, or a capture
// that frees it. The walled-in tests look only at the neighbour squares; the
// blocked tests follow the figure's lines.
//
// Guard set: squares of the White pieces that keep the figure in. A test
// that saves it at entry puts the saved copy back whenever it answers "not
// blocked", so after a "blocked" answer it holds the guards found.
// Capture mode 0: only taking a white rook or queen frees a figure; any
// other value: taking a white bishop, rook, queen or knight does.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/hemmed_pieces.h"
#include "engine/predicates/king_zone_counts.h"
#include "board/small_sets.h"

// Every first-step square on the board of a knight, bishop, rook or queen
// of the given kind on square passes isShut(file, rank, fileStep,
// rankStep); false for other kinds.
template <class TShut>
bool AreFirstStepsShut(int square, uint8_t kind, TShut&& isShut)
{
    static constexpr int jumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    const int file = SquareFile(square), rank = SquareRank(square);
    if (kind == KIND_KNIGHT) {
        for (const auto& j : jumps)
            if (IsOnBoard(file + j[0], rank + j[1]) && !isShut(file + j[0], rank + j[1], j[0], j[1]))
                return false;
        return true;
    }
    if (kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const bool diagonal = df && dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(file + df, rank + dr) || (diagonal && !(kind & KIND_BISHOP)) ||
                (!diagonal && !(kind & KIND_ROOK)))
                continue;
            if (!isShut(file + df, rank + dr, df, dr))
                return false;
        }
    return true;
}

// The target is open to the black figure on the figure square: White does
// not attack it, or its cheapest White attacker is no pawn and another black
// piece defends it. A closing pawn, or a piece with no black defender, joins
// the guard set. singleGuard: exactly one White piece attacks the target.
bool IsSquareOpenToBlackFigure(const TChessboard& position, int targetFile, int targetRank, int figureFile,
                               int figureRank, uint8_t& singleGuard, TSmallByteSet& guards);
// From the square, a rank or file offers the figure a way on: an open
// square more than one step from the figure, or a capture the mode allows.
bool HasBlackFigureStraightEscape(const TChessboard& position, int fromFile, int fromRank, int figureFile,
                                  int figureRank, uint8_t captureMode, TSmallByteSet& guards);
// The diagonal twin; three squares each shut by a single White guard count
// as a way on too.
bool HasBlackFigureDiagonalEscape(const TChessboard& position, int fromFile, int fromRank, int figureFile,
                                  int figureRank, uint8_t captureMode, TSmallByteSet& guards);

// The figure has no way out (see the file comment).
bool IsBlackQueenBlocked(TChessboard& position, int file, int rank, TSmallByteSet& visited, TSmallByteSet& guards);
bool IsBlackRookBlocked(const TChessboard& position, int file, int rank, uint8_t& mobility, TSmallByteSet& guards);
bool IsBlackBishopBlocked(const TChessboard& position, int file, int rank, uint8_t& mobility, TSmallByteSet& guards,
                          uint8_t captureMode);

// Every neighbour square along the figure's lines is a wall (a black man;
// the black king only with kingIsWall), or with deep the figure is blocked.
bool IsBlackQueenWalledIn(TChessboard& position, int file, int rank, TSmallByteSet& visited, TSmallByteSet& guards,
                          bool kingIsWall, bool deep);
bool IsBlackRookWalledIn(const TChessboard& position, int file, int rank, uint8_t& mobility, TSmallByteSet& guards,
                         bool kingIsWall, bool deep);
// A held white pawn walls a bishop too, unless whitePawnsNeverWall.
bool IsBlackBishopWalledIn(const TChessboard& position, int file, int rank, uint8_t& mobility, TSmallByteSet& guards,
                           bool kingIsWall, bool whitePawnsNeverWall, bool deep, uint8_t captureMode);

// The black bishop, rook, queen or knight on the square is walled in (with
// deep: or blocked); false for anything else.
bool IsBlackFigureBlocked(TChessboard& position, int square, bool kingIsWall, bool deep);
