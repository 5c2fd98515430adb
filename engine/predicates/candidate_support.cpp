#include "engine/predicates/candidate_support.h"

#include <cstdlib>

#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Every square strictly between two squares on one line is empty.
bool IsLineBetweenEmpty(const TChessboard& p, int from, int to)
{
    const int stepF = Sign(SquareFile(to) - SquareFile(from)), stepR = Sign(SquareRank(to) - SquareRank(from));
    const int step = 8 * stepR + stepF;
    for (int s = from + step; s != to; s += step)
        if (p.m_Squares[s] != 0)
            return false;
    return true;
}

}  // namespace

bool CanWhitePieceMoveTo(const TChessboard& p, int from, int to)
{
    if (from == to || IsWhitePiece(p.m_Squares[to]))
        return false;
    const int df = std::abs(SquareFile(to) - SquareFile(from)), dr = std::abs(SquareRank(to) - SquareRank(from));
    const uint8_t code = p.m_Squares[from];
    // 1. The piece's own geometry; a knight's pin leaves it no move at all.
    switch (code) {
    case WN: return df * dr == 2 && !IsWhitePiecePinned(p, SquareFile(from), SquareRank(from));
    case WB:
        if (df != dr)
            return false;
        break;
    case WR:
        if (df != 0 && dr != 0)
            return false;
        break;
    case WQ:
        if (df != dr && df != 0 && dr != 0)
            return false;
        break;
    default: return false;
    }
    // 2. The line is open and the move keeps any pin line.
    return IsLineBetweenEmpty(p, from, to) && IsWhiteMoveSafeFromPin(p, from, to);
}

uint8_t ScoreBlackPawnMoves(const TChessboard& p, int file, int rank)
{
    const int from = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[from];
    if ((code & 0xDF) != BP || rank == 0)
        return 0;
    const bool promotes = rank == 1;
    int score = 0;
    // 1. The push (a fixed pawn never advances straight).
    const int ahead = from - 8;
    if (code == BP && p.m_Squares[ahead] == 0 && IsBlackMoveSafeFromPin(p, from, ahead)) {
        if (promotes)
            score += 4;
        else if (rank == 6 && p.m_Squares[from - 16] == 0)
            score += 2;
        else
            score += 1;
    }
    // 2. The captures, towards the a-file first.
    for (int side : {-1, 1}) {
        const int f = file + side;
        if (f < 0 || f > 7)
            continue;
        const int target = ahead + side;
        if (IsWhitePiece(p.m_Squares[target]) && IsBlackMoveSafeFromPin(p, from, target))
            score += promotes ? 4 : 1;
    }
    return static_cast<uint8_t>(score);
}

uint8_t CountBlackPawnMobility(TChessboard& p)
{
    if (p.m_nBlackKingChecker == 64)
        return 0;
    int count = 0;
    if (p.m_nBlackKingChecker >= 0) {
        TMove moves[MAX_MOVES];
        int n = GenerateBlackEvasions(p, moves, MAX_MOVES);
        n = FilterLegalBlackMoves(p, moves, n);
        for (int i = 0; i < n; ++i)
            if ((p.m_Squares[moves[i].m_nFrom] & 0xDF) == BP)
                ++count;
        return static_cast<uint8_t>(count);
    }
    for (int s = 8; s < 64; ++s)
        if ((p.m_Squares[s] & 0xDF) == BP)
            count += ScoreBlackPawnMoves(p, SquareFile(s), SquareRank(s));
    return static_cast<uint8_t>(count > 255 ? 255 : count);
}
