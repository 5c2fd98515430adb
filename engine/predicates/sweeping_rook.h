// Tests with which the heuristics selection and relaxation decide on the
// sweeping white rook and the key white figure, and recognise a black queen
// or rook that White can hunt down.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/white/probe_support.h"
#include "engine/predicates/safe_directions.h"

// White's attack rests on one rook free to use the first rank, every other
// white line piece pinning something, and Black nearly without moves.
bool IsSweepingWhiteRookCase(TChessboard& position);
// The white line piece on the square pins, against the black king, a black
// piece that cannot move along that line.
bool IsPinningBlackPieceOnKingLine(const TChessboard& position, int square);
// The first white rook is not tied to the back rank behind the black king.
bool IsWhiteRookFreeFromBackRank(const TChessboard& position);
// A black queen or rook with a single safe direction that White can hunt.
bool IsBlackHeavyPieceNearlyTrapped(TChessboard& position);
bool IsBlackRookNearlyTrapped(TChessboard& position, int square);

