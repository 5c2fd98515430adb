// Positions with more pseudo-legal moves for one side than any legal
// position has, built from a frame of 24 queens (259 moves) by adding and
// removing queens, in both colours; and the record of 218 moves for White,
// with its colour-swapped twin for Black. White is to move in each.
#pragma once

#include <string>
#include <vector>

namespace crowded {

struct TCrowdedPosition {
    const char* m_Fen;  // placement only
    bool m_bWhite;      // the side with many moves
    int m_nMoves;       // that side's pseudo-legal moves
};

// The record positions: exactly the most moves a legal position can give.
inline const char* const WhiteRecord = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1";
inline const char* const BlackRecord = "Kbnn1kb1/PP1q4/q4q2/2q4q/4q3/1q4q1/3q4/r6r";

inline std::vector<TCrowdedPosition> Positions()
{
    return {
        {WhiteRecord, true, 218},
        {BlackRecord, false, 218},
        // One queen more than the record.
        {"R1Q4R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1", true, 219},
        {"Kbnnqkb1/PP1q4/q4q2/2q4q/4q3/1q4q1/3q4/r6r", false, 219},
        // White's frame and its variants.
        {"krQQQQQQ/pp1P3Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK", true, 240},
        {"kr1QQQQ1/pp5Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK", true, 248},
        {"krQQQQ2/pp5Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK", true, 249},
        {"krQQQQQ1/pp5Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK", true, 256},
        {"krQQQQQQ/pp5Q/Q6Q/Q6Q/Q6Q/Q6Q/Q5QQ/QQQQQQQK", true, 257},
        {"krQQQQQQ/pp5Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK", true, 259},
        {"krQQQQQQ/ppQ4Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQK", true, 261},
        // Black's frame and its variants.
        {"qqqqqqqk/q2p3q/q6q/q6q/q6q/q6q/PPq4q/KRqqqqqq", false, 240},
        {"qqqqqqqk/q6q/q6q/q3n2q/q6q/q6q/PPq4q/KRqqqqqq", false, 249},
        {"qqqqqqqk/q6q/q6q/q6q/qq5q/q6q/PPq4q/KRqqqqqq", false, 257},
        {"qqqqqqqk/q6q/q4q1q/q6q/q6q/q6q/PPq4q/KRqqqqqq", false, 260},
        {"qqqqqqqk/q6q/q6q/q6q/q6q/q6q/PPq4q/KRqqqqqq", false, 261},
    };
}

// The refusal of set-up for a position beyond the limit.
inline std::string RefusalText(const TCrowdedPosition& position)
{
    return std::string("Too many moves in position: ") + (position.m_bWhite ? "White" : "Black") + " has " +
           std::to_string(position.m_nMoves) + " moves (at most 218).";
}

}  // namespace crowded
