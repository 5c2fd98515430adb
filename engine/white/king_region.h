// The geometry the candidate generator squeezes the black king with: the
// squares the black king can walk to without entering White's attacks and
// their width, its edge side and escape squares, and a few counts around
// squares and along lines. Everything lifted for a test is put back.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

// The common neighbours of two squares two king steps apart live with the
// line geometry (ListCommonNeighbourSquares); the walk-through test of a
// square list with the king route (IsSquareWithinTwoKingStepsOfList).

// A king's square emptied for the life of the object (the king's file and
// rank fields stay), so that lines run through it; kingCode is WK or BK.
class TLiftedKing {
public:
    TLiftedKing(TChessboard& position, uint8_t kingCode)
        : m_Position(position), m_nSquare(kingCode == WK ? position.WhiteKingSquare() : position.BlackKingSquare()),
          m_nCode(kingCode)
    {
        m_Position.m_Squares[m_nSquare] = 0;
    }
    ~TLiftedKing() { m_Position.m_Squares[m_nSquare] = m_nCode; }
    TLiftedKing(const TLiftedKing&) = delete;  // puts the king back exactly once
    TLiftedKing& operator=(const TLiftedKing&) = delete;

private:
    TChessboard& m_Position;
    int m_nSquare;
    uint8_t m_nCode;
};

// White attacks the square once the black king is off its square: what
// the king may step to or take on.
bool IsSquareAttackedByWhiteWithoutBlackKing(TChessboard& position, int square);
// Adds 1 to the counter when no common neighbour of the two squares (king
// distance 2) holds no white piece and is free of Black's attacks.
void CountUnusableCommonNeighbours(const TChessboard& position, int& counter, int fileA, int rankA, int fileB,
                                   int rankB);
// The squares the black king reaches step by step over squares without a
// black piece that White does not attack (the king lifted while testing);
// its own square belongs to them unless it is in check.
void ListBlackKingRegion(TChessboard& position, TSquareSet& region);
// The smaller of the numbers of distinct files and ranks of the region; 0
// for an empty one.
int GetBlackKingRegionWidth(TChessboard& position);
// The width after the piece on `from` went to `to` (no promotion); the
// position comes back as it was.
int GetBlackKingRegionWidthAfterMove(TChessboard& position, int from, int to);
// The black king is next to the square, or two steps away with a common
// neighbour White does not attack (the king lifted; contents not tested).
bool CanBlackKingReachSquareInTwo(TChessboard& position, int square);
// A neighbour White does not attack (king lifted) that holds a white piece,
// or that is empty and farther from the edge than the king stands now.
bool CanBlackKingLeaveEdgeOrCapture(TChessboard& position);
// A neighbour of the black king off the board's edge (files and ranks 1 to
// 6) that White does not attack; contents not tested.
bool HasSafeBlackKingSquareOffEdge(const TChessboard& position);
// The same for the centre: files c to f and ranks 3 to 6.
bool HasSafeBlackKingSquareInCentre(const TChessboard& position);
// The edge the black king stands on or next to: 0 first rank, 1 a-file, 2
// eighth rank, 3 h-file; 255 in a corner, on b2/g2/b7/g7 or farther in.
uint8_t GetBlackKingEdgeSide(const TChessboard& position);
// Black pieces, the king included, on the neighbours of the square.
int CountBlackPiecesAroundSquare(const TChessboard& position, int file, int rank);
// 1 when a black bishop, rook, queen or knight stands next to the square,
// else -1.
int8_t HasBlackFigureNextToSquare(const TChessboard& position, int file, int rank);
// Empty squares from the square towards the black king (along the step of
// signs of the file and rank differences) and away from it, each run up to
// the first occupied square or the edge; the square itself not counted.
int CountEmptySquaresOnLineToBlackKing(const TChessboard& position, int square);
// Over the set: 16 x king distance + file distance + rank distance to
// (file, rank), so the king distance decides and the sum breaks ties.
// Minimum (127 for an empty set) and maximum (255 for an empty set).
int GetMinCombinedDistance(int file, int rank, const TSquareSet& squares);
int GetMaxCombinedDistance(int file, int rank, const TSquareSet& squares);
