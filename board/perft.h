// Counting the leaves of the legal move tree, with the analysis move makers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/chessboard.h"

// A position set up from a FEN with its own search data, at the root of a
// search of `plies` plies (White to move when plies is odd). Throws the
// validation's ChessException, crowded positions included (see
// MAX_LEGAL_MOVES).
class TRootPosition {
public:
    TRootPosition(const std::string& fen, int depth);
    ~TRootPosition();
    TRootPosition(const TRootPosition&) = delete;  // the search data points back here
    TRootPosition& operator=(const TRootPosition&) = delete;
    TChessboard& Board() { return m_Board; }

private:
    TChessboard m_Board;
};

uint64_t Perft(TChessboard& position, int depth);
// A move as from-square, to-square and promotion letter ("e7e8q"), the form
// of perft's divide lines and of the problem tables.
std::string MoveToCoordinateText(const TMove& move);
// Leaf counts below each legal root move, with the move's text.
std::vector<std::pair<std::string, uint64_t>> PerftDivide(TChessboard& position, int depth);
// Legal moves of the side to move, made with the analysis makers; at most
// `capacity` are written.
int GenerateLegalMoves(TChessboard& position, TMove* out, int capacity);
// A move from outside (text, a file) is one of the legal moves; the makers
// trust their callers about castling paths and the moving piece, so such a
// move is checked here before it is made. On success *legal is the move as
// generated.
bool FindLegalMove(TChessboard& position, const TMove& move, TMove* legal);
